/*
 * Quotes a PLC string, converted to UTF-8, in an error message cut to the given size.
 */
#include "pascal/sysunit/runerrortext.h"

#include <cstdio>
#include <string>

#include "platform/codepage.h"

void NotValidText(char* text, size_t size, CPStr str, const char* what) {
  const std::string quoted = platform::ansiToUtf8(ShortView(str));
  std::snprintf(text, size, "'%s' is not a valid %s", quoted.c_str(), what);
}

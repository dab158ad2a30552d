#include "unit32/figures/valuetext.h"

#include <algorithm>
#include <cstdio>

std::string FormatFixed(long double value, int decimals) {
  decimals = std::clamp(decimals, 0, 255);
  // The C library rounds exact halves to the even neighbour, whatever the locale's separator it uses
  // for the rest: the point is put back below.
  int size = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
  std::string text(size_t(std::max(size, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
  text.resize(size_t(std::max(size, 0)));
  for (char& c : text)
    if (c == ',') c = '.';
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

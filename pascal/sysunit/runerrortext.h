#pragma once
// Run-time error texts that quote a PLC string. The string's characters are Windows-1252 in PLC memory
// and UTF-8 in every error text of the run-time, which the link and the windows convert at their edge.
#include <cstddef>

#include "pascal/sysunit/shortstr.h"

// Room for the longest such text: 255 characters of three UTF-8 bytes each, and the words around them.
inline constexpr size_t RunErrorTextSize = 1024;

// "'<str>' is not a valid <what>", in text (size bytes). The caller raises it from its own frame
// (RaiseRunError leaves it without running destructors).
void NotValidText(char* text, size_t size, CPStr str, const char* what);

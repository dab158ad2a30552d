#pragma once
// Short strings as compiled code holds them: a length byte followed by up to 255 characters
// (Windows-1252), in a 256-byte area.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using PStr = uint8_t*;
using CPStr = const uint8_t*;

inline std::string_view ShortView(CPStr s) { return {reinterpret_cast<const char*>(s + 1), s[0]}; }
inline std::string ShortText(CPStr s) { return std::string(ShortView(s)); }

// Stores text in s, cut to maxLength (at most 255) characters. The text may lie inside s itself.
inline void SetShort(PStr s, std::string_view text, size_t maxLength = 255) {
  size_t n = std::min({text.size(), maxLength, size_t(255)});
  std::memmove(s + 1, text.data(), n);
  s[0] = uint8_t(n);
}

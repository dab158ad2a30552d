/*
 * Converts case, compares text and reads integers byte by byte, independently of the locale. Upper
 * holds the Windows-1252 mapping that AnsiUpperCase and SameAnsiText share, so both agree on which
 * letters are equal.
 */
#include "unit32/project/projecttext.h"

#include <climits>

#include "unit32/files/gestfile.h"

namespace {

unsigned char Upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xE9 (é) becomes 0xC9 (É); 0xF7 is the division sign and has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // Latin letters of Windows-1252
  if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;  // š œ ž
  if (c == 0xFF) return 0x9F;                              // ÿ
  return c;
}

}  // namespace

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
  return out;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

bool SameAnsiText(std::string_view a, std::string_view b) {
  // Upper maps one byte to one byte, so texts of different lengths can't match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int LenientInt(std::string_view text) {
  std::string t = TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long long value = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    value = value * 10 + (t[i] - '0');
    // Capping at each digit keeps value from overflowing on long input: "99999999999" gives
    // 2147483647, and with a minus sign -2147483647.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

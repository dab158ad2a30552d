/*
 * Turns 32-bit values into hexadecimal or binary text, reads binary text back, and continues a
 * numbered series of names; the functions share no state.
 */
#include "ide/livewatch/watchformat.h"

#include <cctype>
#include <cstdio>

std::string FormatHex(int32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "$%08X", uint32_t(value));
  return text;
}

std::string FormatBinary(int32_t value) {
  std::string text;
  for (int bit = 31; bit >= 0; --bit) {
    text += (uint32_t(value) >> bit) & 1 ? '1' : '0';
    if (bit % 8 == 0 && bit > 0) text += ' ';
  }
  return text;
}

int32_t ParseBinaryText(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t') digits += c;
  uint32_t value = 0;
  const size_t count = digits.size() < 32 ? digits.size() : 32;
  // Counted from the end of the text, so short input is right-aligned: "101" gives 5.
  for (size_t i = 0; i < count; ++i)
    if (digits[digits.size() - 1 - i] == '1') value |= 1u << i;
  return int32_t(value);
}

std::vector<std::string> NumberedNames(const std::string& name, int n) {
  size_t letters = 0;
  while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters]))) ++letters;
  const std::string prefix = name.substr(0, letters), rest = name.substr(letters);
  long long start = 0;
  // At most nine digits, which std::stoll can hold. Any other tail keeps the whole name as prefix:
  // "AB1C" gives "AB1C1". Leading zeros are lost: "T007" gives "T8".
  bool numbered = !rest.empty() && rest.size() <= 9;
  for (char c : rest) numbered = numbered && std::isdigit(static_cast<unsigned char>(c));
  if (numbered) start = std::stoll(rest);
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back((numbered ? prefix : name) + std::to_string(start + i));
  return names;
}

/*
 * Converts between numbers and text without letting the process locale change the decimal point.
 * Formatting prints in scientific form first and then moves the point by hand; scanning finds
 * where the number ends and passes just that part to the C library. Integers are parsed digit by
 * digit with their own range checks.
 */
#include "pascal/sysunit/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The C locale, whatever the process set (a Qt program sets the user's).
locale_t cLocale() {
  // Created on the first call and kept for the life of the process.
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// For 123.456 the printed form has exponent 2 and, once the point and end zeros are gone, the
// digits 123456; splitting after exponent + 1 = 3 digits gives "123.456".
std::string FormatGeneral(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  char buf[64];
  // uselocale affects only the calling thread, and the old setting must be put back for its later
  // code.
  locale_t old = uselocale(cLocale());
  std::snprintf(buf, sizeof buf, "%.14Le", value);  // [-]d.dddddddddddddde[+-]x
  uselocale(old);
  std::string s(buf);
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (exponent > 14 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    // 0.0001 has exponent -4, so three zeros go before the 1.
    out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
  } else {
    // Puts back the stripped zeros that carry value: 1200 has digits "12" and exponent 3, padded
    // to "1200".
    if (digits.size() <= size_t(exponent) + 1) digits.append(size_t(exponent) + 1 - digits.size(), '0');
    out += digits.substr(0, size_t(exponent) + 1);
    if (digits.size() > size_t(exponent) + 1) out += "." + digits.substr(size_t(exponent) + 1);
  }
  return out;
}

size_t ScanReal(std::string_view text, long double& value) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissa;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissa;
  }
  // "5." and ".5" pass, a lone "." or sign doesn't; value is then left untouched.
  if (mantissa == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // An exponent counts only if a digit follows, so "2e+" is read as 2 with one character used.
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  std::string number(text.substr(start, i - start));
  value = strtold_l(number.c_str(), nullptr, cLocale());
  return i;
}

bool ParseInteger(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Rejects an empty text, a lone sign and a bare prefix.
  if (i == text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d = isDigit(c) ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                 : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * base + d;
    // Checking after each digit keeps the 64-bit v from overflowing however long the text is.
    if (v > 0xFFFFFFFFull) return false;
  }
  // Hexadecimal covers the 32 bits ($FFFFFFFF is -1); decimal the signed range.
  if (base == 10 && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return false;
  uint32_t u = uint32_t(v);
  // Negating as unsigned also handles -2147483648, whose positive value doesn't fit int32_t.
  value = int32_t(negative ? 0u - u : u);
  return true;
}

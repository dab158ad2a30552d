/*
 * Turns the start of a text into a number without reporting errors; the integer is scanned by
 * hand, the real is left to ScanReal.
 */
#include "unit32/varkpu/vartext.h"

#include "pascal/sysunit/numtext.h"

int32_t LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign precedes the base prefix, so "-$10" gives -16.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'                  ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) break;
    // Unsigned arithmetic wraps modulo 2^32 where signed overflow would be undefined: "$FFFFFFFF"
    // returns -1.
    value = value * base + unsigned(digit);
  }
  return int32_t(negative ? 0u - value : value);
}

long double LeadingReal(std::string_view text) {
  long double value = 0;
  // A failed scan gives 0, whatever ScanReal left in value.
  return ScanReal(text, value) ? value : 0;
}

#pragma once
// Reading the texts that stand for values of PLC variables: initial values in unit files and values
// typed by users, always with a point as the decimal separator.
#include <cstdint>
#include <string_view>

// An integer as far as it goes: blanks, sign, decimal digits or "$" / "0x" and hexadecimal digits; the
// value of the leading digits, 0 when there are none. Wider values keep their low 32 bits.
int32_t LeadingInteger(std::string_view text);
// A real as far as it goes after blanks and tabs; 0 when no number starts the text.
long double LeadingReal(std::string_view text);

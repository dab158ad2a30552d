#pragma once
// Numbers as text, always with a point as the decimal separator whatever the locale of the process.
#include <cstddef>
#include <string>
#include <string_view>

// The general format with up to 15 significant digits: fixed notation ("123.456", "0.0001") unless
// the value has more than 15 integer digits or is below 0.00001, then scientific ("1E20", "1.5E-7").
std::string FormatGeneral(long double value);

// Reads a real at the start of text: blanks, sign, digits with an optional fraction and exponent.
// Returns the number of characters read, 0 when no number starts there.
size_t ScanReal(std::string_view text, long double& value);

// Reads an integer as Pascal does: blanks, sign, decimal digits or "$" / "0x" and hexadecimal digits.
// False for anything else (also for a value beyond 32 bits).
bool ParseInteger(std::string_view text, int32_t& value);

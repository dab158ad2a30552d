#pragma once
// The notations of the live watch grid and the names "Visu +5 Vars" adds.
#include <cstdint>
#include <string>
#include <vector>

// "$" and 8 upper-case hexadecimal digits ("$000000FF" for 255).
std::string FormatHex(int32_t value);
// The 32 bits from bit 31 down to bit 0 as "1"/"0", a blank after each group of 8 but the last.
std::string FormatBinary(int32_t value);
// Blanks and tabs removed; at most the last 32 characters read, the last one being bit 0; a "1" sets
// its bit, any other character leaves it clear.
int32_t ParseBinaryText(const std::string& text);
// The n names that follow name: its leading letters and the number after them counted on ("AB10"
// gives "AB11" ...), or, for a name of letters only, the name followed by 1, 2 ...
std::vector<std::string> NumberedNames(const std::string& name, int n);

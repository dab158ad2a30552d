#pragma once
// Small text helpers of the project globals: Windows-1252 and ASCII upper case, comparison, and the
// lenient integer reading of the editors (an invalid text gives the value of its leading digits, 0 without).
#include <string>
#include <string_view>

std::string AnsiUpperCase(std::string_view text);
// ASCII letters only, so that other bytes (UTF-8 names) pass unchanged.
std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);
bool SameAnsiText(std::string_view a, std::string_view b);
// Blanks and tabs around it skipped, an optional sign, then the leading digits.
int LenientInt(std::string_view text);

#pragma once
// What the engine status window makes of the period and status cells typed into its task grid, and
// the text of a task list file.
#include <cstdint>
#include <string>
#include <vector>

// The typed period as an integer (leading blanks, sign and decimal digits; 0 when none): at or below 0
// it becomes 1, above 10 it is rounded down to a multiple of 10; values beyond the int32 range are
// clamped first, so a huge number gives the largest multiple of 10 that fits.
int32_t PeriodFromText(const std::string& text);
// "Stop" for an empty text and a text beginning with S or s (blanks trimmed), "Run" for any other.
std::string StatusFromText(const std::string& text);
// One program name a line, CR LF after each.
std::string TaskListText(const std::vector<std::string>& names);

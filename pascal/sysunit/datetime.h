#pragma once
// Date-time values as the built-ins see them: days since 30 December 1899 in the integer part, the
// time of day as the fraction (for days before that date, the fraction still counts forward).
// Texts follow the system's formats: dates dd/mm/yyyy, times hh:nn:ss, French day and month names,
// Windows-1252 text.
#include <string>
#include <string_view>

struct DateParts {
  int year, month, day;
};
struct TimeParts {
  int hour, minute, second, msec;
};

// False for a year outside 1..9999, a month outside 1..12 or a day the month does not have.
bool EncodeDateValue(int year, int month, int day, long double& value);
// False for an hour above 23, minute or second above 59, milliseconds above 999.
bool EncodeTimeValue(int hour, int minute, int second, int msec, long double& value);
DateParts DecodeDateValue(long double value);
TimeParts DecodeTimeValue(long double value);
// 1 for Sunday to 7 for Saturday.
int DayOfWeekValue(long double value);
// The current local date and time.
long double NowValue();

// Formats with the format specifiers of the system: c, d..dddddd, m..mmmm (minutes after h), yy,
// yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p, ampm, / and : (the separators), quoted text.
std::string FormatDateTimeText(std::string_view format, long double value);

// Reads a date ("d/m/y", or "d/m" in the current year; two-digit years within 50 years of now), a time
// ("h:n[:s[.z]]" with an optional AM or PM), or a date followed by a time; blanks around are allowed.
bool ParseDateTimeText(std::string_view text, long double& value);
bool ParseTimeText(std::string_view text, long double& value);

#pragma once
// Numbers as the figures and the run-time API write them.
#include <string>

// Fixed notation with that many decimals and a point as decimal separator, halves rounded to even,
// without leading blanks; a negative number that rounds to zero shows as zero.
std::string FormatFixed(long double value, int decimals);

#pragma once
// The compile time of a unit file as text.
#include <string>

// The stamp (days since 30 December 1899, local time) as "dd/mm/yyyy hh:mm:ss"; "?????" for a stamp
// that names no date of years 1 to 9999.
std::string KpuTimeText(double stamp);

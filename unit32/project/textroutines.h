#pragma once
// Text and file-name routines of the project globals.
#include <string>
#include <vector>

// Every TAB replaced by 8 spaces (no tab stops).
std::string ExpandTabs(const std::string& line);
// A new, unique, empty file in the system's temporary folder, its name starting with "KPLC"; empty
// when none can be created.
std::string MakeTempFileName();
// Appends, for each ordinary file matching mask, its name without folder, cut at its first dot, its
// ASCII letters upper-cased: the other bytes of a name (UTF-8 on the disk) stay, as the loader names
// its units.
void ListFileNames(std::vector<std::string>& list, const std::string& mask);

#pragma once
// The Pascal system's folder and name, read at start-up from HKEY_CURRENT_USER
// "\SOFTWARE\BREVANE\KALVEROPASCAL": the unnamed value is the current folder, and the name of the value
// whose data equals that folder is its name. The configuration tools find synoptic forms there.
#include <string>

extern std::string PascalSystemFolder;
extern std::string PascalSystemName;

inline constexpr const char* PascalSystemKey = "\\SOFTWARE\\BREVANE\\KALVEROPASCAL";

// Creates the key when it is missing, then reads both values; an empty key leaves both empty.
void ReadPascalSystemKey();

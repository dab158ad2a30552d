#pragma once
// Colors.Cfg of the program folder: the ladder grids' background colour, then their highlight colour,
// 4 bytes each, little-endian 0x00BBGGRR.
#include <string>

// Reads the file into LadderBackColor and LadderHighlightColor; a missing file or one shorter than
// 8 bytes keeps both colours as they are.
void ReadLadderColours(const std::string& programFolder);
// Replaces the file with LadderBackColor and LadderHighlightColor through a temporary, so a failure
// never leaves a half-written file; a failure is reported ("Error OpenFile ") and gives false.
bool WriteLadderColours(const std::string& programFolder);

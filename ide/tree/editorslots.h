#pragma once
// The editor window slots that the project tree and the main window's commands open files in: five
// ladder windows "LAD1" to "LAD5", five grafcet windows "GRAF1" to "GRAF5" and four program windows
// "Prog1" to "Prog4".
#include <string>

// Loads a ladder file (empty: a new diagram) into a slot: the first grid that is free (no file name, not
// modified) or already holds that file, shown and made CurrentLadder; with none, the fifth grid, left
// where it is. A modified grid asks first: Yes saves it (and loads nothing), No loads, Cancel keeps it.
void OpenLadderFile(const std::string& path);
void OpenGrafcetFile(const std::string& path);
// Brings the program window that holds the program to the front; else hands the program over in
// ProgramToOpen and shows the first free program window; with all four in use, "Prog4" closes and shows
// again, taking the new program, unless it keeps its work (then nothing opens).
void OpenProgramWindow(const std::string& name);
// After every file of <folder>/<from> (any extension) took the name <to>: the windows that hold one of
// those files hold it under its new name, the one their caption shows and their next save writes.
void FollowRenamedFiles(const std::string& folder, const std::string& from, const std::string& to);

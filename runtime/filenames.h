#pragma once
// File names that reach the run-time through link variables (the list file of command 11) name files
// of the project folder, never a path: they must not lead anywhere else. (Unit names are safe already:
// the loader takes only their file-name part, from the project and Modules folders.)
#include <string>

// True when name is a file name without any folder part: not empty, not "." or "..", and free of
// "/", "\", ":" and NUL.
bool IsBareFileName(const std::string& name);

#pragma once
// Names that reach the run-time through link variables and task lists (units to load, list files) name
// files of the project or Modules folder, never a path: they must not lead anywhere else.
#include <string>

// True when name is a file name without any folder part: not empty, not "." or "..", and free of
// "/", "\", ":" and NUL.
bool IsBareFileName(const std::string& name);

// Paths into the source and build trees, for test programs and benchmarks. They are joined at run time,
// so that compiled objects do not hold the folder the tree was cloned into and the compiler cache hits
// in another clone. Only treepaths.cpp is compiled with the two roots.
#pragma once

// The absolute path of `relative` below the source tree, or below the build tree. The text lives as
// long as the program.
const char* SourcePath(const char* relative);
const char* BuildPath(const char* relative);

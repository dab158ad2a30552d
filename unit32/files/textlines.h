#pragma once
// Text files read as lines, the way the configuration files and sources are kept: split at LF, a CR
// before it dropped, a last line without an end kept. Qt-free.
#include <string>
#include <vector>

std::vector<std::string> SplitLines(const std::string& text);
// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The lines of a file; false, with lines untouched, when it cannot be opened or read.
bool ReadFileLines(const std::string& path, std::vector<std::string>& lines);

#pragma once
// Replaces a file's whole content through a temporary file beside it, renamed over it, so that a
// failure never leaves half a file. The path may use `\` and any letter case.
#include <string>

bool WriteFileReplacing(const std::string& path, const std::string& bytes);

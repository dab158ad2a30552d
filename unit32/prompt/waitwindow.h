#pragma once
#include <string>

// The floating wait window "VOLANTE" with two lines of text (UTF-8, translated): opened by the first call
// with a line, updated by the next ones, closed by a call whose two lines are empty.
void ShowWaitWindow(const std::string& caption, const std::string& line1, const std::string& line2);

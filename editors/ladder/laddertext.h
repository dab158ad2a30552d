#pragma once
// Texts of the project shown in ladder cells (comments, mnemonics), translated through the project's
// dictionary.
#include <string>

std::u16string TranslateProjectText(const std::string& ansi);
std::string TranslateProjectAnsi(const std::string& ansi);

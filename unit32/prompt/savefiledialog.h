#pragma once
// The save dialog in which the ladder and grafcet editors ask for a diagram's new file name.
#include <string>

// Shows the title and the filter "<description> (<pattern>)" translated whatever TranslationOn says,
// the dialog's own texts untranslated, starting in folder. The path chosen; empty when cancelled.
std::string AskSaveFileName(const std::string& title, const std::string& filterDescription,
                            const std::string& pattern, const std::string& folder);

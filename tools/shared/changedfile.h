#pragma once
// The questions of a set-up window about its configuration file that another writer changed since the
// window read it (named fileName): nothing of that writer's work goes without a question.
#include <string>

// The window is shown again holding unsaved changes: true to read the file again and drop them.
bool AskReloadChangedFile(const std::string& fileName);
// Before a save: true to write over the other writer's work.
bool AskOverwriteChangedFile(const std::string& fileName);

#pragma once
// The user tools of the menu "Outils": every "*.ext" file of the program folder names a program of the
// folder (its name without extension) and gives the item's caption on its first line.
#include <string>
#include <vector>

constexpr int FirstUserToolCommand = 700;

// The tools' names, upper case without extension, in file-name order.
const std::vector<std::string>& UserTools();
// Lists the tools again and rebuilds the "Outils" pop-up of the current form's menu: its first two
// items stay, then one item per tool with the command 700 + its index.
void BuildToolsMenu();
// Runs the program of tool index (no wait); false when there is no such tool or program.
bool RunUserTool(int index);

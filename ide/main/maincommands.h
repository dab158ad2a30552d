#pragma once
// The main window's commands: menu items, tool-bar buttons and the Ctrl keys publish the one-pass
// requests for the active editor or act on the active ladder or grafcet grid, open the other windows
// and start the program folder's tools; menu items and buttons are enabled by the active window.
#include <string>

#include "ide/main/toolbars.h"
#include "unit32/engine/keychord.h"

// The keys of the commands New, Open, Save and Quit, which act from every window of the program.
inline constexpr KeyChord NewKey{78, true}, OpenKey{79, true}, SaveKey{83, true}, QuitKey{81, false, true};

// Binds the command buttons of the general tool bar (Button3 to Button13, Button30, Button34,
// Button35, Button37, Button38).
void BindCommands(const BindHandler& bind);
// The main window's first pass: menu pictures, the items that depend on the program folder and the
// printer, the help folder and the user tools.
void CommandsFirstPass();
// Every later pass, from the handler of Button2: the new-program command, the menu commands without a
// button and the menu items' enabled states.
void CommandsPass();
// The help folder: <program folder>/HelpKPLC/HELP, then "US" for English and Italian, "FR" for
// French and nothing for any other language of the user's locale.
std::string HelpFolder(const std::string& programFolder);

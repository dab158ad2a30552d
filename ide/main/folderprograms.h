#pragma once
// Programs of the program folder that the menu starts (KIOINSTALL, Pfbtool, Extrator, the user tools):
// found by name in any case, with or without ".exe", and started by absolute path from an argument
// vector, so a name with blanks stays one program.
#include <string>

// The absolute path of the program folder's executable file named name or name + ".exe" (any case);
// "" when there is none.
std::string FindFolderProgram(const std::string& name);
// Starts that program, waiting for it while the forms run on when asked; false when there is none
// (no message) or it cannot start.
bool StartFolderProgram(const std::string& name, bool wait);
// A window of the program by name, else the program folder's program of that name; nothing when
// neither exists. Modal shows the form modally, or waits for the program.
void ShowWindowOrProgram(const std::string& name, bool modal = false);

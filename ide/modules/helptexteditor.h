#pragma once
// The editor of a module's help text: the program the registry-store setting names, else the desktop's
// opener found on PATH. It is started by absolute path with the file as its one argument, no shell.
#include <string>

inline constexpr const char* HelpEditorKey = "\\SOFTWARE\\BREVANE\\KALBENCH";
inline constexpr const char* HelpEditorValue = "HelpTextEditor";

// The editor's absolute path: the setting (an absolute path, or a name looked up on PATH), else
// xdg-open on PATH; empty when no executable program is found.
std::string HelpTextEditorPath();
// Starts the editor on the file and waits for it while the environment keeps running; false when it
// could not start.
bool EditHelpText(const std::string& file);

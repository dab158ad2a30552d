#pragma once
// Profiset's start as the program runs it: the tools' set-up (the program's folders among it), its
// windows (the main window, the parameter windows, the global-variable editor and the projects window),
// the port device of the card (a refusal is printed, the card pages then find no card) and the current
// project, forgotten when its folder is gone (the window then asks for one). False when a window cannot
// be built.
bool StartProfiset();
void EndProfiset();

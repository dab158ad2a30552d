#pragma once
// Serlink's start as the program runs it: the tools' file error box, the program's folders (its Modules
// folder holds the library units a change of project copies), the windows (Serlink's own, the
// global-variable editor and the projects window) and the current project, forgotten when its folder is
// gone (the window then asks for one). False when a window cannot be built.
bool StartSerlink();
void EndSerlink();

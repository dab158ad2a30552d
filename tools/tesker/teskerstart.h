#pragma once
// Tesker's start as the program runs it: the tools' set-up (the program's folders among it), its window
// and the projects window, and the current project, forgotten when its folder is gone (the window then
// asks for one). False when a window cannot be built.
bool StartTesker();
void EndTesker();

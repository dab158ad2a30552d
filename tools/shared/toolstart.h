#pragma once
// What a configuration tool run alone sets up before it builds its windows: the tools' file error box,
// the program's folders (the projects window guards the program folder, the Modules folder holds the
// library units) and the screen components of the form engine and of the tools.
void StartConfigurationTool();
// Once its windows are built: the current project of the project list, forgotten when its folder is
// gone (the window then asks for one).
void ReadStartProject();

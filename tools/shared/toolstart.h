#pragma once
// What a configuration tool run alone sets up before it builds its windows: the tools' file error box,
// the program's folders (the projects window guards the program folder, the Modules folder holds the
// library units) and the screen components of the form engine and of the tools.
void StartConfigurationTool();
// Once its windows are built: the current project of the project list, forgotten when its folder is
// gone (the window then asks for one).
void ReadStartProject();
// SIGTERM, SIGINT and SIGHUP end the tool without a question: its unsaved table goes to its backup file
// beside its own (see sessionend.h), nothing is written over the user's files, and the program quits
// within seconds. False when the signals cannot be watched.
bool WatchToolSessionEnd();

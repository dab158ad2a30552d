#pragma once
// Menu command 14, change of project: after the user confirms, every child window closes, the project
// dictionary is saved, and the projects window picks the project. When the folder changed, this
// program and the run-time move to it and reload the new project's global-variable unit.
void ChangeProject();
// Closes every child window of the main window as its own close command does, the last one first.
void CloseChildWindows();

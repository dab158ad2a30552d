#pragma once
// The tools' project: only the current project of the project list, never the program folder.
// The projects window EPROJET must be loaded (InitProjectsForm) for the choice to show.

// Reads the project list (its key created when missing): ProjectFolder := the unnamed value,
// ProjectName := the first named value whose folder is that one; both empty without them.
void ReadCurrentProject();
// ReadCurrentProject; true when its folder exists, else the projects window shows for a choice.
bool RequireCurrentProject();

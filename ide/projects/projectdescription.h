#pragma once
// The project description file Projet.dsc of a project folder: line 1 the project title, line 2 the
// project comment (ProjectTitleText and NewProjectText).
#include <string>

// The title and comment from <folder>/Projet.dsc; a missing line, a missing file or a read error
// leaves that text empty. False when the file does not exist.
bool ReadProjectDescription(const std::string& folder, std::string& title, std::string& comment);
// The globals from the current project's file; both become empty when it has none.
void LoadProjectDescription();
// Replaces <folder>/Projet.dsc with the two lines, each ending CR LF (files with LF ends read as well).
bool WriteProjectDescription(const std::string& folder, const std::string& title, const std::string& comment);

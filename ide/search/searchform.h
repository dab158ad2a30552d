#pragma once
// The search window RECHERCHER: finds the files of the project (or of a folder) that hold a text and
// lists their paths below one header line per search; Escape stops a search, "Explorer" opens the
// project folder in the desktop's file manager.
class HmiForm;

// Loads the form hidden and registers its task; false when the form is missing.
bool InitSearchForm();
void FreeSearchForm();
HmiForm* SearchForm();

#pragma once
// The dictionary editor TRADUCT and the language choice CHANGELANG.
//
// TRADUCT shows the project dictionary in a grid, one line per row, and saves it to the project's
// Dico.lng (also on closing after an edit, when confirmed); Alt+Delete clears the current line, F3 or
// the search button finds the first cell of a language column, at or below the current row, that begins
// with a text.
//
// CHANGELANG chooses the user-interface language: another language than the current one is written to
// ForceLang.txt in the current folder, the program is asked to end and, once its closing pass is over,
// FreeChangeLangForm starts the program's own executable again; a quit that an editor refuses to keep
// its work starts nothing then, nor at a later quit (RestartAfterQuit).
#include <string>
#include <vector>

class HmiForm;

// Each loads its form hidden and registers its task; false when the form is missing.
bool InitTraductForm();
void FreeTraductForm();
HmiForm* TraductForm();

bool InitChangeLangForm();
// The executable that FreeChangeLangForm starts again, by absolute path; empty: this program's own.
extern std::string RestartProgram;
// Starts the program again, with those arguments, when the language choice asked for it; call it after
// the main window's closing pass, last of the Free calls.
void FreeChangeLangForm(const std::vector<std::string>& arguments);
HmiForm* ChangeLangForm();

#pragma once
// DETECTPASS, the editor password window: the masked answer, OK and Annuler. The password is read once
// at start-up from the program folder's MP file (editorpassword.h).
#include <string>

class HmiForm;

// The unit's start-up: loads the form (false when that fails), binds its handlers and reads MP of
// programFolder.
bool InitPasswordForm(const std::string& programFolder);
void FreePasswordForm();
HmiForm* PasswordForm();

// MP was found at start-up.
bool EditorPasswordRequired();
// Shows the window modally until the right password (OK, Enter) or a cancel (Annuler, Escape, the
// program ending); true when the right one was given.
bool AskEditorPassword();

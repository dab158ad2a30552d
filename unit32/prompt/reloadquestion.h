#pragma once
// The question of an editor window whose file another writer changed on disk since the window read it.
#include <string>

// Asks "Voulez vous le Recharger dans l'Editeur ?" under the caption (both translated). When the window
// holds unsaved changes, the question tells what becomes of them: Yes reloads the file and they are lost;
// No keeps them, and their save writes over the file's new content. True for Yes.
bool AskReloadChangedSource(const std::string& caption, bool unsavedChanges);

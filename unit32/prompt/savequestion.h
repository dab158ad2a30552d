#pragma once
// The save question of an editor window whose work would go: the window hides (its own closing pass)
// or the program quits (PendingQuitRequest, or the closing pass).
#include <functional>
#include <string>

class HmiForm;

// Asks "Voulez vous sauvegarder ?" (translated) under the caption, shown as given; Yes runs save. True
// when the work may go: saved, or No. A save that failed keeps the work: the form, in its own closing
// pass, refuses to hide, and the quit is abandoned.
bool AskSaveBeforeClosing(HmiForm* form, const std::string& caption, const std::function<bool()>& save);

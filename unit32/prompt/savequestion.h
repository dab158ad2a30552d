#pragma once
// The save question of an editor window whose work would go: the window hides (its own closing pass),
// the program quits (PendingQuitRequest, or the closing pass), or another text takes the window's place.
#include <functional>
#include <string>

class HmiForm;

// What the answer to a save question leaves of the work: Yes runs save, and the work may go once it is
// saved; No lets it go; a question closed without an answer (its close box, Escape) keeps it, as a save
// that failed does. True when the work may go.
bool WorkMayGo(int answer, const std::function<bool()>& save);

// The work stays: the form, in its own closing pass, refuses to hide, and the pending quit is abandoned.
void KeepWork(HmiForm* form);

// Asks "Voulez vous sauvegarder ?" (translated) under the caption, shown as given, and answers as
// WorkMayGo; where the work stays, KeepWork.
bool AskSaveBeforeClosing(HmiForm* form, const std::string& caption, const std::function<bool()>& save);

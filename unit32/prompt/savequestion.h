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

// The program's quit asks each window about its work once: work that may go for it (mayGo, the window's
// save question answered Yes and saved, or No) is not asked about again in that quit. The window keeps work
// answered No, still marked changed, until the program ends: a quit abandoned (another window kept its
// work) lets none of it go, and closing the window later, or the next quit, asks again. True when the work
// may go.
bool WorkMayGoForQuit(const void* window, const std::function<bool()>& mayGo);
// Called by the main window in each pass with no quit under way: the answers of an abandoned quit count no
// more.
void ForgetQuitAnswers();

// Asks "Voulez vous sauvegarder ?" (translated) under the caption, shown as given, and answers as
// WorkMayGo; where the work stays, KeepWork.
bool AskSaveBeforeClosing(HmiForm* form, const std::string& caption, const std::function<bool()>& save);

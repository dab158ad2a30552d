/*
 * Decides whether a window's unsaved work may go, from the answer and the outcome of the save.
 * AskSaveBeforeClosing passes both through WorkMayGo and calls KeepWork on refusal. A quit
 * remembers the windows already cleared in letGoForQuit until ForgetQuitAnswers empties it.
 */
#include "unit32/prompt/savequestion.h"

#include <set>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"

bool WorkMayGo(int answer, const std::function<bool()>& save) {
  if (answer == AnswerNo) return true;
  return answer == AnswerYes && save();
}

namespace {

std::set<const void*> letGoForQuit;  // the windows whose work may go for the quit under way

}  // namespace

bool WorkMayGoForQuit(const void* window, const std::function<bool()>& mayGo) {
  if (letGoForQuit.contains(window)) return true;
  if (!mayGo()) return false;
  // Entered only after consent, so a window that kept its work is asked again.
  letGoForQuit.insert(window);
  return true;
}

void ForgetQuitAnswers() { letGoForQuit.clear(); }

void KeepWork(HmiForm* form) {
  // The form may be null; the pending quit is dropped all the same.
  if (form && form->ClosingInProgress) form->CloseAllowed = false;
  PendingQuitRequest = false;
}

bool AskSaveBeforeClosing(HmiForm* form, const std::string& caption, const std::function<bool()>& save) {
  const std::string text = platform::wideToUtf8(TranslateAlways(u"Voulez vous sauvegarder ?"));
  const bool translating = TranslationOn;
  TranslationOn = false;
  const int answer = AskYesNo(caption, text);
  TranslationOn = translating;
  if (WorkMayGo(answer, save)) return true;
  KeepWork(form);
  return false;
}

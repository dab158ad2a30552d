/*
 * Compares the run-time's present message and turn with those of the last pass and touches
 * StatusText only on a change, so text written by others in between stays.
 */
#include "ide/main/runtimeword.h"

#include "pascal/link/runtimelink.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/editorstate.h"

void RuntimeWord::Pass() {
  std::string said = RuntimeGone ? std::string(RuntimeAbsentText) : GetLoadError();
  if (seen_ && turn_ == RuntimeTurns && said == said_) return;
  const std::string word = TranslateUtf8(said);
  if (!word.empty()) StatusText = word;
  else if (StatusText == word_) StatusText.clear();
  seen_ = true;
  turn_ = RuntimeTurns;
  said_ = std::move(said);
  word_ = word;
}

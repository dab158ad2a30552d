#include "unit32/prompt/saveastarget.h"

#include "pascal/kpu/usedglobals.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/messagebox.h"

namespace {

// Any unit named MVARGLOB, in whichever folder, is taken for the global variables: the loader places its
// data in the shared image, and every program's "Uses MVarGlob" reaches it.
std::string Refusal(const std::string& unit, const void* window) {
  const std::string name = FileNamePart(unit);
  if (AsciiUpper(name) == GlobalVarUnit) return TranslateFilled("%1 est le nom des variables globales", {name});
  const std::string held = UnitFileHeldElsewhere(unit, window);
  return held.empty() ? std::string() : TranslateFilled("%1 est ouvert dans une autre fenêtre", {held});
}

}  // namespace

bool RefuseSaveAsTarget(const std::string& caption, const std::string& unit, const void* window) {
  const std::string text = Refusal(unit, window);
  if (text.empty()) return false;
  ShowStatusText(text);  // an earlier compilation's outcome is not this save's
  const std::string title = TranslateUtf8(caption);
  const bool translating = TranslationOn;
  TranslationOn = false;  // the text holds a file name
  ShowWarning(title, text);
  TranslationOn = translating;
  return true;
}

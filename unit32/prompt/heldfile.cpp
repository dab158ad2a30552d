/*
 * Looks for another window holding the unit and, if one does, warns with the translation switched
 * off.
 */
#include "unit32/prompt/heldfile.h"

#include "unit32/dictionary/traduit.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/messagebox.h"

bool RefuseUnitHeldElsewhere(const std::string& caption, const std::string& unit, const void* window) {
  const std::string file = UnitFileHeldElsewhere(unit, window);
  if (file.empty()) return false;
  const std::string title = TranslateUtf8(caption);
  const std::string text = TranslateFilled("%1 est ouvert dans une autre fenêtre", {file});
  // Put back as it was found, not simply set to true: the caller may have switched it off already.
  const bool translating = TranslationOn;
  TranslationOn = false;  // the text holds a file name
  ShowWarning(title, text);
  TranslationOn = translating;
  return true;
}

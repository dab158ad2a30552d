/*
 * Builds the whole question in the user's language, adds what Yes and No cost when there are
 * unsaved changes, and asks it untranslated.
 */
#include "unit32/prompt/reloadquestion.h"

#include "unit32/dictionary/traduit.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"

bool AskReloadChangedSource(const std::string& caption, bool unsavedChanges) {
  std::string text = TranslateUtf8("Voulez vous le Recharger dans l'Editeur ?");
  if (unsavedChanges)
    text += "\n\n" + TranslateUtf8("Oui : les modifications non enregistrées de cette fenêtre seront perdues.") + "\n" +
            TranslateUtf8("Non : elles sont gardées, et leur enregistrement remplacera le fichier modifié.");
  // Translated already: shown as it is.
  const std::string title = TranslateUtf8(caption);
  const bool translating = TranslationOn;
  TranslationOn = false;
  const int answer = AskYesNo(title, text);
  TranslationOn = translating;
  // Cancel, from a box closed unanswered, counts as No, so the editor's text is kept.
  return answer == AnswerYes;
}

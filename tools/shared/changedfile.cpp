/*
 * Asks the user what to do about a file changed on disk by another program, before reloading or
 * overwriting it. Both questions share one message box and differ only in their second line.
 */
#include "tools/shared/changedfile.h"

#include <QString>

#include "unit32/dictionary/traduit.h"
#include "unit32/prompt/prompt.h"

namespace {

bool Ask(const std::string& fileName, const char* question) {
  const std::string text = TranslateFilled("%1 a été modifié par un autre programme depuis son chargement.", {fileName}) +
                           "\n" + TranslateUtf8(question);
  // Only AnswerYes returns true; any other result counts as a refusal.
  return PromptMessage(QString::fromStdString(TranslateUtf8("Fichier modifié")), QString::fromStdString(text),
                       MessageBoxYesNo | MessageBoxQuestion | MessageBoxDefault2) == AnswerYes;
}

}  // namespace

bool AskReloadChangedFile(const std::string& fileName) {
  return Ask(fileName, FrenchText("Le recharger ? Les modifications de cette fenêtre seront perdues."));
}

bool AskOverwriteChangedFile(const std::string& fileName) {
  return Ask(fileName, FrenchText("L'écraser avec la configuration de cette fenêtre ?"));
}

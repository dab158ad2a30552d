/*
 * Runs the save dialog for callers holding UTF-8 strings, translating the title and filter itself.
 */
#include "unit32/prompt/savefiledialog.h"

#include <QString>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/prompt/prompt.h"

namespace {

QString AlwaysTranslated(const std::string& utf8) {
  return QString::fromStdU16String(TranslateAlways(platform::utf8ToWide(utf8)));
}

}  // namespace

std::string AskSaveFileName(const std::string& title, const std::string& filterDescription,
                            const std::string& pattern, const std::string& folder) {
  QString filter = AlwaysTranslated(filterDescription) + " (" + QString::fromStdString(pattern) + ")";
  // Goes in as the starting folder and comes back as the chosen file.
  QString path = QString::fromStdString(folder);
  bool saved = TranslationOn;
  // Switched off only while the dialog runs, then set back to the caller's value.
  TranslationOn = false;
  bool chosen = PromptSaveFile(AlwaysTranslated(title), filter, path);
  TranslationOn = saved;
  return chosen ? path.toStdString() : std::string();
}

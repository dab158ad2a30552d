/*
 * Puts one question per rescue and turns the answer into a take, a deletion or a stop.
 * OfferRescuedWork walks the list from RescuedWorkOf, and Ask composes each text from translated
 * pieces, file names and times. SavedSince contributes a paragraph only when the file is newer
 * than the rescue. What was taken is recorded through TakeRescuedWork, which the later save of the
 * file relies on.
 */
#include "unit32/prompt/rescueoffer.h"

#include <QDateTime>
#include <QFileInfo>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"

namespace {

std::string Translated(const char16_t* french) { return platform::wideToUtf8(TranslateAlways(french)); }

std::string Time(const QFileInfo& info) {
  return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm")).toStdString();
}

// A file saved after the rescue was written holds work that taking the rescue, once saved, replaces.
std::string SavedSince(const std::string& file, const QFileInfo& rescue) {
  const QFileInfo saved(QString::fromStdString(platform::resolvePath(file)));
  // Equal times count as not saved since: with a rescue of 10:05, a file of 10:05 adds nothing and
  // one of 10:06 adds the paragraph.
  if (!saved.exists() || saved.lastModified() <= rescue.lastModified()) return {};
  return "\n\n" + FillPieces(Translated(u"%1 a été enregistré depuis (%2) : ce travail, repris puis enregistré, "
                                         u"remplacera ce qui a été enregistré depuis."),
                              {FileNamePart(file), Time(saved)});
}

// The question about one rescue, in the user's language.
int Ask(const std::string& file, const std::string& rescue) {
  const std::string kept = FileNamePart(rescue);
  const QFileInfo info(QString::fromStdString(rescue));
  const std::string text =
      FillPieces(Translated(u"Le travail non enregistré sur %1 à la fin d'une session (%2) est gardé dans %3."),
                 {FileNamePart(file), Time(info), kept}) +
      SavedSince(file, info) + "\n\n" + Translated(u"Oui : le reprendre ici, non enregistré") + "\n" +
      FillPieces(Translated(u"Non : supprimer %1"), {kept}) + "\n" +
      Translated(u"Annuler : le garder pour la prochaine ouverture");
  // Translated already, names and all: shown as they are.
  const bool translating = TranslationOn;
  TranslationOn = false;
  const int answer = AskYesNoCancel(Translated(u"Travail d'une session terminée"), text);
  TranslationOn = translating;
  return answer;
}

}  // namespace

bool OfferRescuedWork(const std::string& file, const std::function<bool(const std::string& rescue)>& show) {
  // The empty name drops what an earlier offer took, so the next save does not remove a rescue
  // left unanswered now.
  TakeRescuedWork(file, "");
  // Must come before the loop: ended prompts answer No by themselves, which would delete every
  // rescue.
  if (PromptsEnded()) return false;
  for (const std::string& rescue : RescuedWorkOf(file)) {
    switch (Ask(file, rescue)) {
      case AnswerYes:
        if (!show(rescue)) return false;
        // Recorded only after show succeeded, otherwise a save would remove a rescue nobody could
        // read.
        TakeRescuedWork(file, rescue);
        return true;
      case AnswerNo: DeleteFiles(rescue); break;
      default: return false;
    }
  }
  return false;
}

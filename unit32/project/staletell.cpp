// The stale programs named after a compile of the global-variable unit, whichever road compiled it.
#include <QCoreApplication>
#include <QTimer>

#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/staleglobals.h"
#include "unit32/prompt/messagebox.h"

namespace {

bool pending = false;

void Tell() {
  pending = false;
  const std::vector<StaleProgram> programs = FindStalePrograms();
  if (programs.empty()) return;
  const std::string names = StaleProgramsText(programs);
  ShowStatusText(TranslateFilled("Variables globales changées : compilez et chargez de nouveau %1", {names}));
  const std::string caption = TranslateUtf8("Variables globales changées");
  const std::string text = TranslateUtf8(
      "Ces programmes utilisent des variables globales dont le type ou la taille a changé. Compilés avec "
      "l'ancienne déclaration, ils en liraient et écriraient les mauvais octets avec la nouvelle : "
      "compilez-les et chargez-les de nouveau.");
  // Translated already, names and all: shown as they are.
  const bool translating = TranslationOn;
  TranslationOn = false;
  ShowWarning(caption, text + "\n\n" + names);
  TranslationOn = translating;
}

}  // namespace

void TellStaleProgramsSoon() {
  // Several compiles of one road (a generator declaring its globals one by one) are told once.
  if (pending || !QCoreApplication::instance()) return;
  pending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), Tell);
}

// The stale programs named after a compile of the global-variable unit, whichever road compiled it.
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <set>
#include <utility>

#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/staleglobals.h"
#include "unit32/prompt/messagebox.h"

namespace {

bool pending = false;
// What the previous compile in this project folder found: each stale program with each of its changed
// globals.
std::string toldFolder;
std::set<std::pair<std::string, std::string>> told;

void Tell() {
  pending = false;
  const std::vector<StaleProgram> programs = FindStalePrograms(ProjectFolder);
  std::set<std::pair<std::string, std::string>> found;
  for (const StaleProgram& p : programs)
    for (const std::string& variable : p.variables) found.emplace(p.name, variable);
  // The box is for news: a program or a global that the previous compile did not find. The status line
  // names them at every compile.
  if (toldFolder != ProjectFolder) told.clear();
  const bool news = !std::includes(told.begin(), told.end(), found.begin(), found.end());
  toldFolder = ProjectFolder;
  told = std::move(found);
  if (programs.empty()) return;
  const std::string names = StaleProgramsText(programs);
  ShowStatusText(TranslateFilled("Variables globales changées : compilez et chargez de nouveau %1", {names}));
  if (!news) return;
  const std::string caption = TranslateUtf8("Variables globales changées");
  const std::string text = TranslateUtf8(
      "Ces programmes utilisent des variables globales dont le type ou la taille a changé. Compilés avec "
      "l'ancienne déclaration, ils ne sont plus chargés ni exécutés dès que le moteur d'exécution prend les "
      "nouvelles : compilez-les et chargez-les de nouveau.");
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

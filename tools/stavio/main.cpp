// Stavio, the applicom PC5412 station table of the current project: it writes PC5412.Cfg and the driver
// unit PCAPCOM that the run-time scans.
#include <cstdio>

#include "platform/process.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/toolstart.h"
#include "tools/stavio/staviodico.h"
#include "tools/stavio/stavioform.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  SetEngineVariant(EngineVariant::ConfigurationTool);
  InstallFileErrorBox(FileErrorBoxStyle::ConfigurationTool);
  InitDictionaries(platform::programFolder());
  // Must follow the load directly: a text added before this count would not be seen as growth by
  // WriteBackDictionary.
  RememberLoadedDictionary();
  ReadCurrentProject();
  if (ProjectFolder.empty() || !FolderExists(ProjectFolder)) {
    ShowErrorMessage("Stavio", "Aucun projet courant");
    // This exit writes back too, as the message just shown may have added a text.
    WriteBackDictionary(platform::programFolder());
    return 1;
  }
  if (!InitStavioForm()) {
    std::fprintf(stderr, "stavio: the window cannot be built\n");
    return 1;
  }
  // Not fatal: the tool still runs, but those signals then get no rescue of the unsaved table.
  if (!WatchToolSessionEnd()) std::fprintf(stderr, "stavio: SIGTERM, SIGINT and SIGHUP are not watched\n");
  RunApplication();
  // Freed once the event loop has ended and while app still exists, as the form's windows depend
  // on the application object.
  FreeStavioForm();
  WriteBackDictionary(platform::programFolder());
  return 0;
}

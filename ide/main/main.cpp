// Kalbench, the development environment: its main window finds the PLC run-time of this user (and
// KPLC_INSTANCE) or starts <program folder>/cyclor \Editor in the current project's folder, asks the
// editor password when the program folder holds MP, and on quit offers to stop the run-time it started.
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ide/main/kalbenchforms.h"
#include "ide/main/mainform.h"
#include "ide/main/quitsignals.h"
#include "ide/main/startrefusal.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/machine/sharedimage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/hmiform.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  InitProjectFolders();
  InitDictionaries(ProgramFolder);
  InitProjectGlobals([](const std::string& caption, const std::string& text) { ShowInformation(caption, text); });
  if (!OpenLinkTable() || !InitRuntimeLink() || !OpenSharedImage()) {
    std::fprintf(stderr, "kalbench: the shared memory cannot be opened\n");
    ShowErrorMessage("Erreur", SharedMemoryRefusal());
    return 1;
  }
  InitLoader(BuiltinProgram::Kalbench);
  SetStartArguments({argv + 1, argv + argc});
  if (!InitKalbenchForms()) return 1;
  if (!WatchQuitSignals()) std::fprintf(stderr, "kalbench: SIGTERM, SIGINT and SIGHUP are not watched\n");

  // KPLC_GRAB=<file>: a moment after start-up the main window's picture is saved there, whole once
  // the file exists; the end-to-end tests look at the running program through it.
  if (const char* grab = std::getenv("KPLC_GRAB"); grab && *grab)
    QTimer::singleShot(1500, [path = QString::fromLocal8Bit(grab)] {
      if (MainForm()->grab().save(path + ".part", "PNG")) std::rename(qPrintable(path + ".part"), qPrintable(path));
    });

  RunApplication();
  FreeKalbenchForms();
  UnloadAll();
  return 0;
}

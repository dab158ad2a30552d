// Tesker, the Omron Host Link link of the current project: it writes Tesker.Cfg and the driver unit
// PCOmron that the run-time scans, and tests a PLC over the link.
#include <cstdio>

#include "ide/projects/projectforms.h"
#include "platform/process.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/toolcomponents.h"
#include "tools/tesker/teskerform.h"
#include "unit32/components/runcomponents.h"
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
  RegisterRunComponents();
  RegisterToolComponents();
  if (!InitTeskerForm() || !InitProjectsForm()) {
    std::fprintf(stderr, "tesker: the windows cannot be built\n");
    return 1;
  }
  ReadCurrentProject();
  // Without a project folder the window asks for one on its first cycle.
  if (!ProjectFolder.empty() && !FolderExists(ProjectFolder)) ProjectFolder.clear();
  RunApplication();
  FreeProjectsForm();
  FreeTeskerForm();
  return 0;
}

// Serlink, the serial Modbus link of the current project: it writes Serlink.Cfg and the driver unit
// PCMODBUS that the run-time scans.
#include <cstdio>

#include "ide/projects/projectforms.h"
#include "platform/process.h"
#include "tools/serlink/serlinkform.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/globalsform.h"
#include "tools/shared/toolcomponents.h"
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
  if (!InitSerlinkForm() || !InitGlobalsForm() || !InitProjectsForm()) {
    std::fprintf(stderr, "serlink: the windows cannot be built\n");
    return 1;
  }
  ReadCurrentProject();
  // Without a project folder the window asks for one on its first cycle.
  if (!ProjectFolder.empty() && !FolderExists(ProjectFolder)) ProjectFolder.clear();
  RunApplication();
  FreeProjectsForm();
  FreeGlobalsForm();
  FreeSerlinkForm();
  return 0;
}

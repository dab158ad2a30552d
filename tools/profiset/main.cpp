// PROFISET, the Profibus DP configurator: the slave table of the current project built from GSD files,
// saved as Profiset.DP with its driver unit PCBRVDP.
#include <cstdio>
#include <string>

#include "ide/projects/projectforms.h"
#include "pascal/machine/portspace.h"
#include "platform/process.h"
#include "tools/profiset/paramforms.h"
#include "tools/profiset/profisetform.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/globalsform.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"
#include "unit32/prompt/messagebox.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  SetEngineVariant(EngineVariant::ConfigurationTool);
  InstallFileErrorBox(FileErrorBoxStyle::ConfigurationTool);
  InitDictionaries(platform::programFolder());
  RegisterRunComponents();
  RegisterToolComponents();
  if (!InitProfisetForm() || !InitParamForms() || !InitGlobalsForm() || !InitProjectsForm()) {
    std::fprintf(stderr, "profiset: the windows cannot be built\n");
    return 1;
  }
  std::string portError;
  if (!OpenPortDevice(portError)) std::fprintf(stderr, "profiset: %s\n", portError.c_str());
  ReadCurrentProject();
  RunApplication();
  FreeParamForms();
  FreeProjectsForm();
  FreeGlobalsForm();
  FreeProfisetForm();
  return 0;
}

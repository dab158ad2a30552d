// VIRIDEV, the COM registration tool: one window that registers or unregisters KPLCOM.DLL of the
// program folder.
#include <cstdio>

#include "platform/process.h"
#include "tools/viridev/viridevform.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  SetEngineVariant(EngineVariant::ConfigurationTool);
  const std::string programFolder = platform::programFolder();
  InitDictionaries(programFolder);
  if (!InitViridevForm(programFolder)) {
    std::fprintf(stderr, "viridev: the window cannot be built\n");
    return 1;
  }
  RunApplication();
  FreeViridevForm();
  return 0;
}

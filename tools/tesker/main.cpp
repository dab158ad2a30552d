// Tesker, the Omron Host Link link of the current project: it writes Tesker.Cfg and the driver unit
// PCOmron that the run-time scans, and tests a PLC over the link.
#include <cstdio>

#include "platform/process.h"
#include "tools/shared/toolstart.h"
#include "tools/tesker/teskerstart.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  SetEngineVariant(EngineVariant::ConfigurationTool);
  InitDictionaries(platform::programFolder());
  if (!StartTesker()) {
    std::fprintf(stderr, "tesker: the windows cannot be built\n");
    return 1;
  }
  if (!WatchToolSessionEnd()) std::fprintf(stderr, "tesker: SIGTERM, SIGINT and SIGHUP are not watched\n");
  RunApplication();
  EndTesker();
  return 0;
}

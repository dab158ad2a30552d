// PROFISET, the Profibus DP configurator: the slave table of the current project built from GSD files,
// saved as Profiset.DP with its driver unit PCBRVDP.
#include <cstdio>

#include "platform/process.h"
#include "tools/profiset/profisetstart.h"
#include "tools/shared/toolstart.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  SetEngineVariant(EngineVariant::ConfigurationTool);
  InitDictionaries(platform::programFolder());
  if (!StartProfiset()) {
    std::fprintf(stderr, "profiset: the windows cannot be built\n");
    return 1;
  }
  if (!WatchToolSessionEnd()) std::fprintf(stderr, "profiset: SIGTERM, SIGINT and SIGHUP are not watched\n");
  RunApplication();
  EndProfiset();
  return 0;
}

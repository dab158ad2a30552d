// Serlink, the serial Modbus link of the current project: it writes Serlink.Cfg and the driver unit
// PCMODBUS that the run-time scans.
#include <cstdio>

#include "platform/process.h"
#include "tools/serlink/serlinkstart.h"
#include "tools/shared/toolstart.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  SetEngineVariant(EngineVariant::ConfigurationTool);
  InitDictionaries(platform::programFolder());
  if (!StartSerlink()) {
    std::fprintf(stderr, "serlink: the windows cannot be built\n");
    return 1;
  }
  if (!WatchToolSessionEnd()) std::fprintf(stderr, "serlink: SIGTERM, SIGINT and SIGHUP are not watched\n");
  RunApplication();
  EndSerlink();
  return 0;
}

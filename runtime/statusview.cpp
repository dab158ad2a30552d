#include "runtime/statusview.h"

#include <mutex>
#include <string>

#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"
#include "runtime/startup.h"
#include "unit32/dictionary/traduit.h"

namespace {

std::mutex guard;
std::FILE* output = nullptr;
std::string lastShown;

std::string Tr(const char* french) { return TranslateUtf8(french); }

std::string StatusText() {
  std::string text = std::string("Cyclor Version ") + CyclorVersion + "  " +
                     (IsEngineRunning() ? "Engine Run" : "Engine Stop") + "  " + RuntimeProjectFolder + "\n";
  text += "  " + Tr("Appels (ms)") + "\t" + Tr("Programme") + "\t" + Tr("Statuts") + "\n";
  std::string libraries;
  for (const TProgRun* p : ProgramTable()) {
    if (p->IsLibrary) {
      libraries += " " + p->Name;
      continue;
    }
    text += "  " + std::to_string(p->Period.load()) + "\t" + p->Name + "\t" + (p->State == 1 ? "Stop" : "Run") + "\n";
  }
  if (!libraries.empty()) text += "  " + Tr("Unités") + ":" + libraries + "\n";
  if (!LastLoadError.empty()) text += "  " + LastLoadError + "\n";
  return text;
}

}  // namespace

void SetStatusOutput(std::FILE* out) {
  std::lock_guard g(guard);
  output = out;
  lastShown.clear();
}

void RefreshStatusWindow() {
  std::lock_guard g(guard);
  if (!output) return;
  std::string text = StatusText();
  if (text == lastShown) return;
  lastShown = text;
  std::fputs(text.c_str(), output);
  std::fflush(output);
}

#include "pascal/scan/heldcall.h"

#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"

namespace {

ScanCall seen;          // the call the last look saw
uint32_t seenSince = 0; // when a look first saw it

}  // namespace

std::string WatchHeldCall(uint32_t nowMs) {
  const ScanCall call = ScanCallNow();
  if (call.program != seen.program || call.serial != seen.serial) {
    seen = call;
    seenSince = nowMs;
    return "";
  }
  if (!call.program || nowMs - seenSince <= HeldCallLimitMs) return "";
  return call.program->Name;
}

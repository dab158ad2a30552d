/*
 * Compares each look at the scan with the previous one and names the unit once the same call has
 * outlasted the limit.
 */
#include "pascal/scan/heldcall.h"

#include <atomic>

#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"

namespace {

ScanCall seen;          // the call the last look saw
uint32_t seenSince = 0; // when a look first saw it
std::atomic<bool> debuggerStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

}  // namespace

void SetStoppedByDebugger(bool stopped) { debuggerStop = stopped; }

std::string WatchHeldCall(uint32_t nowMs) {
  const ScanCall call = ScanCallNow();
  if (debuggerStop || call.program != seen.program || call.serial != seen.serial) {
    seen = call;
    seenSince = nowMs;
    return "";
  }
  // Unsigned subtraction survives a wrap of nowMs. A call first seen at 5000 is named from 6001
  // on.
  if (!call.program || nowMs - seenSince <= HeldCallLimitMs) return "";
  return call.program->Name;
}

#pragma once
// The bound a run-time asked to quit ends within: its quit watch (runtime/quitwatch.h) ends it once its
// close has used QuitLimitMs of processor time or done nothing for as long; a test allows three times that.
#include <sys/types.h>

#include <chrono>
#include <optional>

#include "platform/tests/waitforend.h"
#include "runtime/quitwatch.h"

// The wait status of the run-time, a child of the test asked to quit just now, once it has ended; none
// once its close has passed the bound (it is then killed).
inline std::optional<int> EndsWithinQuitBound(pid_t runtime) {
  constexpr std::chrono::milliseconds bound(3 * QuitLimitMs);
  return WaitForEnd(runtime, bound, bound);
}

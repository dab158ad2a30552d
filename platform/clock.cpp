/*
 * Derives both 32-bit tick counts from one 64-bit reading of CLOCK_MONOTONIC, which setting the
 * system time does not move.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

static uint64_t monotonicMs64() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

uint32_t monotonicMs() { return uint32_t(monotonicMs64()); }

uint32_t systemTick() { return uint32_t(monotonicMs64() / 10 * 10); }

}  // namespace platform

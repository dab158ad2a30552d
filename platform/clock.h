#pragma once
// Millisecond clocks: a monotonic count, and the coarse system tick that advances in 10 ms steps.
#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; wraps around after about 49 days.
uint32_t monotonicMs();

// monotonicMs() rounded down to a multiple of 10: changes once every 10 ms.
uint32_t systemTick();

}  // namespace platform

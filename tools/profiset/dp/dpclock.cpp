/*
 * Gives the DP master real time: a monotonic count and a blocking sleep.
 */
#include "tools/profiset/dp/dpclock.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"

uint32_t SystemDpClock::Now() { return platform::monotonicMs(); }

void SystemDpClock::Pause(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

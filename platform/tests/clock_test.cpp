#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/clock.h"

TEST(Clock, MonotonicMillisecondsAdvance) {
  uint32_t a = platform::monotonicMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  uint32_t elapsed = platform::monotonicMs() - a;
  EXPECT_GE(elapsed, 50u);
  EXPECT_LT(elapsed, 5000u);
}

TEST(Clock, SystemTickMovesInTenMillisecondSteps) {
  std::set<uint32_t> seen;
  uint32_t start = platform::monotonicMs();
  // Watch until five tick values went by; a loaded machine may deschedule this thread for a while.
  while (seen.size() < 5 && platform::monotonicMs() - start < 5000) seen.insert(platform::systemTick());
  ASSERT_GE(seen.size(), 5u);
  for (auto i = std::next(seen.begin()); i != seen.end(); ++i) EXPECT_EQ((*i - *std::prev(i)) % 10, 0u);
}

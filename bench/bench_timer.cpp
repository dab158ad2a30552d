// Runs a 1 ms periodic timer for 10 s and prints how late its ticks come: median, 99th percentile and
// maximum lateness, and the ticks that were missed (skipped because a call came more than a period late).
// The timer's ticks fall at whole periods after the moment StartPeriodicTimer is called.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <vector>

#include "unit32/timer/raptimer.h"

namespace {

constexpr int64_t PeriodNs = 1000000;
constexpr int Seconds = 10;

int64_t nowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::vector<int64_t> ticks;
std::atomic<size_t> count{0};
int policy = -1;

void tick() {
  size_t i = count.load(std::memory_order_relaxed);
  if (i == 100) {  // well after the start call has set the thread's priority
    sched_param p;
    pthread_getschedparam(pthread_self(), &policy, &p);
  }
  if (i < ticks.size()) ticks[i] = nowNs();
  count.store(i + 1, std::memory_order_release);
}

int64_t percentile(const std::vector<int64_t>& sorted, double p) {
  return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

}  // namespace

int main() {
  ticks.resize(Seconds * 1000 + 100);
  const int64_t start = nowNs();
  int id = StartPeriodicTimer(1, tick);
  if (!id) {
    std::fprintf(stderr, "bench_timer: the timer did not start\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(Seconds));
  const int64_t end = nowNs();
  StopPeriodicTimer(id);
  size_t calls = std::min(count.load(std::memory_order_acquire), ticks.size());
  while (calls > 0 && ticks[calls - 1] >= end) --calls;  // calls made while the timer was being stopped

  // As the timer does, each call serves the first tick due after the previous call (the ticks that passed
  // during a late call are skipped), so a late call is measured from the tick it should have served.
  std::vector<int64_t> lateness;
  for (size_t i = 0; i < calls; ++i) {
    int64_t k = i == 0 ? 1 : (ticks[i - 1] - start) / PeriodNs + 1;
    lateness.push_back(ticks[i] - (start + k * PeriodNs));
  }
  const int64_t expected = (end - start) / PeriodNs;
  std::sort(lateness.begin(), lateness.end());
  if (lateness.empty()) return 1;
  std::printf("timer 1 ms for %d s: %lld ticks due, %zu calls, %lld missed\n", Seconds, (long long)expected, calls,
              (long long)std::max<int64_t>(0, expected - int64_t(calls)));
  std::printf("lateness (us): median %.1f, p99 %.1f, max %.1f\n", double(percentile(lateness, 0.5)) / 1000,
              double(percentile(lateness, 0.99)) / 1000, double(lateness.back()) / 1000);
  std::printf("timer thread: %s\n", policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_OTHER (no real-time privilege)");
  return 0;
}

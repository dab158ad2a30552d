#include "pascal/machine/watchdog.h"

#include <signal.h>

#include <condition_variable>
#include <ctime>
#include <mutex>

#include "platform/clock.h"
#include "platform/watchthread.h"

namespace {

struct Watch {
  bool active = false;
  pthread_t thread{};
  uint32_t deadline = 0;
  int signal = 0;
};

constexpr int MaxWatches = 16;

// Never destroyed: the watchdog thread waits on it until the process ends (destroying a condition
// variable that a thread waits on blocks for ever).
struct State {
  std::mutex guard;
  std::condition_variable changed;
  Watch watches[MaxWatches];
  bool started = false;
};
State& state = *new State;

bool Due(const Watch& w, uint32_t now) { return int32_t(now - w.deadline) >= 0; }

// Looks at the watches every WatchdogRepeatMs while there are any, and waits without a timeout while
// there are none.
[[noreturn]] void* Run(void*) {
  const timespec step{0, long(WatchdogRepeatMs) * 1000000L};
  for (;;) {
    {
      std::unique_lock l(state.guard);
      state.changed.wait(l, [] {
        for (const Watch& w : state.watches)
          if (w.active) return true;
        return false;
      });
      uint32_t now = platform::monotonicMs();
      for (Watch& w : state.watches)
        if (w.active && Due(w, now)) pthread_kill(w.thread, w.signal);
    }
    clock_nanosleep(CLOCK_MONOTONIC, 0, &step, nullptr);
  }
}

}  // namespace

int WatchCallingThread(uint32_t deadlineMs, int signal) {
  std::lock_guard g(state.guard);
  if (!state.started) {
    if (!platform::startWatchThread(Run)) return -1;
    state.started = true;
  }
  for (int slot = 0; slot < MaxWatches; ++slot) {
    Watch& w = state.watches[slot];
    if (w.active) continue;
    w = Watch{true, pthread_self(), deadlineMs, signal};
    state.changed.notify_one();
    return slot;
  }
  return -1;
}

void LiftWatch(int slot) {
  if (slot < 0 || slot >= MaxWatches) return;
  std::lock_guard g(state.guard);
  state.watches[slot].active = false;
}

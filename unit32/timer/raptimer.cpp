#include "unit32/timer/raptimer.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>

namespace {

struct Timer {
  int64_t periodNs;
  void (*callback)();
  std::atomic<bool> stopping{false};
  std::thread thread;
};

constexpr int64_t NsPerSecond = 1000000000;

std::atomic<bool> realTimeRefused{false};

int64_t monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * NsPerSecond + now.tv_nsec;
}

// The ticks fall at whole periods after start, the moment of the start call.
void run(Timer* t, int64_t start) {
  for (int64_t next = start + t->periodNs;; next += t->periodNs) {
    const timespec at = {time_t(next / NsPerSecond), long(next % NsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    if (t->stopping) return;
    t->callback();
    // Ticks that passed during a late wake-up or a long call are skipped, keeping the phase.
    int64_t late = monotonicNs() - next;
    if (late >= t->periodNs) next += late / t->periodNs * t->periodNs;
  }
}

// The running timers; at program end the destructor stops and joins those left.
class Timers {
 public:
  ~Timers() {
    std::map<int, std::shared_ptr<Timer>> left;
    {
      std::lock_guard g(mutex_);
      left.swap(timers_);
    }
    for (auto& [id, t] : left) finish(*t);
  }

  int start(int delayMs, void (*callback)()) {
    auto t = std::make_shared<Timer>();
    t->periodNs = int64_t(delayMs) * 1000000;
    t->callback = callback;
    const int64_t start = monotonicNs();
    try {
      // The thread holds its own reference, so a timer stopped from its own callback outlives the stop.
      t->thread = std::thread([t, start] { run(t.get(), start); });
    } catch (const std::system_error&) {
      return 0;
    }
    sched_param p{};
    p.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;  // below time-critical LocalThreads
    if (pthread_setschedparam(t->thread.native_handle(), SCHED_FIFO, &p) != 0) realTimeRefused = true;
    std::lock_guard g(mutex_);
    int id = ++lastId_;
    timers_[id] = t;
    return id;
  }

  bool stop(int id) {
    std::shared_ptr<Timer> t;
    {
      std::lock_guard g(mutex_);
      auto i = timers_.find(id);
      if (i == timers_.end()) return false;
      t = i->second;
      timers_.erase(i);
    }
    finish(*t);
    return true;
  }

 private:
  static void finish(Timer& t) {
    t.stopping = true;
    if (t.thread.get_id() == std::this_thread::get_id())
      t.thread.detach();
    else
      t.thread.join();
  }

  std::mutex mutex_;
  std::map<int, std::shared_ptr<Timer>> timers_;
  int lastId_ = 0;
};

Timers& timers() {
  static Timers all;
  return all;
}

}  // namespace

int StartPeriodicTimer(int delayMs, void (*callback)()) {
  if (!callback || delayMs < 1) return 0;
  return timers().start(delayMs, callback);
}

bool StopPeriodicTimer(int timerId) { return timers().stop(timerId); }

bool TimerRealTimeRefused() { return realTimeRefused; }

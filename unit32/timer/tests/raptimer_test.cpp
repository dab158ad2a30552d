/*
 * Runs real timers against the real clock and checks how often their callbacks came. A callback is
 * a plain function without arguments, so it counts in file-level atomics, written on the timer
 * threads and read by the test. wakeUps and scans outlive a test, hence their reset before timers
 * start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "unit32/timer/raptimer.h"

namespace {

std::atomic<int> wakeUps{0}, scans{0};
void wakeUp() { ++wakeUps; }
void scan() { ++scans; }

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// The bounds are loose on purpose: they catch a timer that calls the wrong procedure or runs at the
// wrong rate, not the precision of the host's scheduling (the benchmark measures that).
TEST(RapTimer, WakeUpAndScanTimersEachCallTheirOwnProcedure) {
  wakeUps = scans = 0;
  auto start = std::chrono::steady_clock::now();
  int wakeUpTimer = StartPeriodicTimer(10, wakeUp);
  int scanTimer = StartPeriodicTimer(1, scan);
  ASSERT_NE(wakeUpTimer, 0);
  ASSERT_NE(scanTimer, 0);
  EXPECT_NE(wakeUpTimer, scanTimer);
  pause(1000);
  int w = wakeUps, s = scans;
  // Read after the counts, so a delay here can only raise the upper bounds. The first tick falls
  // one period after the start: 1000 ms allow 100 wake-ups, and the limit is then 101.
  auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(StopPeriodicTimer(wakeUpTimer));
  EXPECT_TRUE(StopPeriodicTimer(scanTimer));
  EXPECT_GE(w, 30);
  EXPECT_LE(w, elapsedMs.count() / 10 + 1);
  EXPECT_GE(s, 300);
  EXPECT_LE(s, elapsedMs.count() + 1);
  EXPECT_GT(s, 4 * w);
}

TEST(RapTimer, StoppingOneLeavesTheOtherRunning) {
  wakeUps = scans = 0;
  int wakeUpTimer = StartPeriodicTimer(10, wakeUp);
  int scanTimer = StartPeriodicTimer(1, scan);
  pause(100);
  ASSERT_TRUE(StopPeriodicTimer(wakeUpTimer));
  int wakeUpsAtStop = wakeUps, scansAtStop = scans;
  pause(300);
  // Exact, because the stop joins the thread before it returns.
  EXPECT_EQ(wakeUps, wakeUpsAtStop);
  EXPECT_GE(scans - scansAtStop, 100);
  EXPECT_TRUE(StopPeriodicTimer(scanTimer));
  EXPECT_FALSE(StopPeriodicTimer(scanTimer));
  int scansAtEnd = scans;
  pause(50);
  EXPECT_EQ(scans, scansAtEnd);
}

TEST(RapTimer, RefusedStartsGiveZero) {
  EXPECT_EQ(StartPeriodicTimer(10, nullptr), 0);
  EXPECT_EQ(StartPeriodicTimer(0, scan), 0);
  EXPECT_EQ(StartPeriodicTimer(-5, scan), 0);
  EXPECT_FALSE(StopPeriodicTimer(0));
}

namespace {
std::atomic<int> selfId{0}, selfCalls{0};
// A tick that comes before selfId is stored finds no timer 0 to stop, and the next one tries
// again. The stop detaches the thread, since a thread cannot join itself.
void stopsItself() {
  ++selfCalls;
  StopPeriodicTimer(selfId);
}
}  // namespace

TEST(RapTimer, ATimerMayStopItselfFromItsProcedure) {
  selfId = StartPeriodicTimer(1, stopsItself);
  ASSERT_NE(selfId, 0);
  pause(100);
  int calls = selfCalls;
  EXPECT_GE(calls, 1);
  pause(50);
  EXPECT_EQ(selfCalls, calls);
  EXPECT_FALSE(StopPeriodicTimer(selfId));
}

TEST(RapTimer, ProgramEndStopsTimersStillRunning) {
  pid_t pid = fork();
  if (pid == 0) {
    StartPeriodicTimer(1, scan);
    StartPeriodicTimer(10, wakeUp);
    pause(20);
    // std::exit runs the static destructors, which stop and join both timers; a thread left
    // joinable would end the child through std::terminate and fail the status check.
    std::exit(0);
  }
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

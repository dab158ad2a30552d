// The worker-thread registry: one thread per procedure, created suspended, cooperative suspend and
// stop, the shared section, and freeing that joins.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/tests/waitfor.h"
#include "unit32/bonus/localthread.h"

namespace {

using namespace std::chrono_literals;

// Atomic because the worker writes these while the test thread reads them.
std::atomic<int> turns{0};
std::atomic<bool> loopEnded{false};

// Never returns on its own: only a free request ends it.
void EndlessLoop() {
  while (LocalThreadSleep(1)) ++turns;
  loopEnded = true;
}

// overlap counts entries made while another call was still inside; it stays 0 when the section
// holds.
std::atomic<int> inside{0}, overlap{0}, runs{0};

void Exclusive() {
  if (++inside > 1) ++overlap;
  // Long enough that a second thread resumed meanwhile would get in if nothing held it back.
  std::this_thread::sleep_for(20ms);
  --inside;
  ++runs;
}

// The registry is keyed by address, so the same work needs a second function to get a second
// thread.
void Exclusive2() { Exclusive(); }

void Never() { ADD_FAILURE() << "a thread never resumed must not run its procedure"; }

// Follows one thread through its whole life; EndlessLoop raises turns at most about once a
// millisecond while it runs.
TEST(LocalThread, RunsOnlyWhenResumedPausesWhenSuspendedAndFreeingJoinsAnEndlessLoop) {
  turns = 0;
  loopEnded = false;
  ASSERT_TRUE(CreateLocalThread(EndlessLoop, 6));
  EXPECT_FALSE(CreateLocalThread(EndlessLoop, 3)) << "one thread per procedure";
  EXPECT_NE(FindLocalThread(EndlessLoop), nullptr);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(turns, 0) << "created suspended";

  ASSERT_TRUE(ResumeLocalThread(EndlessLoop));
  ASSERT_TRUE(WaitFor([] { return turns > 5; }));
  ASSERT_TRUE(SuspendLocalThread(EndlessLoop));
  // Suspending does not wait for the procedure; the pause lets a turn in progress reach its next
  // LocalThreadSleep before the count is read.
  std::this_thread::sleep_for(10ms);
  int paused = turns;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(turns, paused);
  ResumeLocalThread(EndlessLoop);
  ASSERT_TRUE(WaitFor([&] { return turns > paused; }));

  ASSERT_TRUE(FreeLocalThread(EndlessLoop));
  EXPECT_TRUE(loopEnded) << "the thread has ended when FreeLocalThread returns";
  EXPECT_EQ(FindLocalThread(EndlessLoop), nullptr);
  EXPECT_FALSE(FreeLocalThread(EndlessLoop));
  EXPECT_FALSE(ResumeLocalThread(EndlessLoop));
  EXPECT_FALSE(SuspendLocalThread(EndlessLoop));
}

TEST(LocalThread, FreeingASuspendedThreadEndsItWithoutWaitingForAResume) {
  turns = 0;
  loopEnded = false;
  ASSERT_TRUE(CreateLocalThread(EndlessLoop, 3));
  ResumeLocalThread(EndlessLoop);
  ASSERT_TRUE(WaitFor([] { return turns > 0; }));
  SuspendLocalThread(EndlessLoop);
  // Returns although the thread is suspended, since a stop ends that wait too; the loop then sees
  // false and sets loopEnded.
  ASSERT_TRUE(FreeLocalThread(EndlessLoop));
  EXPECT_TRUE(loopEnded);

  ASSERT_TRUE(CreateLocalThread(Never, 0));
  EXPECT_TRUE(FreeLocalThread(Never));
}

TEST(LocalThread, ProceduresOfTwoThreadsNeverRunAtTheSameTime) {
  inside = overlap = runs = 0;
  ASSERT_TRUE(CreateLocalThread(Exclusive, 3));
  ASSERT_TRUE(CreateLocalThread(Exclusive2, 3));
  ResumeLocalThread(Exclusive);
  ResumeLocalThread(Exclusive2);
  // runs rises after inside falls, so at 2 both procedures have finished their counting.
  ASSERT_TRUE(WaitFor([] { return runs == 2; }));
  EXPECT_EQ(overlap, 0);
  EXPECT_NE(FindLocalThread(Exclusive), nullptr) << "a thread stays registered after its procedure returned";
  FreeAllLocalThreads();
  EXPECT_EQ(FindLocalThread(Exclusive), nullptr);
  EXPECT_EQ(FindLocalThread(Exclusive2), nullptr);
}

}  // namespace

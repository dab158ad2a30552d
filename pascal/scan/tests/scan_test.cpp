// The scan engine driven tick by tick (ScanTickAt) and by its real 1 ms timer. The programs are
// hand-made units whose cycle entry records what it saw: its calls, START_PROG, BT_100, END_PROG.
// Time bases are checked on both builds; program calls in the i386 build.
#include <unistd.h>

#include <atomic>
#include <thread>

#include "pascal/loader/tests/unitkit.h"
#include "pascal/scan/scanengine.h"
#include "pascal/sysunit/syshooks.h"
#include "pascal/sysunit/sysvars.h"
#include "platform/clock.h"
#include "platform/tests/threadstate.h"

namespace {

// A program NAME with the counters NAME_CALLS, NAME_STARTS, NAME_PULSES and NAME_ENDS.
HandUnit Recorder(const std::string& name, int32_t period = 10) {
  HandUnit p;
  p.name = name;
  p.period = period;
  for (const char* c : {"_CALLS", "_STARTS", "_PULSES", "_ENDS"}) p.vars.push_back(Var(name + c, pt::Integer, 4));
  p.cycle = 0;
  p.code.inc(name + "_CALLS");
  p.code.loadByteEax("START_PROG").addEaxTo(name + "_STARTS");
  p.code.loadEax("BT_100").addEaxTo(name + "_PULSES");
  p.code.loadByteEax("END_PROG").addEaxTo(name + "_ENDS").ret();
  return p;
}

[[maybe_unused]] int32_t Count(const std::string& name) { return At<int32_t>(FindRunVar(name)); }

class Scan : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    InitScanEngine();
    UseManualTicks(true);
    StartEngine();
  }
  void TearDown() override {
    StopScanTimer();
    UnitTest::TearDown();
    UseManualTicks(true);
    StartEngine();
  }
  void Load(const HandUnit& unit) {
    Write(unit);
    ASSERT_TRUE(LoadUnit(unit.name + ".KPU")) << LastLoadError;
  }
  // n ticks, one per millisecond from t on.
  void Ticks(uint32_t& t, int n) {
    for (int i = 0; i < n; ++i) ScanTickAt(t++);
  }
};

// First in the file: the tick's clock state starts at 0 in a fresh process.
TEST_F(Scan, TimeBasesFollowTheSystemTickWithCarryAndCap) {
  HandUnit idle;  // scanned, but without a main block
  idle.name = "IDLE";
  idle.code.ret();
  Load(idle);
  struct { uint32_t t; int bt10, bt100; } ticks[] = {
      {0, 0, 0}, {120, 1, 1}, {120, 0, 0}, {220, 1, 1}, {300, 1, 0}, {700, 1, 1}, {701, 1, 0}, {799, 1, 0}, {800, 1, 1},
  };
  for (auto& k : ticks) {
    ScanTickAt(k.t);
    EXPECT_EQ(SysVars.BT_10, k.bt10) << "t=" << k.t;
    EXPECT_EQ(SysVars.BT_100, k.bt100) << "t=" << k.t;
  }
  UnloadUnit("IDLE");
  SysVars.BT_10 = 1;
  ScanTickAt(900);
  EXPECT_EQ(SysVars.BT_10, 1) << "nothing runs: the time bases stay";
}

TEST_F(Scan, TaskBuiltInsAnswerForLoadedUnitsOnly) {
  Load(Recorder("TASK"));
  const SystemHooks& h = CurrentSystemHooks();
  EXPECT_EQ(h.getTask("task"), 0);
  h.runTask("TASK", false);
  EXPECT_EQ(GetTask("TASK"), 1);
  h.setTask("TASK", 25);
  EXPECT_EQ(FindProgram("TASK")->Period, 25);
  EXPECT_EQ(h.getTask("NOSUCH"), 4);
  h.runTask("NOSUCH", false);
  h.callTask("NOSUCH");
  ChangeProgramPeriod("TASK", 7);
  EXPECT_EQ(FindProgram("TASK")->Period, 7);
  EXPECT_TRUE(IsEngineRunning());
}

#if defined(__i386__)

TEST_F(Scan, AUnitIsCalledAtItsPeriodWithStartProgOnItsFirstCall) {
  Load(Recorder("P10"));
  uint32_t t = 5000;
  Ticks(t, 30);
  EXPECT_EQ(Count("P10_CALLS"), 3);
  EXPECT_EQ(Count("P10_STARTS"), 1);
  SetTask("P10", 1);
  Ticks(t, 5);
  EXPECT_EQ(Count("P10_CALLS"), 8);
  EXPECT_EQ(SysVars.START_PROG, 0) << "restored after each call";
}

TEST_F(Scan, AStoppedUnitIsFrozenAndRestartsWithAFirstScan) {
  Load(Recorder("RUN", 2));
  uint32_t t = 6000;
  Ticks(t, 4);
  ASSERT_EQ(Count("RUN_CALLS"), 2);
  RunTask("RUN", false);
  Ticks(t, 1);
  Ticks(t, 10);
  EXPECT_EQ(Count("RUN_CALLS"), 2);
  RunTask("RUN", true);
  Ticks(t, 1);
  EXPECT_EQ(Count("RUN_CALLS"), 2) << "the counter goes on from where it was frozen";
  Ticks(t, 1);
  EXPECT_EQ(Count("RUN_CALLS"), 3);
  EXPECT_EQ(Count("RUN_STARTS"), 2);
}

TEST_F(Scan, ALongPeriodStillSeesEveryPulseOnItsNextCall) {
  Load(Recorder("SLOW", 50));
  uint32_t t = 10000;
  int calls = 0, expected = 0;
  bool pending = false;
  for (int i = 0; i < 1000; ++i) {
    ScanTickAt(t);
    t += 7;  // a coarse system tick: pulses fall between the calls
    if (SysVars.BT_100) pending = true;
    if (Count("SLOW_CALLS") != calls) {
      calls = Count("SLOW_CALLS");
      expected += pending ? 1 : 0;
      pending = false;
    }
  }
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(Count("SLOW_PULSES"), expected);
  EXPECT_GT(expected, 10);
}

TEST_F(Scan, StoppingGivesOneClosingPassAndStartingAFirstScan) {
  Load(Recorder("STOP", 1));
  uint32_t t = 20000;
  Ticks(t, 3);
  ASSERT_TRUE(StopScanTimer());
  EXPECT_FALSE(IsEngineRunning());
  Ticks(t, 1);
  EXPECT_EQ(Count("STOP_ENDS"), 1);
  EXPECT_EQ(Count("STOP_CALLS"), 4);
  Ticks(t, 5);
  EXPECT_EQ(Count("STOP_CALLS"), 4) << "stopped: nothing more is called";
  EXPECT_EQ(SysVars.END_PROG, 0);
  StartEngine();
  Ticks(t, 1);
  EXPECT_EQ(Count("STOP_CALLS"), 5);
  EXPECT_EQ(Count("STOP_STARTS"), 2);
  EXPECT_EQ(Count("STOP_ENDS"), 1);
}

TEST_F(Scan, AProgramThatFaultsIsStoppedAndTheOthersRunOn) {
  Load(Recorder("GOOD", 1));
  HandUnit bad;
  bad.name = "FAULTY";
  bad.period = 1;
  bad.cycle = 0;
  bad.code.b({0x31, 0xC9, 0xB8, 1, 0, 0, 0, 0x99, 0xF7, 0xF9}).ret();  // XOR ECX,ECX; MOV EAX,1; CDQ; IDIV ECX
  Load(bad);
  uint32_t t = 30000;
  Ticks(t, 5);
  EXPECT_EQ(Count("GOOD_CALLS"), 5);
  EXPECT_EQ(GetTask("FAULTY"), 1);
  EXPECT_EQ(TakeRunError().rfind("FAULTY: Division by zero", 0), 0u);
  EXPECT_EQ(TakeRunError(), "");
}

TEST_F(Scan, CallTaskRunsAUnitAtOnceWithoutTouchingTheFlags) {
  Load(Recorder("CALLED"));
  SysVars.START_PROG = 0;
  CurrentSystemHooks().callTask("called");
  EXPECT_EQ(Count("CALLED_CALLS"), 1);
  EXPECT_EQ(Count("CALLED_STARTS"), 0);
  EXPECT_EQ(FindProgram("CALLED")->FirstPass, 1);
}

TEST_F(Scan, TheRealTimerCallsUnitsEveryPeriod) {
  // The engine is started: the timer starts as the unit is recorded, at some moment of the load. The
  // calls are at most those of the time from before the load, at least a share of those after it.
  const uint32_t beforeLoad = platform::monotonicMs();
  UseManualTicks(false);
  Load(Recorder("TIMED", 5));
  const uint32_t loaded = platform::monotonicMs();
  StartEngine();
  ASSERT_TRUE(ScanTimerRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(SuspendEngine());
  const uint32_t end = platform::monotonicMs();
  const int32_t calls = Count("TIMED_CALLS");
  EXPECT_LE(calls, int32_t((end - beforeLoad) / 5 + 1)) << end - beforeLoad << " ms with the load";
  EXPECT_GE(calls, int32_t((end - loaded) / 5 / 4)) << end - loaded << " ms after the load; a late timer skips ticks";
  EXPECT_EQ(Count("TIMED_STARTS"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Count("TIMED_CALLS"), calls) << "suspended: the timer runs, nothing is called";
  StartEngine();
  ASSERT_TRUE(StopScanTimer());
  EXPECT_FALSE(ScanTimerRunning());
}

void SetGo(int32_t go) { std::memcpy(FindRunVar("GO")->Address, &go, 4); }

// A program that, while GO is 0, spins until it is set, with SPINNING set while it does. Once GO is
// set its later calls return at once and leave SPINNING alone.
HandUnit Spinner() {
  HandUnit stuck;
  stuck.name = "STUCK";
  stuck.period = 1;
  stuck.vars = {Var("GO", pt::Integer, 4), Var("SPINNING", pt::Integer, 4)};
  stuck.cycle = 0;
  stuck.code.b({0x83, 0x3D}).ref("GO").b({0x00, 0x75, 0});  // CMP dword [GO],0; JNE done
  const int32_t skip = stuck.code.pos();
  stuck.code.movImm("SPINNING", 1);
  const int32_t loop = stuck.code.pos();
  stuck.code.b({0x83, 0x3D}).ref("GO").b({0x00, 0x74, uint8_t(loop - (stuck.code.pos() + 3))});  // JE loop
  stuck.code.movImm("SPINNING", 0);
  stuck.code.code[skip - 1] = uint8_t(stuck.code.pos() - skip);
  stuck.code.ret();
  return stuck;
}

// The question is asked while a tick spins; the tick is let go only once the asking thread sleeps in
// its wait. The wait gives up on a tick older than BusyWaitLimitMs, and the spinning tick begins once
// GO is cleared: an answer within half that time came once the tick had finished. A later one (the
// asker was kept from running that long) proves nothing, and the question is asked again during a
// fresh tick.
TEST_F(Scan, IsEngineRunningAnswersOnceTheRunningTickHasFinished) {
  UseManualTicks(false);
  Load(Spinner());
  StartEngine();
  SetGo(1);
  while (Count("SPINNING") != 0) std::this_thread::yield();
  const pid_t asker = gettid();
  bool answeredInTime = false;
  for (int attempt = 0; attempt < 10 && !answeredInTime; ++attempt) {
    std::atomic<bool> asking{false};
    std::thread release([&] {
      while (!asking || ThreadState(getpid(), asker) != 'S') std::this_thread::yield();
      SetGo(1);
    });
    const uint32_t spun = platform::monotonicMs();
    SetGo(0);
    while (Count("SPINNING") == 0) std::this_thread::yield();
    asking = true;
    EXPECT_TRUE(IsEngineRunning());
    answeredInTime = platform::monotonicMs() - spun < BusyWaitLimitMs / 2;
    if (answeredInTime) {
      EXPECT_EQ(Count("SPINNING"), 0) << "answered while the tick was still running";
    }
    release.join();
    while (Count("SPINNING") != 0) std::this_thread::yield();
  }
  EXPECT_TRUE(answeredInTime) << "the asker was never let run in time";
  ASSERT_TRUE(StopScanTimer());
}

TEST_F(Scan, WaitsForAStuckTickAreBounded) {
  UseManualTicks(false);
  HandUnit stuck = Spinner();
  uint32_t start = platform::monotonicMs();  // before any tick can call the program
  Load(stuck);
  StartEngine();
  while (Count("SPINNING") == 0) std::this_thread::yield();
  EXPECT_FALSE(SuspendEngine());
  EXPECT_GE(platform::monotonicMs() - start, BusyWaitLimitMs);
  // Each later wait gives up after a short grace; one that waited for the limit anew would take it whole.
  const std::pair<const char*, bool (*)()> later[] = {
      {"SuspendEngine", SuspendEngine}, {"StopScanTimer", StopScanTimer}, {"IsEngineRunning", IsEngineRunning}};
  for (const auto& [name, wait] : later) {
    const uint32_t again = platform::monotonicMs();
    EXPECT_FALSE(wait()) << name;
    EXPECT_LT(platform::monotonicMs() - again, BusyWaitLimitMs) << name << ": a stuck tick is not waited for again";
  }
  StartEngine();
  HandUnit other = Recorder("LATE");
  Write(other);
  StartEngine();
  EXPECT_FALSE(LoadUnit("LATE.KPU"));
  EXPECT_EQ(LastLoadError, "Scan Engine Busy LATE");
  EXPECT_FALSE(EnginePaused()) << "a failed suspension does not leave the engine paused";
  ChangeProgramPeriod("STUCK", 5);
  EXPECT_EQ(FindProgram("STUCK")->Period, 1);
  EXPECT_FALSE(EnginePaused()) << "nor does a period change that could not wait for the tick";
  SetGo(1);
  while (Count("SPINNING") != 0) std::this_thread::yield();
  EXPECT_TRUE(SuspendEngine());
  StartEngine();
}

#endif

}  // namespace

// End to end across two processes: an i386 run-time (scanhost) loads programs linked against
// MVARGLOB and scans them on its 1 ms timer, while this process -- an x86-64 program like the
// environment, with its own loader instance for MVARGLOB -- reads and writes their global variables
// by name through KALVEROPLC32.
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "pascal/loader/tests/unitkit.h"
#include "pascal/scan/tests/compiledkit.h"
#include "platform/process.h"
#include "platform/tests/waitfor.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;

// Reads counter over about a second: its increase and the milliseconds that passed.
std::pair<int32_t, int32_t> Increase(const char* counter) {
  auto start = std::chrono::steady_clock::now();
  int32_t first = GetVarLong(counter);
  std::this_thread::sleep_for(1s);
  int32_t last = GetVarLong(counter);
  return {last - first, int32_t((std::chrono::steady_clock::now() - start) / 1ms)};
}

// A counter of a program of that period advanced at its rate: never faster, and not much slower
// (a late timer skips ticks).
void ExpectRate(const char* counter, int32_t periodMs) {
  auto [increase, ms] = Increase(counter);
  EXPECT_LE(increase, ms / periodMs + 1) << counter << " over " << ms << " ms";
  EXPECT_GE(increase, ms / periodMs / 2) << counter << " over " << ms << " ms";
}

HandUnit Globals() {
  HandUnit g;
  g.name = "MVARGLOB";
  g.library = true;
  g.vars = {Var("TICKS", pt::Integer, 4), Var("STARTED", pt::Boolean, 1), Var("ENDS", pt::Integer, 4),
            Var("INPUT", pt::Integer, 4), Var("OUTPUT", pt::Integer, 4), Var("FAST", pt::Integer, 4)};
  return g;
}

// Every 10 ms: TICKS + 1; STARTED on the first scan; OUTPUT := 2 * INPUT; ENDS + 1 in the closing pass.
HandUnit Counter() {
  HandUnit p;
  p.name = "COUNTER";
  p.uses = {"MVARGLOB"};
  p.cycle = 0;
  p.code.inc("TICKS");
  p.code.loadByteEax("START_PROG").b({0x08, 0x05}).ref("STARTED");  // OR byte [STARTED],AL
  p.code.loadEax("INPUT").b({0x01, 0xC0}).storeEax("OUTPUT");        // ADD EAX,EAX
  p.code.loadByteEax("END_PROG").addEaxTo("ENDS").ret();
  return p;
}

// Every millisecond: FAST + 1.
HandUnit Fast() {
  HandUnit p;
  p.name = "FAST";
  p.uses = {"MVARGLOB"};
  p.period = 1;
  p.cycle = 0;
  p.code.inc("FAST").ret();
  return p;
}

class EndToEnd : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_EQ(access(KPLC_SCANHOST, X_OK), 0) << "the i386 scan host is not built: " << KPLC_SCANHOST;
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    if (host_ > 0) platform::stopProcess(host_);
    std::filesystem::current_path("/");
    UnitTest::TearDown();
  }

  // The environment's side before it starts a run-time: the image cleared, MVARGLOB placed with its
  // initial values, the variables by name ready.
  void StartHost(const std::vector<std::string>& units) {
    ClearSharedVars();
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
    InitVarKpu();
    std::vector<std::string> args{folder_.string()};
    args.insert(args.end(), units.begin(), units.end());
    host_ = platform::spawnProgram32(KPLC_SCANHOST, args);
    ASSERT_GT(host_, 0);
  }

  pid_t host_ = -1;
};

TEST_F(EndToEnd, ASecondProcessWatchesAndDrivesHandMadePrograms) {
  Write(Globals());
  Write(Counter());
  Write(Fast());
  StartHost({"COUNTER.KPU", "FAST.KPU"});
  ASSERT_TRUE(WaitFor([] { return GetVarBool("STARTED"); })) << "the first scan sets STARTED";
  ExpectRate("TICKS", 10);
  ExpectRate("FAST", 1);
  EXPECT_EQ(GetVarText("ENDS"), "0");

  SetVarText("INPUT", "21");
  EXPECT_TRUE(WaitFor([] { return GetVarText("OUTPUT") == "42"; }));

  ASSERT_TRUE(platform::stopProcess(host_));
  host_ = -1;
  // The closing pass at unload, and one more when a tick started while the engine stopped.
  EXPECT_GE(GetVarLong("ENDS"), 1) << "END_PROG seen on stop";
  EXPECT_LE(GetVarLong("ENDS"), 2);
  int32_t last = GetVarLong("TICKS");
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(GetVarLong("TICKS"), last);
}

TEST_F(EndToEnd, ASecondProcessWatchesAndDrivesCompiledPrograms) {
  CopyPlcSources(folder_);
  for (const char* s : {"MVarglob.pas", "Lib.pas", "Counter.pas", "Fast.pas"}) CompilePlc(folder_, s);
  ASSERT_TRUE(WriteKpuPeriod((folder_ / "FAST.KPU").string(), 1, 0));
  StartHost({"COUNTER.KPU", "FAST.KPU"});
  ASSERT_TRUE(WaitFor([] { return GetVarText("STARTED") == "True"; }));
  EXPECT_EQ(GetVarText("MODE"), "auto");
  EXPECT_EQ(GetVarText("LEVEL"), "1.5");
  ExpectRate("TICKS", 10);
  ExpectRate("FAST", 1);

  SetVarText("INPUT", "-17");
  EXPECT_TRUE(WaitFor([] { return GetVarText("OUTPUT") == "-34"; })) << "through LIB's Twice";
  SetVarText("MODE", "manual");
  EXPECT_EQ(GetVarString("MODE"), "manual");

  ASSERT_TRUE(platform::stopProcess(host_));
  host_ = -1;
  EXPECT_GE(GetVarLong("ENDS"), 1);
  EXPECT_LE(GetVarLong("ENDS"), 2);
}

}  // namespace

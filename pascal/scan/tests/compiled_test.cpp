// Programs of the dialect, compiled by the compiler, loaded, linked against MVARGLOB and each other,
// and scanned: by the real 1 ms timer, and tick by tick where the order of calls matters.
#include <fstream>
#include <thread>

#include "pascal/loader/tests/unitkit.h"
#include "pascal/machine/unitcall.h"
#include "pascal/scan/scanengine.h"
#include "pascal/scan/tests/compiledkit.h"
#include "pascal/sysunit/sysvars.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;

// Both helpers go by variable name, so the unit that declares it must be loaded. They treat it as
// a four-byte integer.
int32_t Value(const char* name) { return At<int32_t>(FindRunVar(name)); }
void SetValue(const char* name, int32_t v) { std::memcpy(FindRunVar(name)->Address, &v, 4); }

class Compiled : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    InitScanEngine();
    CopyPlcSources(folder_);
    for (const char* s : {"MVarglob.pas", "Lib.pas", "Counter.pas", "Fast.pas", "Master.pas", "Slave.pas", "ByName.pas"})
      CompilePlc(folder_, s);
  }
  void TearDown() override {
    StopScanTimer();
    UnitTest::TearDown();
    // Manual ticks must be on before StartEngine, which would otherwise start the real timer
    // again. This way the next test finds the engine started but without a timer.
    UseManualTicks(true);
    StartEngine();
  }
};

TEST_F(Compiled, ProgramsRunOnTheRealTimerAtTheirPeriods) {
  ASSERT_TRUE(WriteKpuPeriod((folder_ / "FAST.KPU").string(), 1, 0));
  UseManualTicks(false);
  // With RunFlag cleared, the loader's request for a timer does nothing, so no tick runs until
  // StartEngine below and INPUT is set before the first scan.
  StopScanTimer();  // as the run-time starts: stopped while it loads
  ASSERT_TRUE(LoadUnit("Counter.kpu")) << LastLoadError;
  ASSERT_TRUE(LoadUnit("FAST.KPU")) << LastLoadError;
  EXPECT_EQ(FindProgram("FAST")->Period, 1);
  EXPECT_EQ(FindProgram("COUNTER")->Period, 10);
  EXPECT_EQ(At<long double>(FindRunVar("LEVEL")), 1.5L);
  SetValue("INPUT", 21);
  auto start = std::chrono::steady_clock::now();
  StartEngine();
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(StopScanTimer());
  auto elapsed = int32_t((std::chrono::steady_clock::now() - start) / 1ms);
  // The bounds are loose because a late timer loses ticks. For 500 ms COUNTER, at a period of 10,
  // may scan 12 to 51 times and FAST, at 1, 125 to 501 times.
  EXPECT_LE(Value("TICKS"), elapsed / 10 + 1) << elapsed << " ms";
  EXPECT_GE(Value("TICKS"), elapsed / 10 / 4) << elapsed << " ms, a late timer skips ticks";
  EXPECT_LE(Value("FAST"), elapsed + 1);
  EXPECT_GE(Value("FAST"), elapsed / 4);
  EXPECT_TRUE(At<bool>(FindRunVar("STARTED")));
  EXPECT_EQ(Value("OUTPUT"), 42);
  EXPECT_EQ(Value("CALLS"), Value("TICKS")) << "LIB's function runs once per scan of COUNTER";
  // A tick that started while the engine stopped may have given COUNTER a closing pass already.
  int32_t endsAtStop = Value("ENDS");
  EXPECT_LE(endsAtStop, 1);
  // The address is taken while the name can still be looked up; after UnloadAll only the memory
  // itself is read.
  const uint8_t* ends = FindRunVar("ENDS")->Address;
  UnloadAll();
  EXPECT_EQ(Peek<int32_t>(ends), endsAtStop + 1) << "the closing pass at unload, in the image that outlives MVARGLOB";
  EXPECT_EQ(TakeRunError(), "");
}

TEST_F(Compiled, TaskBuiltInsLetOneProgramDriveAnother) {
  UseManualTicks(true);
  StartEngine();
  ASSERT_TRUE(LoadUnit("SLAVE.KPU"));
  ASSERT_TRUE(LoadUnit("MASTER.KPU"));
  uint32_t t = 1000;
  // CallTask does not look at State, so SLAVE still runs when MASTER calls it after stopping it: 1
  // scan of its own and 3 calls make 4.
  for (int i = 0; i < 30; ++i) ScanTickAt(t++);
  EXPECT_EQ(GetTask("SLAVE"), 1) << "MASTER stopped it on its first scan";
  EXPECT_EQ(Value("SLAVESTATE"), 1);
  EXPECT_EQ(Value("SLAVERUNS"), 4) << "one scan of its own, then only MASTER's CALLTASK, three times";
}

TEST_F(Compiled, ARecompiledUnitUnloadsItsUsersAndTheSameStampIsLeftAlone) {
  UseManualTicks(true);
  StartEngine();
  ASSERT_TRUE(LoadUnit("COUNTER.KPU"));
  // The record's address serves as its identity: the same pointer after the second LoadUnit means
  // the unit was not replaced.
  TProgRun* lib = FindProgram("LIB");
  ASSERT_TRUE(LoadUnit("LIB.KPU"));
  EXPECT_EQ(FindProgram("LIB"), lib) << "same stamp: nothing reloaded";
  EXPECT_NE(FindProgram("COUNTER"), nullptr);

  std::this_thread::sleep_for(20ms);  // a later compile time
  std::ofstream(folder_ / "Lib.pas", std::ios::app) << "\n";
  CompilePlc(folder_, "Lib.pas");
  ASSERT_TRUE(LoadUnit("LIB.KPU")) << LastLoadError;
  EXPECT_EQ(FindProgram("COUNTER"), nullptr) << "unloaded as LIB's user";
  EXPECT_EQ(Value("ENDS"), 1) << "with its closing pass";
  EXPECT_EQ(ReadKpuStamp("LIB"), FindProgram("LIB")->Stamp);
  ASSERT_TRUE(LoadUnit("COUNTER.KPU")) << LastLoadError;
  SetValue("INPUT", 5);
  uint32_t t = 2000;
  // Ten ticks make one full period of COUNTER, enough for the scan that doubles INPUT from 5 to
  // 10.
  for (int i = 0; i < 10; ++i) ScanTickAt(t++);
  EXPECT_EQ(Value("OUTPUT"), 10);
}

TEST_F(Compiled, ProgramsReachGlobalVariablesByName) {
  std::filesystem::current_path(folder_);
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU"));
  InitVarKpu();
  ASSERT_TRUE(LoadUnit("BYNAME.KPU")) << LastLoadError;
  SetValue("INPUT", 1234);
  std::string error;
  // The entry is called directly, without a tick, so the result depends on no period and a fault
  // comes back in error for the message.
  ASSERT_TRUE(CallUnitEntry(FindProgram("BYNAME")->CycleEntry, error)) << error;
  EXPECT_EQ(GetVarString("MODE"), "remote");
  EXPECT_EQ(Value("SLAVESTATE"), 5);
  EXPECT_EQ(Value("TICKS"), 1234);
  // The working directory belongs to the whole process, so it is moved out of this test's folder
  // before the next test runs.
  std::filesystem::current_path("/");
}

}  // namespace

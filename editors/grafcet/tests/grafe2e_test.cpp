// End to end: a three-step cycle is generated and compiled here, loaded and scanned by the i386
// run-time in a second process, and moved from step to step by its transition variables, written and
// watched through KALVEROPLC32 as the environment does.
#include <chrono>
#include <thread>

#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/tests/grafcettesting.h"
#include "pascal/compiler/compiler.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/tests/scanhostkit.h"
#include "platform/tests/isolated.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;

// Steers a chart in the scan process through variables alone: the test writes a transition
// variable by name, then polls with WaitFor until the step flags and outputs show the move. SetUp
// leaves compiled MVarGlob and SysPLC units in the folder for the chart, and the test loads
// MVARGLOB on this side before it starts the scan host. The scan runs at its own pace, so each
// wait must succeed before the next variable is written.
class GrafcetEndToEnd : public GrafcetTest {
 protected:
  void SetUp() override {
    GrafcetTest::SetUp();
    ASSERT_TRUE(ScanHost::Built()) << "the i386 scan host is not built: " << KPLC_SCANHOST;
    WriteBytes(folder / "MVarGlob.pas",
               "Unit MVarglob;\r\nInterface\r\nVar\r\n  GoButton : Boolean;\r\n  NextButton : Boolean;\r\n"
               "  BackButton : Boolean;\r\n  Lamp : Boolean;\r\n  Motor : Boolean;\r\n  Cycles : Integer;\r\n"
               "Implementation\r\n");
    fs::copy_file(fs::path(LIBRARY_UNITS) / "SysPLC.pas", folder / "SysPLC.pas");
    for (const char* unit : {"MVarGlob.pas", "SysPLC.pas"}) {
      Compiler compiler;
      ASSERT_TRUE(compiler.CompileFile(Path(unit))) << unit << ": " << compiler.errorText;
      ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    }
    fs::current_path(folder);
  }
  void TearDown() override {
    // The scan process ends before this side unloads MVARGLOB. Googletest also runs this after a
    // failed assertion in SetUp, when no host was started.
    scanHost_.Stop();
    UnloadAll();  // the environment's MVARGLOB
    fs::current_path("/");
    GrafcetTest::TearDown();
  }

  ScanHost scanHost_;
};

TEST_F(GrafcetEndToEnd, TransitionVariablesMoveTheActiveStep) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep, "Lamp:=True;\r\nMotor:=False;");
  Put(g, 1, 0, gkTransition, "GoButton");
  Put(g, 2, 0, gkStep, "Lamp:=False;\r\nMotor:=True;");
  Put(g, 3, 0, gkTransition, "NextButton");
  Put(g, 4, 0, gkStep, "Motor:=False;\r\nIf Start_Step Then Cycles:=Cycles+1;");
  Put(g, 5, 0, gkTransition, "BackButton");
  ASSERT_EQ(Put(g, 6, 0, gkJump)->Text, "0");
  g.FileName = Path("Cycle.Gr7");
  ASSERT_TRUE(CompileGrafcet(g, false)) << (host.informations.empty() ? "" : host.informations[0]);

  // The environment's side: the image cleared, MVARGLOB placed, the variables by name ready.
  InitLoader(BuiltinProgram::Kalbench);
  ClearSharedVars();
  InitValuesFlag = true;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  InitVarKpu();
  ASSERT_TRUE(scanHost_.Start(folder.string(), {"CYCLE.KPU"}));

  auto active = [](int step) { return GetVarText("CYCLE[" + std::to_string(step) + "]") == "True"; };
  // Exactly one of the three steps is active: only(1) needs CYCLE[1] True and both CYCLE[0] and
  // CYCLE[2] not True.
  auto only = [&](int step) { return active(step) && active(0) == (step == 0) && active(1) == (step == 1) && active(2) == (step == 2); };
  ASSERT_TRUE(WaitFor([&] { return only(0) && GetVarText("LAMP") == "True"; })) << "the initial step on the first scans";

  SetVarText("GOBUTTON", "True");
  ASSERT_TRUE(WaitFor([&] { return only(1) && GetVarText("MOTOR") == "True"; }));
  // Reset now, or the chart would leave step 0 again as soon as the last jump returns to it.
  SetVarText("GOBUTTON", "False");
  // No wait is needed: step 1 writes Lamp before Motor, and Motor was already seen True.
  EXPECT_EQ(GetVarText("LAMP"), "False");
  // The step's time counts in 100 ms ticks while it is active.
  ASSERT_TRUE(WaitFor([] { return GetVarLong("TCYCLE[1]") >= 3; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(only(1)) << "no transition holds: the step stays";

  SetVarText("NEXTBUTTON", "True");
  ASSERT_TRUE(WaitFor([&] { return only(2); }));
  SetVarText("NEXTBUTTON", "False");
  // Start_Step limits the count to one per activation; without it Cycles would grow on each scan
  // while step 2 is active, and the final check for 1 would fail.
  ASSERT_TRUE(WaitFor([] { return GetVarLong("CYCLES") == 1; })) << "the step's first scan";
  EXPECT_EQ(GetVarText("MOTOR"), "False");

  SetVarText("BACKBUTTON", "True");
  ASSERT_TRUE(WaitFor([&] { return only(0) && GetVarText("LAMP") == "True"; })) << "the jump back to the initial step";
  SetVarText("BACKBUTTON", "False");
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(only(0));
  EXPECT_EQ(GetVarLong("CYCLES"), 1);
}

}  // namespace

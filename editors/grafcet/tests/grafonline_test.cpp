// The online display end to end: a grafcet compiled from the view's grid runs in the real run-time
// program, started through its launcher in the test's project; the view's step boxes turn orange as
// the running program moves from step to step, and the view's step commands change the program.
#include <QApplication>
#include <fstream>
#include <QImage>
#include <gtest/gtest.h>

#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/graflive.h"
#include "editors/grafcet/view/grafcetview.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/projectfolder.h"

namespace {

namespace fs = std::filesystem;
using grafcet::Cellule;

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class GrafcetOnline : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    char templ[] = "/tmp/kplc_grafonline_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    ProjectFolder = folder.string();
    WriteText(folder / "MVarGlob.pas",
              "Unit MVarglob;\r\nInterface\r\nVar\r\n  GoButton : Boolean;\r\n  Lamp : Boolean;\r\n"
              "  Motor : Boolean;\r\nImplementation\r\n");
    fs::copy_file(fs::path(LIBRARY_UNITS) / "SysPLC.pas", folder / "SysPLC.pas");
    for (const char* unit : {"MVarGlob.pas", "SysPLC.pas"}) {
      Compiler compiler;
      ASSERT_TRUE(compiler.CompileFile((folder / unit).string())) << unit << ": " << compiler.errorText;
      ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    }
    fs::current_path(folder);
  }
  void TearDown() override {
    if (cyclor > 0) platform::stopProcess(cyclor);
    UnloadAll();
    fs::current_path("/");
    fs::remove_all(folder);
  }

  // The initial step lights the lamp, GoButton moves to the motor's step; the third step, reached
  // only when forced, stops the motor.
  void BuildChart(TCadreGraf& g) {
    g.NewGrafcet();
    auto put = [&](int row, uint8_t kind, const std::string& text) {
      Cellule* c = g.CellAt(row, 0);
      ASSERT_TRUE(g.PlaceCell(kind, c, false));
      if (!text.empty()) c->Text = c->Hint = text;
    };
    put(0, gkInitialStep, "Lamp:=True;\r\nMotor:=False;");
    put(1, gkTransition, "GoButton");
    put(2, gkStep, "Lamp:=False;\r\nMotor:=True;");
    put(3, gkTransition, "False");
    put(4, gkStep, "Motor:=False;");
    put(5, gkTransition, "False");
    put(6, gkJump, "");
    g.FileName = (folder / "Cycle.Gr7").string();
  }

  fs::path folder;
  pid_t cyclor = -1;
};

TEST_F(GrafcetOnline, OrangeStepsFollowTheRunningProgramAndStepCommandsChangeIt) {
  // The environment's side, as from its start: the loader with the shared image, and the link.
  InitLoader(BuiltinProgram::Kalbench);
  ClearSharedVars();
  InitValuesFlag = true;
  ASSERT_TRUE(InitRuntimeLink());

  GrafcetView view;
  view.resize(500, 300);
  TCadreGraf& g = view.Grid();
  ASSERT_NO_FATAL_FAILURE(BuildChart(g));
  // The compile declares the step arrays in MVARGLOB and places the new globals in the shared image.
  ASSERT_TRUE(CompileGrafcet(g, false));
  ASSERT_TRUE(FindProgram(GlobalVarUnit)) << LastLoadError;
  WriteText(folder / "Prog.plc", "Cycle\n");
  cyclor = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor, 0);
  ASSERT_TRUE(WaitFor(RuntimeConnected));

  view.show();
  g.ScrollTo(0, 0);
  g.SetOnlineMode(true);
  ASSERT_TRUE(g.Online);
  Cellule* initial = g.CellAt(0, 0);
  Cellule* motor = g.CellAt(2, 0);
  Cellule* counting = g.CellAt(4, 0);
  // A step box's fill, inside the initial step's inner square too.
  auto fill = [&](const Cellule* c) {
    GrafRect r = g.ClientRect(*c);
    return view.grab().toImage().pixelColor(r.Left + 6, r.Top + 6);
  };
  auto shown = [&](const Cellule* c, bool active) {
    QApplication::processEvents();  // the view's timer reads the steps
    return c->LiveActive == active && fill(c) == (active ? QColor(255, 128, 0) : QColor(0xC0, 0xC0, 0xC0));
  };
  // The first scan marks the initial step active and the next one runs its action, and any step is
  // marked before its action runs within a scan: the view may show a step before its outputs are set.
  ASSERT_TRUE(WaitFor([&] { return shown(initial, true) && shown(motor, false) && GetLoadedBool("LAMP"); }))
      << "the initial step on the first scans";

  SetLoadedBool("GOBUTTON", true);
  ASSERT_TRUE(WaitFor([&] { return shown(motor, true) && shown(initial, false) && GetLoadedBool("MOTOR"); }));
  SetLoadedBool("GOBUTTON", false);

  // Forcing the third step: the program runs it and resets the step above.
  ToggleStepLive(counting);
  EXPECT_TRUE(counting->LiveActive);
  ASSERT_TRUE(WaitFor([&] { return shown(counting, true) && shown(motor, false); }));
  ASSERT_TRUE(WaitFor([] { return !GetLoadedBool("MOTOR"); }));
  ToggleStepLive(counting);
  ASSERT_TRUE(WaitFor([&] { return shown(counting, false); })) << "a step forced off stays off";

  // Back to the chart's start.
  ResetGrafcetSteps(g);
  ASSERT_TRUE(WaitFor([&] { return shown(initial, true) && shown(motor, false) && GetLoadedBool("LAMP"); }));
  EXPECT_FALSE(GetLoadedBool("CYCLE[2]"));

  g.SetOnlineMode(false);
  EXPECT_EQ(fill(initial), QColor(0xC0, 0xC0, 0xC0)) << "offline, no step is orange";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

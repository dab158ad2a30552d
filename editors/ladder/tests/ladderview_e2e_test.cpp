// The online view end to end: a ladder compiled here and scanned by the real run-time program, its
// inputs changed in the shared image, the highlights of the view following them, and a contact's
// variable forced from the view changing what the running program does.
#include <QImage>
#include <unistd.h>

#include "editors/ladder/tests/ladderviewtesting.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

class LadderViewOnline : public LadderViewTest {
 protected:
  void SetUp() override {
    LadderViewTest::SetUp();
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    WriteBytes(folder / "MVARGLOB.pas",
               "Unit MVARGLOB;\r\nInterface\r\nVar\r\n  A, B, Y, Run, Lamp : Boolean;\r\n  Scans : Integer;\r\n"
               "Implementation\r\n");
    fs::copy_file(fs::path(LIBRARY_UNITS) / "SysPLC.pas", folder / "SysPLC.pas");
    for (const char* unit : {"MVARGLOB.pas", "SysPLC.pas"}) {
      Compiler compiler;
      ASSERT_TRUE(compiler.CompileFile(Path(unit))) << unit << ": " << compiler.errorText;
      ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    }
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    UnloadAll();
    fs::current_path("/");
    LadderViewTest::TearDown();
  }

  // Compiles the grid as <name>.Lad, starts the run-time on it in the project folder and loads the
  // global variables into this process's loader keeping the running values, as the environment does.
  void Run(const std::string& name) {
    g().FileName = Path(name + ".Lad");
    ASSERT_TRUE(g().CompileLadder(false));
    WriteBytes(folder / "Prog.plc", name + "\n");
    fs::current_path(folder);
    ASSERT_TRUE(InitRuntimeLink());
    cyclor_ = platform::spawnProcess({KPLC_CYCLOR});
    ASSERT_GT(cyclor_, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected)) << "the run-time answers";
    InitLoader(BuiltinProgram::Kalbench);
    InitValuesFlag = false;
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
    ASSERT_TRUE(WaitFor([] { return Scans() >= 2; })) << "the ladder is scanned";
  }
  static int Scans() {
    std::string text;
    return GetLoadedVarText("Scans", text) && !text.empty() ? std::stoi(text) : -1;
  }
  // Returns after a whole scan that started after the call.
  void Settle() {
    int scans = Scans();
    ASSERT_TRUE(WaitFor([&] { return Scans() >= scans + 2; }));
  }
  // The view refreshed: the colour of a point inside the live highlight of the cell.
  QColor Highlight(const Cellule* c) {
    view->SetOnlineMode(true);
    QImage image = Shot();
    return image.pixelColor(view->ClientRect(c).topLeft() + QPoint(c->Width - 3, c->Height / 2 - 2));
  }

  pid_t cyclor_ = 0;
};

TEST_F(LadderViewOnline, HighlightsFollowTheRunningProgramAndAForcedContactDrivesIt) {
  int row = Row();
  Cellule* a = Put(g(), row, 0, lk::OpenContact, "A");
  Cellule* b = Put(g(), row, 1, lk::ClosedContact, "B");
  Put(g(), row, 2, lk::Coil, "Y");
  Cellule* y = g().CellAt(row, g().CoilColumnIndex());
  g().NewSegment();
  row = g().RowOf(g().Current);
  Cellule* run = Put(g(), row, 0, lk::OpenContact, "Run");
  Put(g(), row, 1, lk::Coil, "Lamp");
  g().NewSegment();
  Cellule* box = Put(g(), g().RowOf(g().Current), 0, lk::ProgramBox);
  ASSERT_TRUE(g().SetProgramText(box, "Scans:=Scans+1;"));
  ASSERT_NO_FATAL_FAILURE(Run("Live"));

  const QColor lit(0xC0, 0xC0, 0xC0), dark(Qt::white);
  view->SetOnlineMode(true);
  for (auto [inA, inB] : std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, false}}) {
    SetLoadedBool("A", inA);
    SetLoadedBool("B", inB);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Highlight(a), inA ? lit : dark) << "A " << inA;
    EXPECT_EQ(Highlight(b), inB ? dark : lit) << "B " << inB;
    EXPECT_EQ(Highlight(y), inA && !inB ? lit : dark) << "A " << inA << " B " << inB;
  }

  // Forcing the contact's variable from the view: the running program switches the lamp.
  EXPECT_FALSE(GetLoadedBool("Lamp"));
  g().SetCurrent(run);
  view->ToggleLiveValue();
  EXPECT_TRUE(GetLoadedBool("Run"));
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_TRUE(GetLoadedBool("Lamp"));
  view->ToggleLiveValue();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_FALSE(GetLoadedBool("Lamp"));
  // A closed contact inverts its variable too.
  g().SetCurrent(b);
  SetLoadedBool("B", false);
  view->SetOnlineMode(true);
  view->ToggleLiveValue();
  EXPECT_TRUE(GetLoadedBool("B"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The grafcet editor windows in an MDI frame: the timed backup, the save question on quitting and on
// closing, the popup's paste and the reset of the steps in the running program.
#include <QMenu>

#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/graffile.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/grafcet/window/grafcetwindow.h"
#include "editors/gridwindow/gridwindow.h"
#include "editors/gridwindow/tests/gridwindowkit.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/waitfor.h"
#include "tools/shared/mpopup.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

using grafcet::Cellule;

class GrafcetWindowTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    ASSERT_TRUE(InitGrafcetWindows());
    Run();
  }
  void TearDown() override {
    if (cyclor > 0) platform::stopProcess(cyclor);
    UnloadAll();
    FreeGrafcetWindows();
    GridWindowTest::TearDown();
  }

  TCadreGraf& Grid(int slot) { return GrafcetGrids[slot - 1]->Grid(); }

  // Initial step 1, a transition that never fires, step 2, a transition that never fires.
  static void Chart(TCadreGraf& g) {
    g.NewGrafcet();
    const std::pair<uint8_t, const char*> cells[] = {
        {gkInitialStep, ""}, {gkTransition, "False"}, {gkStep, ""}, {gkTransition, "False"}, {gkJump, ""}};
    for (int row = 0; row < 5; ++row) {
      Cellule* c = g.CellAt(row, 0);
      ASSERT_TRUE(g.PlaceCell(cells[row].first, c, false)) << row;
      if (*cells[row].second) c->Text = c->Hint = cells[row].second;
    }
  }

  // The chart saved as name, loaded into the slot's window as the main window opens it, then changed.
  HmiForm* OpenModified(int slot, const std::string& name) {
    std::string path = project + "/" + name;
    {
      TCadreGraf saved;
      Chart(saved);
      saved.FileName = path;
      EXPECT_TRUE(SaveGrafcet(saved, path));
    }
    HmiForm* form = Show("GRAF" + std::to_string(slot));
    EXPECT_TRUE(LoadGrafcet(Grid(slot), path));
    EXPECT_TRUE(Grid(slot).PlaceCell(gkStep, Grid(slot).CellAt(0, 2), true));
    EXPECT_TRUE(Grid(slot).Modified);
    return form;
  }

  pid_t cyclor = -1;
};

TEST_F(GrafcetWindowTest, BackupAfterFiveMinutesLeavesTheGrafcetAlone) {
  HmiForm* form = OpenModified(1, "Cuve.Gr7");
  EXPECT_EQ(CurrentGrafcet, GrafcetGrids[0]);
  EXPECT_TRUE(GrafcetWindowActive);
  std::string original = Read(project + "/Cuve.Gr7");
  clock.now += BackupTimer::IntervalMs;
  Steps(1);
  TCadreGraf reloaded;
  ASSERT_TRUE(LoadGrafcet(reloaded, project + "/Cuve.BAK"));
  EXPECT_EQ(GrafcetImage(reloaded, true), GrafcetImage(Grid(1), true));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Cuve.BAK", "Cuve.Gr7"}));
  EXPECT_EQ(Read(project + "/Cuve.Gr7"), original);
  EXPECT_EQ(Grid(1).FileName, project + "/Cuve.Gr7");
  EXPECT_TRUE(Grid(1).Modified);
  EXPECT_EQ(form->windowTitle().toStdString(), project + "/Cuve.Gr7");

  // A save's copy and the backup are one file, whatever their case.
  ASSERT_TRUE(SaveGrafcet(Grid(1), Grid(1).FileName));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Cuve.BAK", "Cuve.Gr7"}));
}

TEST_F(GrafcetWindowTest, QuittingSavesEachWindowToItsOwnFileAndAFailedCloseKeepsTheWindow) {
  OpenModified(1, "Cuve.Gr7");
  OpenModified(2, "Silo.Gr7");
  std::string cuve = GrafcetImage(Grid(1), true), silo = GrafcetImage(Grid(2), true);
  ClearPromptLog();
  Answer({{"Cuve", AnswerYes}, {"Silo", AnswerYes}});
  PendingQuitRequest = true;
  Steps(1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Cuve", "Silo"}));
  EXPECT_TRUE(PendingQuitRequest);
  TCadreGraf reloaded;
  ASSERT_TRUE(LoadGrafcet(reloaded, project + "/Cuve.Gr7"));
  EXPECT_EQ(GrafcetImage(reloaded, true), cuve);
  ASSERT_TRUE(LoadGrafcet(reloaded, project + "/Silo.Gr7"));
  EXPECT_EQ(GrafcetImage(reloaded, true), silo);
  PendingQuitRequest = false;

  // A new grafcet whose save is cancelled (no name chosen) keeps its window open.
  HmiForm* form = Show("GRAF3");
  ASSERT_TRUE(Grid(3).PlaceCell(gkInitialStep, Grid(3).CellAt(0, 0), true));
  Answer({{"", AnswerYes}});
  Frame(form)->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(Grid(3).Modified);
  EXPECT_EQ(Grid(3).CellAt(0, 0)->Kind, gkInitialStep);
}

TEST_F(GrafcetWindowTest, PopupPasteTakesFreeStepNumbers) {
  HmiForm* form = Show("GRAF1");
  ASSERT_NO_FATAL_FAILURE(Chart(Grid(1)));
  Cellule* step = Grid(1).CellAt(2, 0);
  int number = step->StepNumber;
  step->Selected = true;
  Grid(1).HasSelection = true;
  Command(204);
  Grid(1).SetCurrent(Grid(1).CellAt(2, 3));
  Command(201);
  Cellule* pasted = Grid(1).CellAt(2, 3);
  EXPECT_EQ(pasted->Kind, gkStep);
  EXPECT_NE(pasted->StepNumber, number);
  QMenu* menu = FormPopupMenu(form);
  ASSERT_TRUE(menu);
  menu->popup(form->mapToGlobal(QPoint(80, 80)));
  QApplication::processEvents();
  menu->grab().save(QString(GRAFCET_SHOTS) + "/grafcet-popup.png");
  menu->hide();
  host->grab().save(QString(GRAFCET_SHOTS) + "/grafcet-window.png");
  Answer({{"", AnswerNo}});
}

TEST_F(GrafcetWindowTest, ResetLeavesOnlyTheInitialStepsActiveInTheRunningProgram) {
  ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
  std::ofstream(project + "/MVarGlob.pas") << "Unit MVarglob;\r\nInterface\r\nVar\r\n  Spare : Boolean;\r\n"
                                              "Implementation\r\n";
  std::filesystem::copy_file(std::filesystem::path(LIBRARY_UNITS) / "SysPLC.pas", project + "/SysPLC.pas");
  for (const char* unit : {"MVarGlob.pas", "SysPLC.pas"}) {
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + unit)) << unit << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  }
  // The environment's side, as from its start: the loader with the shared image, and the link.
  InitLoader(BuiltinProgram::Kalbench);
  ClearSharedVars();
  InitValuesFlag = true;
  ASSERT_TRUE(InitRuntimeLink());
  Show("GRAF1");
  TCadreGraf& g = Grid(1);
  ASSERT_NO_FATAL_FAILURE(Chart(g));
  g.FileName = project + "/Cycle.Gr7";
  // The compile declares the step arrays in MVARGLOB and places the new globals in the shared image.
  ASSERT_TRUE(CompileGrafcet(g, false));
  ASSERT_TRUE(FindProgram(GlobalVarUnit)) << LastLoadError;
  std::ofstream(project + "/Prog.plc") << "Cycle\n";
  cyclor = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor, 0);
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  std::string initial = "CYCLE[" + std::to_string(g.CellAt(0, 0)->StepNumber) + "]";
  std::string second = "CYCLE[" + std::to_string(g.CellAt(2, 0)->StepNumber) + "]";
  ASSERT_TRUE(WaitFor([&] { return GetLoadedBool(initial); })) << "the chart starts";

  // The second step forced on, the first off: the chart stays there.
  SetLoadedBool(second, true);
  SetLoadedBool(initial, false);
  const char* caption = "Réinitialisation du Grafcet";
  Answer({{caption, AnswerNo}});
  Command(205);
  EXPECT_EQ(Captions().back(), caption);
  EXPECT_EQ(MenuCommandId, 0) << "consumed";
  EXPECT_TRUE(GetLoadedBool(second));
  EXPECT_FALSE(GetLoadedBool(initial));

  Answer({{caption, AnswerYes}});
  Command(205);
  ASSERT_TRUE(WaitFor([&] { return GetLoadedBool(initial) && !GetLoadedBool(second); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(GetLoadedBool(initial));
  EXPECT_FALSE(GetLoadedBool(second)) << "the running program keeps the start";
  g.Modified = false;
}

}  // namespace

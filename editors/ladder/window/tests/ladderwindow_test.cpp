// The ladder editor windows in an MDI frame: the timed backup, the save question on closing and on
// quitting, the popup menu and its commands, and the grid of the active window as CurrentLadder.
#include <QMenu>

#include "editors/gridwindow/gridwindow.h"
#include "editors/gridwindow/tests/gridwindowkit.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/ladder/window/ladderwindow.h"
#include "tools/shared/mpopup.h"
#include "unit32/engine/formmenu.h"
#include "unit32/prompt/savequestion.h"

namespace {

class LadderWindowTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    ASSERT_TRUE(InitLadderWindows());
    Run();
  }
  void TearDown() override {
    FreeLadderWindows();
    GridWindowTest::TearDown();
  }

  TCadreLad& Grid(int slot) { return LadderGrids[slot - 1]->Grid(); }

  // A one-contact diagram saved as name in the project, loaded into the slot's window as the main
  // window opens a file, then changed by a second contact.
  HmiForm* OpenModified(int slot, const std::string& name) {
    std::string path = project + "/" + name;
    {
      TCadreLad saved;
      saved.NewLadder();
      Cellule* cell = saved.Current;
      EXPECT_TRUE(saved.PlaceElement(lk::OpenContact, cell, false));
      saved.FileName = path;
      EXPECT_TRUE(saved.SaveLadder(path));
    }
    HmiForm* form = Show("LAD" + std::to_string(slot));
    EXPECT_TRUE(Grid(slot).LoadLadder(path));
    Cellule* cell = Grid(slot).Current->Right;
    EXPECT_TRUE(Grid(slot).PlaceElement(lk::ClosedContact, cell, true));
    EXPECT_TRUE(Grid(slot).Modified);
    return form;
  }
};

TEST(GridBackupPath, CutAtTheFirstDot) {
  EXPECT_EQ(GridBackupPath("/p/Motor.Lad"), "/p/Motor.BAK");
  EXPECT_EQ(GridBackupPath("/p/Pump.old.Lad"), "/p/Pump.BAK");
  EXPECT_EQ(GridBackupPath("Cuve.Gr7"), "Cuve.BAK");
}

TEST_F(LadderWindowTest, EachWindowHasItsGridAndTheActiveOneIsCurrent) {
  for (int slot = 1; slot <= 5; ++slot) {
    ASSERT_TRUE(LadderGrids[slot - 1]) << slot;
    HmiForm* form = FindFormByName("LAD" + std::to_string(slot));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isAncestorOf(LadderGrids[slot - 1])) << "the grid is on its own window";
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Frame(form)) << "an MDI child of the frame";
    EXPECT_TRUE(Grid(slot).FileName.empty() && !Grid(slot).Modified) << "a free slot";
  }
  Show("LAD2");
  EXPECT_EQ(CurrentLadder, LadderGrids[1]);
  EXPECT_TRUE(LadderWindowActive);
  Show("LAD4");
  EXPECT_EQ(CurrentLadder, LadderGrids[3]);
}

TEST_F(LadderWindowTest, BackupEveryFiveMinutesLeavesTheDiagramAlone) {
  HmiForm* form = OpenModified(1, "Motor.Lad");
  std::string original = Read(project + "/Motor.Lad");
  std::string stale = "an earlier copy";
  std::ofstream(project + "/Motor.Bak", std::ios::binary) << stale;  // what a save left, in its case

  clock.now += BackupTimer::IntervalMs - 100;
  Steps(1);
  EXPECT_EQ(Read(project + "/Motor.Bak"), stale) << "not yet five minutes";
  clock.now += 100;
  Steps(1);

  TCadreLad reloaded;
  ASSERT_TRUE(reloaded.LoadLadder(project + "/Motor.BAK"));
  EXPECT_EQ(reloaded.StateBytes(), Grid(1).StateBytes());
  EXPECT_EQ(Files(), (std::vector<std::string>{"Motor.Bak", "Motor.Lad"})) << "one backup file, .BAK and .Bak alike";
  EXPECT_EQ(Read(project + "/Motor.Lad"), original);
  EXPECT_EQ(Grid(1).FileName, project + "/Motor.Lad");
  EXPECT_TRUE(Grid(1).Modified) << "a backup is no save";
  EXPECT_EQ(form->windowTitle().toStdString(), project + "/Motor.Lad");

  // Five minutes later, the change since goes in too.
  Cellule* cell = Grid(1).Current->Right->Right;
  ASSERT_TRUE(Grid(1).PlaceElement(lk::OpenContact, cell, true));
  clock.now += BackupTimer::IntervalMs;
  Steps(1);
  ASSERT_TRUE(reloaded.LoadLadder(project + "/Motor.Bak"));
  EXPECT_EQ(reloaded.StateBytes(), Grid(1).StateBytes());

  // The close question still comes.
  Answer({{"Motor", AnswerNo}});
  CurrentForm = form;
  CloseCurrentForm();
  EXPECT_EQ(Captions(), std::vector<std::string>{"Motor"});
}

TEST_F(LadderWindowTest, ANewDiagramHasNoBackup) {
  Show("LAD1");
  Cellule* cell = Grid(1).Current;
  Grid(1).PlaceElement(lk::Coil, cell, true);
  clock.now += 2 * BackupTimer::IntervalMs;
  Steps(2);
  EXPECT_TRUE(Files().empty());
}

TEST_F(LadderWindowTest, ClosingAsksOnlyAboutChangesAndKeepsWhatAFailedSaveWouldLose) {
  // Unchanged: no question, the window hides and its slot is free.
  OpenModified(2, "Pump.Lad");
  HmiForm* form = Show("LAD1");
  ASSERT_TRUE(Grid(1).LoadLadder(project + "/Pump.Lad"));
  ClearPromptLog();
  Frame(form)->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Captions().empty());
  EXPECT_TRUE(Grid(1).FileName.empty() && !Grid(1).Modified);

  // A save that fails keeps the window, the diagram and its changes.
  HmiForm* pump = FindFormByName("LAD2");
  std::string changed = Grid(2).StateBytes();
  Grid(2).FileName = project + "/gone/Pump.Lad";
  Answer({{"Pump", AnswerYes}});
  Frame(pump)->close();
  EXPECT_TRUE(pump->isVisible());
  EXPECT_TRUE(Frame(pump)->isVisible());
  EXPECT_TRUE(Grid(2).Modified);
  EXPECT_EQ(Grid(2).StateBytes(), changed);
  Steps(2);
  EXPECT_TRUE(pump->isVisible()) << "the window stays";

  // A good save: written, the tree told, the slot freed.
  Grid(2).FileName = "  " + project + "/Pump.Lad\t";
  ProjectTreeChanged = false;
  CurrentForm = pump;
  CloseCurrentForm();
  EXPECT_FALSE(pump->isVisible());
  EXPECT_TRUE(ProjectTreeChanged);
  TCadreLad reloaded;
  ASSERT_TRUE(reloaded.LoadLadder(project + "/Pump.Lad"));
  EXPECT_EQ(reloaded.StateBytes(), changed);
  EXPECT_TRUE(Grid(2).FileName.empty() && !Grid(2).Modified);

  // No discards the changes.
  OpenModified(3, "Fan.Lad");
  std::string saved = Read(project + "/Fan.Lad");
  Answer({{"Fan", AnswerNo}});
  Frame(FindFormByName("LAD3"))->close();
  EXPECT_FALSE(FindFormByName("LAD3")->isVisible());
  EXPECT_EQ(Read(project + "/Fan.Lad"), saved);
  EXPECT_TRUE(Grid(3).FileName.empty() && !Grid(3).Modified);
}

TEST_F(LadderWindowTest, QuittingAsksEveryModifiedWindowAndAFailedSaveRefusesTheQuit) {
  OpenModified(1, "Motor.Lad");
  OpenModified(2, "Pump.Lad");
  std::string pump = Grid(2).StateBytes();
  Show("LAD3");  // unchanged: asks nothing
  ClearPromptLog();
  Answer({{"Motor", AnswerYes}, {"Pump", AnswerYes}});
  PendingQuitRequest = true;
  Steps(1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Motor", "Pump"}));
  EXPECT_TRUE(PendingQuitRequest) << "nothing refused the quit";
  EXPECT_FALSE(Grid(1).Modified || Grid(2).Modified);
  TCadreLad reloaded;
  ASSERT_TRUE(reloaded.LoadLadder(project + "/Pump.Lad"));
  EXPECT_EQ(reloaded.StateBytes(), pump);

  // A save that fails: the quit is refused and the window keeps its changes. The quit before is over, as
  // the main window's pass with no quit tells.
  PendingQuitRequest = false;
  ForgetQuitAnswers();
  Cellule* cell = Grid(1).Current->Right->Right;
  ASSERT_TRUE(Grid(1).PlaceElement(lk::Coil, cell, true));
  Grid(1).FileName = project + "/gone/Motor.Lad";
  ClearPromptLog();
  PendingQuitRequest = true;
  Steps(1);
  EXPECT_FALSE(PendingQuitRequest);
  EXPECT_TRUE(Grid(1).Modified);
  EXPECT_TRUE(FindFormByName("LAD1")->isVisible());
}

// The menu as captions and ids, separators as "-".
std::string Shape(QMenu* menu) {
  std::string s;
  for (QAction* a : menu->actions()) {
    if (!s.empty()) s += " ";
    s += a->isSeparator() ? std::string("-") : std::to_string(MenuItemId(a)) + (a->isEnabled() ? "" : "x");
  }
  return s;
}

TEST_F(LadderWindowTest, PopupCommandsActOnTheActiveWindowsGrid) {
  HmiForm* form = Show("LAD1");
  Show("LAD2");
  Show("LAD1");
  QMenu* menu = FormPopupMenu(form);
  ASSERT_TRUE(menu);
  // Undo, cut, copy, paste, delete and the column deletion greyed: 12 columns, nothing to undo.
  EXPECT_EQ(Shape(menu), "600x - 603x 604x 601x 602x - 605 606x - 607 608 - 609 - 610 611 - 612");
  EXPECT_EQ(menu->actions()[15]->text().toStdString(), "Visu Variables");

  Command(605);
  EXPECT_EQ(Grid(1).ColumnCount, 13);
  EXPECT_EQ(Grid(2).ColumnCount, 12) << "only the active window's grid";
  Steps(1);
  EXPECT_EQ(Shape(menu), "600 - 603x 604x 601x 602x - 605 606 - 607 608 - 609 - 610 611 - 612")
      << "more than 12 columns";

  int rows = Grid(1).RowCount;
  Command(609);
  EXPECT_EQ(Grid(1).RowCount, rows + 1);

  // Cut: the selection goes to the clipboard and away; one undo brings it back.
  Cellule* cell = Grid(1).Current;
  Grid(1).PlaceElement(lk::Coil, cell, true);
  cell->Selected = true;
  Grid(1).SelectionExists = true;
  Command(603);
  EXPECT_EQ(cell->Kind, lk::Empty);
  EXPECT_EQ(TCadreLad::ClipboardWidth(), 1);
  Steps(1);
  EXPECT_EQ(Shape(menu), "600 - 603x 604x 601 602x - 605 606 - 607 608 - 609 - 610 611 - 612")
      << "something to paste";
  int index = Grid(1).IndexOf(cell);
  Command(600);
  EXPECT_EQ(Grid(1).Cells[size_t(index)]->Kind, lk::Coil);
}

TEST_F(LadderWindowTest, Screenshots) {
  HmiForm* form = OpenModified(1, "Motor.Lad");
  Steps(2);
  host->grab().save(QString(LADDER_SHOTS) + "/ladder-window.png");
  QMenu* menu = FormPopupMenu(form);
  ASSERT_TRUE(menu);
  menu->popup(form->mapToGlobal(QPoint(80, 80)));
  QApplication::processEvents();
  menu->grab().save(QString(LADDER_SHOTS) + "/ladder-popup.png");
  menu->hide();
  Answer({{"Motor", AnswerNo}});
}

}  // namespace

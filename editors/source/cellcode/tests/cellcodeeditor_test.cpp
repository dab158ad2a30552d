// The cell code editors over the ladder and grafcet windows: opening on a cell, committing to the grid
// and cell that were loaded (also after switching windows), and nothing stored for a cell gone.
#include <QTest>

#include "editors/gridwindow/tests/gridwindowkit.h"
#include "editors/grafcet/grafedit.h"
#include "editors/grafcet/grafkinds.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/grafcet/window/grafcetwindow.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/ladder/window/ladderwindow.h"
#include "editors/source/cellcode/cellcodeeditor.h"
#include "editors/source/colmemo.h"

namespace {

class CellCodeEditors : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    ASSERT_TRUE(InitLadderWindows());
    ASSERT_TRUE(InitGrafcetWindows());
    ASSERT_TRUE(InitCellCodeEditors());
    Run();
  }
  void TearDown() override {
    FreeCellCodeEditors();
    FreeGrafcetWindows();
    FreeLadderWindows();
    GridWindowTest::TearDown();
  }
  // A program cell with its code in the ladder window of the slot, current in its grid.
  Cellule* ProgramCell(int slot, const std::string& code) {
    Show("LAD" + std::to_string(slot));
    TCadreLad& grid = LadderGrids[slot - 1]->Grid();
    grid.NewLadder();
    Cellule* cell = grid.Current;
    EXPECT_TRUE(grid.PlaceElement(lk::ProgramBox, cell, false));
    EXPECT_TRUE(grid.SetProgramText(cell, code));
    grid.SetCurrent(cell);
    grid.Modified = false;
    return cell;
  }
  void Escape(TColMemo* editor) {
    QTest::keyPress(editor, Qt::Key_Escape);
    Steps(1);
    QTest::keyRelease(editor, Qt::Key_Escape);
    Steps(1);
  }
};

TEST_F(CellCodeEditors, LadderEditLandsInTheFirstGridAfterSwitchingWindows) {
  Cellule* first = ProgramCell(1, "A := 1;");
  Cellule* second = ProgramCell(2, "B := 2;");
  Show("LAD1");
  const QRect cell = LadderGrids[0]->ClientRect(first);
  const QRect onScreen(LadderGrids[0]->mapToGlobal(cell.topLeft()), cell.size());
  HmiForm* form = CellCodeForm(true);
  form->move(onScreen.topLeft() - QPoint(20, 20));  // left over the cell by an earlier editing
  LadderGrids[0]->BeginEdit(first);
  Steps(2);
  TColMemo* editor = CellCodeEditor(true);
  ASSERT_TRUE(form && form->isVisible() && editor);
  EXPECT_EQ(editor->Line(0), "A := 1;");
  EXPECT_EQ(form->windowTitle(), "Prog" + QString::number(first->ProgramNumber));
  EXPECT_FALSE(form->frameGeometry().intersects(onScreen)) << "the editor's window hides the cell it edits";

  editor->SetLine(0, "A := 10;");
  editor->AddLine("C := 3;");
  Show("LAD2");
  ASSERT_EQ(CurrentLadder, LadderGrids[1]);
  Escape(editor);

  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(first->Operand, "A := 10;\r\nC := 3;");
  EXPECT_TRUE(LadderGrids[0]->Grid().Modified);
  EXPECT_EQ(second->Operand, "B := 2;") << "the active grid's cell is not touched";
  EXPECT_FALSE(LadderGrids[1]->Grid().Modified);
}

TEST_F(CellCodeEditors, GrafcetOpeningAnotherCellCommitsTheFirst) {
  Show("GRAF1");
  TCadreGraf& grid = GrafcetGrids[0]->Grid();
  grid.NewGrafcet();
  grafcet::Cellule* a = grid.CellAt(0, 0);
  grafcet::Cellule* b = grid.CellAt(0, 1);  // a new grafcet has one row
  ASSERT_TRUE(a && b);
  a->Text = "X := True;";
  b->Text = "Y";
  EditCellText(grid, a);
  Steps(2);
  TColMemo* editor = CellCodeEditor(false);
  ASSERT_TRUE(CellCodeForm(false)->isVisible() && editor);
  EXPECT_EQ(editor->Line(0), "X := True;");

  editor->SetLine(0, "X := False;");
  EditCellText(grid, b);
  Steps(2);
  EXPECT_EQ(a->Text, "X := False;");
  EXPECT_EQ(editor->Line(0), "Y");
  EXPECT_TRUE(grid.Modified);

  // A cell the grid no longer holds takes nothing, also when a new cell took its address, and the
  // grid stays as it is.
  editor->SetLine(0, "lost");
  grid.Modified = false;
  grid.NewGrafcet();
  Escape(editor);
  EXPECT_FALSE(CellCodeForm(false)->isVisible());
  EXPECT_FALSE(grid.Modified);
}

TEST_F(CellCodeEditors, NothingIsStoredWhileNoGridWindowIsActive) {
  Cellule* cell = ProgramCell(1, "A := 1;");
  LadderGrids[0]->BeginEdit(cell);
  Steps(2);
  TColMemo* editor = CellCodeEditor(true);
  ASSERT_TRUE(editor);
  editor->SetLine(0, "changed");
  Show("GRAF1");
  LadderWindowActive = false;  // as the main window's tracking clears it: no ladder window is active
  Escape(editor);
  EXPECT_EQ(cell->Operand, "A := 1;");
}

}  // namespace

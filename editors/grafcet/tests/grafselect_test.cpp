// The selection, the shared cell clipboard and the search in the cell texts, on the grid model.
#include "editors/grafcet/grafsearch.h"
#include "editors/grafcet/tests/grafcettesting.h"

namespace {

using grafcet::Cellule;

// The clipboard belongs to the class TCadreGraf and not to one grid, so it outlives a test's grid.
// The fixture empties it on the way in and again on the way out, so that no test pastes cells
// copied by another one.
class GrafcetSelection : public GrafcetTest {
 protected:
  void SetUp() override {
    GrafcetTest::SetUp();
    TCadreGraf::ClearClipboard();
    g.NewGrafcet();
  }
  void TearDown() override {
    TCadreGraf::ClearClipboard();
    GrafcetTest::TearDown();
  }
  // Marks the cells directly, without going through the band or the mouse. HasSelection is set by
  // hand because the grid keeps it apart from the cells' own flags. Cells selected earlier stay
  // selected.
  void Select(std::initializer_list<std::pair<int, int>> cells) {
    for (auto [row, column] : cells) g.CellAt(row, column)->Selected = true;
    g.HasSelection = true;
  }

  TCadreGraf g{&host};
};

TEST_F(GrafcetSelection, BandSelectsTheCellsItMeetsOnlyWhenWiderThanNinePixels) {
  g.ScrollTo(0, 0);  // positions clamp to 1: cell (r, c) is at x = 7 + 120c, y = 7 + 30r
  // The band is 180 pixels high in each round, so it is the width alone that refuses it; 9 is the
  // last width that selects nothing.
  for (int width : {0, 5, 9}) {
    EXPECT_FALSE(g.SelectInRect({20, 20, 20 + width, 200})) << width;
    EXPECT_FALSE(g.HasSelection);
  }
  while (g.RowCount < 4) g.AddRow(false);
  // This band is 10 pixels wide, the first width accepted. Column 0 ends at x = 127 and row 1 at y
  // = 67, so 120 to 130 and 40 to 70 each cross one border.
  EXPECT_TRUE(g.SelectInRect({120, 40, 130, 70}));  // columns 0 and 1 of rows 1 and 2
  EXPECT_TRUE(g.HasSelection);
  std::vector<int> selected;
  for (auto& c : g.Cells)
    if (c->Selected) selected.push_back(c->Index);
  // Index counts along the rows of 16 columns: row 1 starts at 16 and row 2 at 32.
  EXPECT_EQ(selected, (std::vector<int>{16, 17, 32, 33}));
  EXPECT_FALSE(g.SelectInRect({120, 40, 130, 70})) << "nothing changed";
  // The band is wide enough to count, but with four rows the cells end at y = 127, far above 300.
  EXPECT_TRUE(g.SelectInRect({300, 300, 310, 301}));  // meets nothing: the selection goes
  EXPECT_FALSE(g.HasSelection);
}

TEST_F(GrafcetSelection, PasteLeavesTheUnselectedPlacesOfItsRectangleUntouched) {
  Put(g, 0, 0, gkInitialStep, "A:=1;");
  Put(g, 1, 0, gkTransition, "X");
  Put(g, 0, 1, gkComment, "note");
  Put(g, 1, 1, gkComment, "kept out");
  Select({{0, 0}, {1, 0}, {0, 1}});  // an L: (1, 1) is in the rectangle but not selected
  g.CopySelection();
  // The clipboard has the size of the rectangle around the selection, 2 by 2, although only three
  // cells were selected.
  EXPECT_EQ(TCadreGraf::ClipboardRows(), 2);
  EXPECT_EQ(TCadreGraf::ClipboardColumns(), 2);

  while (g.RowCount < 5) g.AddRow(false);
  Put(g, 4, 5, gkComment, "target");  // under the unselected corner of the paste
  g.SetCurrent(g.CellAt(3, 4));
  g.PasteCells(true, false);
  EXPECT_EQ(g.CellAt(3, 4)->Kind, gkInitialStep);
  EXPECT_EQ(g.CellAt(3, 4)->Text, "A:=1;");
  EXPECT_EQ(g.CellAt(3, 4)->StepNumber, 0) << "without renumbering the number stays";
  EXPECT_EQ(g.CellAt(4, 4)->Kind, gkTransition);
  EXPECT_EQ(g.CellAt(3, 5)->Text, "note");
  EXPECT_EQ(g.CellAt(4, 5)->Text, "target");
  EXPECT_EQ(g.Current, g.CellAt(3, 4));
  EXPECT_FALSE(g.CellAt(4, 4)->IsCurrent || g.CellAt(4, 4)->Selected);
  // The paste fills rows 3 and 4, and row 4 was the last of five, so a sixth is appended.
  EXPECT_EQ(g.RowCount, 6) << "a row below the pasted rows";
  EXPECT_TRUE(g.ToolResetRequested);
  // A single undo takes back the paste.
  g.Undo();
  EXPECT_EQ(g.CellAt(3, 4)->Kind, gkEmpty);
}

TEST_F(GrafcetSelection, PasteIsCutAtTheRightBorderAndWorksInAnotherGrid) {
  Put(g, 0, 0, gkInitialStep);
  Put(g, 0, 1, gkComment, "one");
  Put(g, 0, 2, gkComment, "two");
  Select({{0, 0}, {0, 1}, {0, 2}});
  g.CopySelection();
  TCadreGraf other(&host);
  other.NewGrafcet();
  Put(other, 0, 0, gkInitialStep);  // takes number 0
  // Column 14 leaves room for two of the three copied columns, 14 and 15.
  other.SetCurrent(other.CellAt(0, 14));
  other.PasteCells(true, true);
  EXPECT_EQ(other.CellAt(0, 14)->StepNumberText, "1") << "renumbered in the other grid";
  EXPECT_EQ(other.CellAt(0, 15)->Text, "one");
  for (auto& c : other.Cells) EXPECT_NE(c->Text, "two") << "nothing wraps to the next row";
}

TEST_F(GrafcetSelection, RenumberingPasteWithoutFreeNumbersChangesNothing) {
  Put(g, 0, 0, gkInitialStep);
  Select({{0, 0}});
  g.CopySelection();
  // Marks each step number as taken, so that renumbering cannot find one for the pasted initial
  // step.
  g.UsedSteps.fill(1);
  g.SetCurrent(g.CellAt(0, 3));
  // The state and the number of undo steps are both compared afterwards: a refused paste must
  // leave neither half-placed cells nor an undo step that would restore nothing.
  std::string before = g.StateBytes();
  size_t undos = g.UndoCount();
  g.PasteCells(true, true);
  EXPECT_EQ(g.StateBytes(), before);
  EXPECT_EQ(g.CellAt(0, 3)->Kind, gkEmpty);
  EXPECT_EQ(g.UndoCount(), undos);
  EXPECT_EQ(host.informations, std::vector<std::string>{"Coller|Plus de numéro d'étape libre"});
}

TEST_F(GrafcetSelection, DropMovesTheSelectionKeepingItsNumbers) {
  Put(g, 0, 0, gkInitialStep);
  Put(g, 1, 0, gkTransition, "X");
  Put(g, 2, 0, gkStep);  // number 1
  Select({{1, 0}, {2, 0}});
  // The drop places what is on the clipboard, so the copy has to come first, as it does when the
  // mouse starts a move.
  g.CopySelection();
  g.ScrollTo(0, 0);
  // ClientRect depends on the scroll position, so the grid is scrolled before the target is
  // measured. The target of 120 by 60 pixels is one column by two rows, the size of the selection.
  GrafRect r = g.ClientRect(*g.CellAt(2, 3));
  g.DropSelection({r.Left, r.Top, r.Left + 120, r.Top + 60});
  EXPECT_EQ(g.CellAt(1, 0)->Kind, gkEmpty);
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkEmpty);
  EXPECT_EQ(g.CellAt(2, 3)->Kind, gkTransition);
  // The step arrives with number 1: a move frees the number at the source and takes it again,
  // where a renumbering paste would look for another.
  EXPECT_EQ(g.CellAt(3, 3)->StepNumber, 1);
  EXPECT_FALSE(g.HasSelection);
  // The drop uses up the clipboard, so a moved selection cannot be pasted again.
  EXPECT_EQ(TCadreGraf::ClipboardRows(), 0);
}

TEST_F(GrafcetSelection, ClearingTheSelectionUnderTheFingerAsksForTheToolsEnd) {
  Select({{0, 0}});
  g.ClearSelection(false);
  EXPECT_FALSE(g.ToolResetRequested);
  Select({{0, 0}});
  // Only the finger cursor, shown over selected cells, makes the difference: the same call with
  // the cursor left alone asked for nothing above.
  g.Cursor = gcFinger;
  g.ClearSelection(false);
  EXPECT_FALSE(g.CellAt(0, 0)->Selected || g.HasSelection);
  EXPECT_TRUE(g.ToolResetRequested);
}

// Adds a small chart in which three texts contain "lamp" in different case and one does not, so
// that the order of the hits and the disregard of case can both be seen.
class GrafcetSearch : public GrafcetSelection {
 protected:
  void SetUp() override {
    GrafcetSelection::SetUp();
    Put(g, 0, 0, gkInitialStep, "Lamp:=True;");
    Put(g, 1, 0, gkTransition, "Button");
    Put(g, 2, 0, gkStep, "LAMP:=False;");
    Put(g, 0, 2, gkComment, "lamp test");
  }
  GrafSearch Search(const std::string& find, const std::string& replace = "") {
    // The callback counts how often a search reports its end.
    return {find, replace, [this] { ++closed; }};
  }
  int closed = 0;
};

TEST_F(GrafcetSearch, FindGoesOnInRowOrderAndStartsOverAfterTheNotFoundMessage) {
  GrafSearch s = Search("  lamp ");
  EXPECT_EQ(FindInGrafcet(g, s), g.CellAt(0, 0));
  EXPECT_EQ(FindInGrafcet(g, s), g.CellAt(0, 2));
  EXPECT_EQ(FindInGrafcet(g, s), g.CellAt(2, 0));
  EXPECT_EQ(g.Current, g.CellAt(2, 0));
  EXPECT_EQ(g.SearchCell, g.CellAt(2, 0));
  // After the third hit nothing is left, so the fourth call gives the message, runs the callback
  // and resets SearchCell, which is what makes the next call begin at (0, 0). The message shows
  // the search text trimmed and in capitals.
  EXPECT_EQ(FindInGrafcet(g, s), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(host.informations, std::vector<std::string>{"Recherche Variable|Variable LAMP  Non Trouvée"});
  EXPECT_EQ(g.SearchCell, nullptr);
  EXPECT_EQ(FindInGrafcet(g, s), g.CellAt(0, 0)) << "from the first cell again";

  host.informations.clear();
  EXPECT_EQ(FindInGrafcet(g, Search("nowhere")), nullptr);
  EXPECT_EQ(host.informations, std::vector<std::string>{"Recherche Variable|Variable NOWHERE  Non Trouvée"});
  EXPECT_EQ(g.SearchCell, nullptr);
  EXPECT_EQ(FindInGrafcet(g, Search("   ")), nullptr);
  EXPECT_EQ(host.informations.size(), 1u) << "an empty search does nothing";
}

TEST_F(GrafcetSearch, ReplaceTakesOutTheTrimmedSearchTextOnly) {
  // Filling the chart may have set the flag, so it is cleared for the check below to prove that
  // the replacement sets it.
  g.Modified = false;
  ReplaceInGrafcet(g, Search(" lamp  ", "Light"), false);
  EXPECT_EQ(g.CellAt(0, 0)->Text, "Light:=True;");
  EXPECT_EQ(g.CellAt(0, 0)->Hint, "Light:=True;");
  EXPECT_TRUE(g.Modified);
  EXPECT_EQ(g.CellAt(2, 0)->Text, "LAMP:=False;") << "one replacement";
}

TEST_F(GrafcetSearch, ReplaceAllEndsEvenWhenTheReplacementStillMatches) {
  // The new text contains the search text again. Each cell must be replaced once and then left
  // behind: "Lamp:=True;" becomes "LampLamp:=True;" and is not searched a second time, or the loop
  // would never end.
  ReplaceInGrafcet(g, Search("lamp", "LampLamp"), true);
  EXPECT_EQ(g.CellAt(0, 0)->Text, "LampLamp:=True;");
  EXPECT_EQ(g.CellAt(0, 2)->Text, "LampLamp test");
  EXPECT_EQ(g.CellAt(2, 0)->Text, "LampLamp:=False;");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(g.SearchCell, nullptr);
}

}  // namespace

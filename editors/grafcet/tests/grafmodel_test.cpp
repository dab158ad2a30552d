// The grafcet grid model: the chart grammar, step numbers, renumbering, undo, rows and zoom.
#include "editors/grafcet/grafedit.h"
#include "editors/grafcet/tests/grafcettesting.h"

namespace {

using grafcet::Cellule;
using Rows = std::vector<std::vector<int>>;

// Sets kinds directly (no grammar), numbering steps 0, 1, ... in row order.
void Lay(TCadreGraf& g, const Rows& rows) {
  g.NewGrafcet();
  while (g.RowCount < static_cast<int>(rows.size()) + 1) g.AddRow(false);
  int number = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      Cellule* cell = g.CellAt(int(r), int(c));
      cell->Kind = static_cast<uint8_t>(rows[r][c]);
      if (cell->IsStep()) {
        cell->StepNumber = number++;
        cell->StepNumberText = std::to_string(cell->StepNumber);
        g.MarkStepUsed(cell->StepNumber);
      }
    }
}

struct GrammarCase {
  const char* name;
  Rows grid;
  int row, column;
  uint8_t kind;
  const char* error;  // nullptr: accepted
};

class Grammar : public GrafcetTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(Grammar, AcceptsOrRefusesWithItsMessage) {
  const GrammarCase& k = GetParam();
  TCadreGraf g(&host);
  Lay(g, k.grid);
  g.DropUndo();
  std::string before = g.StateBytes();
  bool accepted = g.PlaceCell(k.kind, g.CellAt(k.row, k.column), true);
  if (!k.error) {
    EXPECT_TRUE(accepted);
    EXPECT_EQ(g.CellAt(k.row, k.column)->Kind, k.kind);
    EXPECT_TRUE(host.grammarErrors.empty());
    EXPECT_EQ(g.UndoCount(), 1u);
  } else {
    EXPECT_FALSE(accepted);
    ASSERT_EQ(host.grammarErrors.size(), 1u);
    EXPECT_EQ(host.grammarErrors[0], k.error);
    EXPECT_EQ(g.StateBytes(), before);
    // The state pushed before the check stays: undoing it gives the same grid back.
    ASSERT_EQ(g.UndoCount(), 1u);
    g.Undo();
    EXPECT_EQ(g.StateBytes(), before);
  }
}

const char* kNoFirstRow = "Etape de Base|Uniquement sur Première ligne";
const char* kNeedsTransition = "Transition ou Divergence|Attendue";

INSTANTIATE_TEST_SUITE_P(
    Table, Grammar,
    ::testing::Values(
        GrammarCase{"InitialStepInRow0", {}, 0, 3, gkInitialStep, nullptr},
        GrammarCase{"InitialStepBelowRow0", {{1}, {3}}, 2, 0, gkInitialStep, kNoFirstRow},
        GrammarCase{"StepInFirstRow", {}, 0, 2, gkStep, nullptr},
        GrammarCase{"StepUnderTransition", {{1}, {3}}, 2, 0, gkStep, nullptr},
        GrammarCase{"StepUnderLinkUnderTransition", {{1}, {3}, {12}}, 3, 0, gkStep, nullptr},
        GrammarCase{"StepOnLinkUnderTransition", {{1}, {3}, {12}}, 2, 0, gkStep, nullptr},
        GrammarCase{"StepUnderStep", {{1}}, 1, 0, gkStep, kNeedsTransition},
        GrammarCase{"StepUnderAndDivergence", {{1}, {3}, {5, 10}}, 3, 1, gkStep, nullptr},
        GrammarCase{"StepOnTransitionUnderTransition", {{1}, {3}, {3}}, 2, 0, gkStep, kNeedsTransition},
        GrammarCase{"TransitionOnStepUnderStep", {{1}, {2}}, 1, 0, gkTransition, nullptr},
        GrammarCase{"TransitionUnderNothing", {{0}}, 1, 0, gkTransition, "Etape ou Convergence|Attendue"},
        GrammarCase{"TransitionUnderAndConvergence", {{2, 2}, {6, 11}}, 2, 0, gkTransition, nullptr},
        GrammarCase{"TransitionOnOrDivergence", {{1}, {4, 8}}, 1, 0, gkTransition, "Etape ou Convergence|Attendue"},
        GrammarCase{"OrDivergenceUnderStep", {{1}}, 1, 0, gkOrDivergence, nullptr},
        GrammarCase{"OrDivergenceUnderTransition", {{1}, {3}}, 2, 0, gkOrDivergence, "Etape|Attendue"},
        GrammarCase{"AndDivergenceUnderStep", {{1}}, 1, 0, gkAndDivergence, "Transition|Attendue"},
        GrammarCase{"AndDivergenceUnderTransition", {{1}, {3}}, 2, 0, gkAndDivergence, nullptr},
        GrammarCase{"AndConvergenceUnderStep", {{1}}, 1, 0, gkAndConvergence, nullptr},
        GrammarCase{"OrConvergenceUnderTransition", {{1}, {3}}, 2, 0, gkOrConvergence, nullptr},
        GrammarCase{"OrConvergenceUnderStep", {{1}}, 1, 0, gkOrConvergence, "Transition|Attendue"},
        GrammarCase{"JumpUnderTransition", {{1}, {3}}, 2, 0, gkJump, nullptr},
        GrammarCase{"JumpUnderStep", {{1}}, 1, 0, gkJump, kNeedsTransition},
        GrammarCase{"CommentAnywhere", {{1}}, 1, 0, gkComment, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrafcetTest, BarsSetTheirEndAndGrowToTheRight) {
  TCadreGraf g(&host);
  Lay(g, {{1, 0, 0, 0}});
  Put(g, 1, 0, gkOrDivergence);
  EXPECT_EQ(g.CellAt(1, 1)->Kind, gkOrDivergenceEnd);
  Put(g, 1, 1, gkOrDivergence);  // on the end: the bar is extended
  EXPECT_EQ(g.CellAt(1, 1)->Kind, gkOrDivergence);
  EXPECT_EQ(g.CellAt(1, 2)->Kind, gkOrDivergenceEnd);
  for (auto [kind, end] : {std::pair{gkAndConvergence, gkAndConvergenceEnd}}) {
    Lay(g, {{1, 0}});
    Put(g, 1, 0, kind);
    EXPECT_EQ(g.CellAt(1, 1)->Kind, end);
  }
}

TEST_F(GrafcetTest, StepNumbersAreTheLowestFreeAndFreedByTheEmptyKind) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Cellule* a = Put(g, 0, 0, gkInitialStep);
  Cellule* b = Put(g, 0, 1, gkStep);
  Cellule* c = Put(g, 0, 2, gkStep);
  EXPECT_EQ(a->StepNumber, 0);
  EXPECT_EQ(b->StepNumber, 1);
  EXPECT_EQ(c->StepNumberText, "2");
  Put(g, 0, 1, gkEmpty);
  EXPECT_EQ(g.UsedSteps[1], 0);
  EXPECT_EQ(Put(g, 0, 3, gkStep)->StepNumber, 1);
  // A step placed again on a step keeps its number; an initial step on a step takes a new one.
  EXPECT_EQ(Put(g, 0, 2, gkStep)->StepNumber, 2);
  EXPECT_EQ(Put(g, 0, 2, gkInitialStep)->StepNumber, 3);
  EXPECT_EQ(g.UsedSteps[2], 1);  // the replaced number stays taken
  // Deleting through a selection keeps the number taken.
  g.CellAt(0, 2)->Selected = true;
  g.HasSelection = true;
  ASSERT_TRUE(g.DeleteSelection(false));
  EXPECT_EQ(g.UsedSteps[3], 1);
  // A symbol in the last row adds a row below it.
  EXPECT_EQ(g.RowCount, 2);
  Put(g, 1, 5, gkComment);
  EXPECT_EQ(g.RowCount, 3);
  EXPECT_EQ(g.CellAt(1, 5)->Text, "Comment");
}

TEST_F(GrafcetTest, StepNumbersStayWithinTheTableForAnyGridSize) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  while (g.RowCount < 120) g.AddRow(false);  // more cells than step numbers
  g.UsedSteps.fill(1);
  g.UsedSteps[MaxStepNumbers - 1] = 0;
  EXPECT_EQ(g.FirstFreeStep(), MaxStepNumbers - 1);
  EXPECT_EQ(Put(g, 0, 0, gkInitialStep)->StepNumber, MaxStepNumbers - 1);
  EXPECT_EQ(g.FirstFreeStep(), -1);
  Cellule* cell = g.CellAt(0, 1);
  EXPECT_FALSE(g.PlaceCell(gkStep, cell, true));
  EXPECT_EQ(cell->Kind, gkEmpty);
  EXPECT_FALSE(g.MarkStepUsed(MaxStepNumbers));
  EXPECT_FALSE(g.MarkStepUsed(-1));
}

TEST_F(GrafcetTest, RenumberingGoesColumnByColumnAndRetargetsJumps) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 2, gkInitialStep);  // 0
  Put(g, 0, 0, gkInitialStep);  // 1
  Put(g, 1, 0, gkTransition);
  Put(g, 2, 0, gkStep);         // 2
  Put(g, 3, 0, gkTransition);
  Cellule* jump = Put(g, 4, 0, gkJump);
  EXPECT_EQ(jump->Text, "1");  // the step reached highest up the column
  jump->Text = "0";            // to the chart of column 2, which comes later in the order
  Put(g, 1, 2, gkTransition);
  Cellule* stray = Put(g, 2, 2, gkJump);
  stray->Text = "77";  // no step has it
  g.DropUndo();
  g.RenumberSteps();
  EXPECT_EQ(g.CellAt(0, 0)->StepNumber, 0);
  EXPECT_EQ(g.CellAt(2, 0)->StepNumberText, "1");
  EXPECT_EQ(g.CellAt(0, 2)->StepNumber, 2);
  EXPECT_EQ(jump->Text, "2");
  EXPECT_EQ(jump->Hint, "->2");
  EXPECT_EQ(stray->Text, "77");
  EXPECT_EQ(g.FirstFreeStep(), 3);
  EXPECT_EQ(g.UndoCount(), 1u);
}

TEST_F(GrafcetTest, DefaultJumpTargetClimbsThroughDivergenceBars) {
  TCadreGraf g(&host);
  Lay(g, {{1, 0}, {3, 0}, {2, 0}, {4, 8}, {3, 3}});
  // The step of row 2 carries number 1; from under the right branch the walk goes left along the bar.
  Cellule* jump = Put(g, 5, 1, gkJump);
  EXPECT_EQ(jump->Text, "0");  // up to the initial step, the step reached highest
  EXPECT_EQ(TCadreGraf::DefaultJumpTarget(g.CellAt(0, 1)), -1);
}

TEST_F(GrafcetTest, UndoKeepsThreeStatesOneForEachAction) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep);
  Put(g, 1, 0, gkTransition);
  Put(g, 2, 0, gkStep);
  Put(g, 3, 0, gkTransition);  // the fourth state drops the oldest
  EXPECT_EQ(g.UndoCount(), 3u);
  g.Undo();
  EXPECT_EQ(g.CellAt(3, 0)->Kind, gkEmpty);
  g.Undo();
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkEmpty);
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 0)->Kind, gkEmpty);
  EXPECT_EQ(g.CellAt(0, 0)->Kind, gkInitialStep);  // the oldest state is gone
  EXPECT_FALSE(g.CanUndo());
  g.Undo();
  EXPECT_EQ(g.CellAt(0, 0)->Kind, gkInitialStep);
  ASSERT_NE(g.Current, nullptr);
  EXPECT_TRUE(g.Current->IsCurrent);
}

// A refused symbol keeps the state it pushed, taking a slot: the first Undo after it changes nothing
// visible, the next takes back the last accepted symbol.
TEST_F(GrafcetTest, UndoAfterARefusedSymbolFirstGivesBackTheSameGrid) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep);
  Put(g, 1, 0, gkTransition);
  Put(g, 2, 0, gkStep);
  Cellule* refused = g.CellAt(3, 0);
  EXPECT_FALSE(g.PlaceCell(gkStep, refused, true));  // a step under a step
  EXPECT_EQ(g.UndoCount(), 3u);
  g.Undo();
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkStep);
  g.Undo();
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkEmpty);
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 0)->Kind, gkEmpty);
  EXPECT_FALSE(g.CanUndo());  // the initial step's state was pushed out by the refused one
}

TEST_F(GrafcetTest, RowsInsertAndDeleteWithOneUndoState) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep);
  Put(g, 1, 0, gkTransition);
  g.DropUndo();
  EXPECT_FALSE(g.InsertRow(g.CellAt(0, 0)));  // never above the first row
  EXPECT_FALSE(g.DeleteRow(g.CellAt(0, 0)));
  EXPECT_EQ(g.UndoCount(), 0u);
  EXPECT_EQ(g.RowCount, 3);
  ASSERT_TRUE(g.InsertRow(g.CellAt(1, 0)));
  EXPECT_EQ(g.RowCount, 4);
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkTransition);
  EXPECT_EQ(g.CellAt(2, 0)->UpCell, g.CellAt(1, 0));
  g.SetCurrent(g.CellAt(2, 3));
  ASSERT_TRUE(g.DeleteRow(g.CellAt(2, 0)));  // a row holding a symbol: still one state
  EXPECT_EQ(g.UndoCount(), 2u);
  EXPECT_EQ(g.RowCount, 3);
  EXPECT_EQ(g.Current, g.CellAt(2, 3));  // the same column of the row taking its place
  g.Undo();
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkTransition);
  // With a selection the selection goes instead of the row; declining the confirmation changes nothing.
  g.CellAt(0, 0)->Selected = true;
  g.HasSelection = true;
  size_t states = g.UndoCount();
  EXPECT_FALSE(g.DeleteRow(g.CellAt(1, 0)));
  EXPECT_EQ(g.UndoCount(), states + 1);  // pushed before the question
  host.answers = {true};
  ASSERT_TRUE(g.DeleteRow(g.CellAt(1, 0)));
  EXPECT_EQ(g.CellAt(0, 0)->Kind, gkEmpty);
  EXPECT_EQ(g.RowCount, 4);
}

TEST_F(GrafcetTest, ZoomFollowsTheTable) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  EXPECT_EQ(g.CellAt(0, 1)->Left, 8 + 120);
  g.ZoomIn();
  EXPECT_EQ(g.Zoom, 3);
  EXPECT_EQ(g.CellAt(0, 1)->Left, 16 + 240);
  EXPECT_EQ(g.CellAt(0, 0)->MarkerSize, 16);
  g.ZoomIn();
  EXPECT_EQ(g.Zoom, 3);
  for (int i = 0; i < 4; ++i) g.ZoomOut();
  EXPECT_EQ(g.Zoom, 0);
  EXPECT_EQ(g.CellAt(1, 0) ? g.CellAt(1, 0)->Top : g.CellAt(0, 0)->Height, 7);
  g.Zoom = GrafPrintZoom;
  g.ZoomIn();
  EXPECT_EQ(g.Zoom, 2);
  g.Modified = false;
  g.ZoomOut();
  EXPECT_FALSE(g.Modified);  // zooming keeps the flag
}

TEST_F(GrafcetTest, JumpTargetsAreReadAsNumbers) {
  TCadreGraf g(&host);
  Lay(g, {{1}, {3}});
  Cellule* jump = Put(g, 2, 0, gkJump);
  host.inputs = {" 12abc ", "abc"};
  EditCellText(g, jump);
  EXPECT_EQ(jump->Text, "12");
  EXPECT_EQ(jump->Hint, "->12");
  EditCellText(g, jump);
  EXPECT_EQ(jump->Text, "0");
  EditCellText(g, jump);  // cancelled
  EXPECT_EQ(jump->Text, "0");
  Cellule* step = g.CellAt(0, 0);
  g.Modified = false;
  EXPECT_EQ(SetGrafcetCellText(g, nullptr, "x"), 0);
  EXPECT_EQ(SetGrafcetCellText(g, step, "Y:=1;"), 1);
  EXPECT_EQ(step->Hint, "Y:=1;");
  EXPECT_TRUE(g.Modified);
}

}  // namespace

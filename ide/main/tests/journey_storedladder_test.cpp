// A ladder stored in the project, opened from the tree, compiled and loaded from its window's tool bar and
// scanned by the run-time: its comments keep the logic they had. In a rung of one row a comment passes the
// power on; in a rung of several rows it reads False.
#include "editors/ladder/view/ladderview.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

class StoredLadderJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " A : Boolean;\r\n Y : Boolean;\r\n Z : Boolean;\r\n"; }

  // Contact A, a comment, a wire and the coil, from column 0 of the row.
  static void CommentRung(TCadreLad& ladder, int row, const std::string& coil) {
    const std::pair<uint8_t, const char*> cells[] = {{lk::OpenContact, "A"}, {lk::Comment, "Note"}, {lk::Wire, ""},
                                                     {lk::Coil, coil.c_str()}};
    int column = 0;
    for (auto [kind, operand] : cells) {
      Cellule* cell = ladder.CellAt(row, column++);
      ASSERT_TRUE(ladder.PlaceElement(kind, cell, true)) << int(kind);
      if (kind == lk::Coil) cell = ladder.CellAt(row, ladder.CoilColumnIndex());
      cell->Operand = operand;
    }
  }
};

TEST_F(StoredLadderJourney, ACommentKeepsItsLogicInEachShapeOfRung) {
  {
    // Segment 1: the comment in a rung of two rows, on Z; segment 2: in a rung of one row, on Y. Z's rung
    // runs first in each scan: once Y follows A, Z has been computed from A too.
    TCadreLad ladder;
    ladder.NewLadder();
    ASSERT_NO_FATAL_FAILURE(CommentRung(ladder, 1, "Z"));
    ASSERT_TRUE(ladder.AddRow(false, true));
    ladder.SetCurrent(ladder.CellAt(1, 0));  // from a drawn row: a blank row would become the new header
    ladder.NewSegment();
    const int row = ladder.RowOf(ladder.Current);
    ASSERT_NO_FATAL_FAILURE(CommentRung(ladder, row, "Y"));
    ASSERT_EQ(ladder.SegmentRowCount(ladder.CellAt(0, 0)), 2);
    ASSERT_EQ(ladder.SegmentRowCount(ladder.CellAt(row - 1, 0)), 1);
    ladder.FileName = project + "/Notes.Lad";
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("NOTES"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder && CurrentLadder->isVisible(); }))
      << "the ladder opens";
  Answer("", AnswerOk);
  Click(MainObject("Button38"));  // "Compiler et Charger"
  EXPECT_TRUE(PromptLog().empty()) << PromptLog()[0].caption.toStdString() << ": " << PromptLog()[0].text.toStdString();
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("NOTES"); })) << "the run-time runs the ladder";

  for (bool a : {true, false, true}) {
    SetLoadedBool("A", a);
    EXPECT_TRUE(StepUntil([a] { return GetLoadedBool("Y") == a; })) << "Y follows A " << a;
    EXPECT_FALSE(GetLoadedBool("Z")) << "A " << a;
  }
}

}  // namespace

// Editing rules of the ladder grid: placement, rows, columns, segments, blocks, deletion, the
// clipboard and the undo history.
#include <functional>

#include "editors/ladder/tests/laddertesting.h"

namespace {

using LadderModel = LadderTest;

// Joins the numeric Kind of each cell in the row with single spaces, so one string comparison
// covers a whole row and a failure shows which column differs.
std::string Kinds(const TCadreLad& g, int row) {
  std::string s;
  for (int c = 0; c < g.ColumnCount; ++c) s += (c ? " " : "") + std::to_string(g.CellAt(row, c)->Kind);
  return s;
}

// A grid whose first segment has `rows` rows.
void GrowSegment(TCadreLad& g, int rows) {
  while (g.SegmentRowCount(g.CellAt(0, 0)) < rows) ASSERT_TRUE(g.AddRow(false, true));
}

// Two rows are the header plus one row under it, and the cursor starts on that second row. In a
// grid of 12 columns the coil column is 10 and the last column 11.
TEST_F(LadderModel, NewLadderIsOneSegmentWithOneRow) {
  TCadreLad g(&host);
  g.NewLadder();
  EXPECT_EQ(g.RowCount, 2);
  EXPECT_EQ(g.ColumnCount, 12);
  EXPECT_EQ(g.CellAt(0, 0)->Kind, lk::SegmentStart);
  EXPECT_EQ(g.CellAt(0, 0)->SegmentNumber, 1);
  EXPECT_EQ(g.Current, g.CellAt(1, 0));
  EXPECT_TRUE(g.Current->IsCurrent);
  EXPECT_FALSE(g.Modified);
  EXPECT_FALSE(g.CanUndo());
  EXPECT_TRUE(g.CellAt(1, 10)->CoilColumn);
  EXPECT_TRUE(g.CellAt(1, 11)->LastColumn);
  // Cells touch without a gap: each one starts where its left or upper neighbour ends.
  EXPECT_EQ(g.CellAt(1, 3)->X, g.CellAt(1, 2)->X + g.CellAt(1, 2)->Width);
  EXPECT_EQ(g.CellAt(1, 3)->Y, g.CellAt(0, 3)->Y + g.CellAt(0, 3)->Height);
}

TEST_F(LadderModel, CoilFromColumnThreeWiresTheWayAndTakesTheCursor) {
  TCadreLad g(&host);
  g.NewLadder();
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceElement(lk::Coil, g.Current, true));
  // Columns 0 to 2 stay empty (6), 3 to 9 become wire (4), and the coil itself (2) goes to column
  // 10 although the request named column 3. Column 11 stays empty.
  EXPECT_EQ(Kinds(g, 1), "6 6 6 4 4 4 4 4 4 4 2 6");
  EXPECT_EQ(g.Current, g.CellAt(1, 10));
  EXPECT_FALSE(g.CellAt(1, 3)->IsCurrent);
  EXPECT_TRUE(g.CellAt(1, 10)->IsCurrent);
  EXPECT_TRUE(g.Modified);
  EXPECT_EQ(g.UndoCount(), 1u);
}

// The cases run in order on one grid, so elements placed by earlier cases are still there for
// later ones. A case added in the middle can change what the following ones meet.
TEST_F(LadderModel, PlacementRules) {
  TCadreLad g(&host);
  g.NewLadder();
  struct Case {
    uint8_t kind;
    int row, column;
    bool placed;
  } cases[] = {
      {lk::OpenContact, 1, 0, true},  {lk::OpenContact, 1, 10, false}, {lk::OpenContact, 1, 11, false},
      {lk::OpenContact, 0, 3, false}, {lk::Comment, 0, 3, true},      {lk::Comment, 0, 1, false},
      {lk::Comment, 1, 10, false},    {lk::Wire, 1, 10, false},       {lk::ProgramBox, 1, 11, false},
      {lk::RisingEdge, 1, 2, true},   {lk::SegmentStart, 1, 0, false}, {lk::Coil, 1, 11, false},
  };
  for (const Case& c : cases) {
    Cellule* cell = g.CellAt(c.row, c.column);
    EXPECT_EQ(g.PlaceElement(c.kind, cell, true), c.placed)
        << "kind " << int(c.kind) << " at " << c.row << "," << c.column;
  }
  // No case writes an operand, so this text comes from the placement of the comment itself.
  EXPECT_EQ(g.CellAt(0, 3)->Operand, "Comment");
}

TEST_F(LadderModel, ProgramBoxesAreNumberedInTurn) {
  TCadreLad g(&host);
  g.NewLadder();
  EXPECT_EQ(Put(g, 1, 1, lk::ProgramBox)->ProgramNumber, 1);
  EXPECT_EQ(Put(g, 1, 3, lk::ProgramBox)->ProgramNumber, 2);
  // The box already at (1,1) refuses a second box on top of it.
  Cellule* again = g.CellAt(1, 1);
  EXPECT_FALSE(g.PlaceElement(lk::ProgramBox, again, true));
}

// A branch placed at a cell is stored as VerticalLink on the cell to its left: placing at (1,1)
// marks (1,0). Placing it again at the same cell removes the link.
TEST_F(LadderModel, BranchTogglesAndIsRefusedAtTheSegmentsEdges) {
  TCadreLad g(&host);
  g.NewLadder();
  Cellule* c = g.CellAt(1, 1);
  ASSERT_TRUE(g.PlaceElement(lk::Branch, c, true));
  EXPECT_TRUE(g.CellAt(1, 0)->VerticalLink);
  EXPECT_EQ(g.RowCount, 3);  // the row the branch goes down to
  ASSERT_TRUE(g.PlaceElement(lk::Branch, c, true));
  EXPECT_FALSE(g.CellAt(1, 0)->VerticalLink);

  // Column 0 has no left neighbour that could hold the link.
  Cellule* first = g.CellAt(1, 0);
  EXPECT_FALSE(g.PlaceElement(lk::Branch, first, true));  // column 0

  GrowSegment(g, 16);
  // Row 0 is the header and is not counted, so the 16th row of the segment has index 16.
  Cellule* last = g.CellAt(16, 2);
  EXPECT_FALSE(g.PlaceElement(lk::Branch, last, true));  // the 16th row cannot branch down

  // Above a segment header.
  TCadreLad h(&host);
  h.NewLadder();
  Put(h, 1, 0, lk::OpenContact, "A");
  h.NewSegment();
  // Row 1 is the last row of the first segment and row 2 the next header, so a link down from here
  // would join two segments. The refusal must leave (1,1) unmarked as well.
  Cellule* aboveHeader = h.CellAt(1, 2);
  ASSERT_TRUE(h.IsSegmentHeaderRow(h.CellAt(2, 0)));
  EXPECT_FALSE(h.PlaceElement(lk::Branch, aboveHeader, true));
  EXPECT_FALSE(h.CellAt(1, 1)->VerticalLink);
}

// A segment takes at most 16 rows under its header. AddRow refuses the next one, while AddRowAtEnd
// goes on by opening a new segment: its header is row 17 and two rows follow, with the cursor on
// the last of them.
TEST_F(LadderModel, SegmentRowLimit) {
  TCadreLad g(&host);
  g.NewLadder();
  GrowSegment(g, 16);
  EXPECT_FALSE(g.AddRow(false, true));  // the 17th row
  Put(g, 16, 0, lk::OpenContact, "A");
  g.SetCurrent(g.CellAt(16, 0));
  g.AddRowAtEnd();
  EXPECT_EQ(g.CellAt(17, 0)->Kind, lk::SegmentStart);
  EXPECT_EQ(g.CellAt(17, 0)->SegmentNumber, 2);
  EXPECT_EQ(g.SegmentRowCount(g.CellAt(17, 0)), 2);
  EXPECT_EQ(g.Current, g.CellAt(g.RowCount - 1, 0));
}

// A row inserted at a header goes before it, so it belongs to the segment above: that one grows
// from one row to two and the header moves from row 2 to row 3.
TEST_F(LadderModel, InsertRowAtAHeaderEndsTheSegmentAbove) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");
  g.NewSegment();  // rows: header, A, header, row
  Cellule* header = g.CellAt(2, 0);
  ASSERT_EQ(header->Kind, lk::SegmentStart);
  ASSERT_TRUE(g.InsertRow(header));
  EXPECT_EQ(g.SegmentRowCount(g.CellAt(0, 0)), 2);
  EXPECT_EQ(g.CellAt(2, 0)->Kind, lk::Empty);
  // The pointer still names the header after the insertion, because the cell object moves along
  // with its row. The loop below relies on this to insert at the same header again and again.
  EXPECT_EQ(g.CellAt(3, 0), header);
  EXPECT_FALSE(g.InsertRow(g.CellAt(0, 0)));  // never before the first row

  // Runs until the segment above is full: from 2 rows to 16, that is 14 more insertions.
  while (g.InsertRow(header)) {
  }
  EXPECT_EQ(g.SegmentRowCount(g.CellAt(0, 0)), 16);
  // The full segment must be noticed before a state is pushed, so the refused insertion leaves the
  // count as it was.
  size_t states = g.UndoCount();
  EXPECT_FALSE(g.InsertRow(header));
  EXPECT_EQ(g.UndoCount(), states);
}

// The first row of a block carries the first output but no input; inputs start one row lower. The
// height is therefore the larger of inputs + 1 and outputs: 3 in and 1 out give 4 rows, 1 in and 3
// out give 3, and no pins still give 1.
TEST_F(LadderModel, BlockRowsFollowTheirPins) {
  struct Case {
    int inputs, outputs, rows;
  } cases[] = {{3, 1, 4}, {0, 2, 2}, {0, 0, 1}, {1, 3, 3}};
  for (const Case& c : cases) {
    TCadreLad g(&host);
    g.NewLadder();
    PinList in, out;
    for (int i = 0; i < c.inputs; ++i) in.push_back({"I" + std::to_string(i), 4});
    for (int i = 0; i < c.outputs; ++i) out.push_back({"O" + std::to_string(i), 3});
    SetPins(in, out);
    g.SetCurrent(g.CellAt(1, 3));
    ASSERT_TRUE(g.PlaceBlock("Blk"));
    // Walks down the left column from the entry cell at row 1. Because the block starts at row 1,
    // the index of its last row equals its number of rows.
    int last = 1;
    while (last + 1 < g.RowCount && g.CellAt(last + 1, 3)->Kind == lk::BlockInput) ++last;
    EXPECT_EQ(last, c.rows) << c.inputs << " in, " << c.outputs << " out";
    EXPECT_TRUE(g.CellAt(c.rows, 3)->BlockLastRow);
    EXPECT_TRUE(g.CellAt(c.rows, 4)->BlockLastRow);
    EXPECT_EQ(g.UndoCount(), 1u) << "one state for the block and its rows";
  }
}

// Output n, counted from 0, sits on the block's row n and input n on row n + 1. With the entry at
// row 1, "Preset" is at (2,3) and "Name" at (3,3), while "Done", "Count" and "Any" fill rows 1 to
// 3 of column 4.
TEST_F(LadderModel, BlockCellsCarryPinsAndConnections) {
  TCadreLad g(&host);
  g.NewLadder();
  SetPins({{"Preset", 4}, {"Name", 9}}, {{"Done", 3}, {"Count", 4}, {"Any", 19}});
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceBlock("Ctr"));
  Cellule* l0 = g.CellAt(1, 3);
  Cellule* r0 = g.CellAt(1, 4);
  EXPECT_EQ(l0->Kind, lk::BlockEntry);
  EXPECT_EQ(r0->Kind, lk::BlockFirstOutput);
  EXPECT_TRUE(l0->BlockMember);
  EXPECT_EQ(l0->InputCount, 2);
  EXPECT_EQ(r0->OutputCount, 3);
  EXPECT_EQ(r0->OutputName, "Done");
  EXPECT_EQ(r0->Connection, lc::Power);
  EXPECT_EQ(g.CellAt(2, 3)->InputName, "Preset");
  // The same pin type 4 gives a different connection on each side: NumericInput on the left,
  // NonBoolOutput on the right.
  EXPECT_EQ(g.CellAt(2, 3)->Connection, lc::NumericInput);
  EXPECT_EQ(g.CellAt(2, 3)->PinVariable, "0");
  EXPECT_EQ(g.CellAt(2, 4)->Connection, lc::NonBoolOutput);
  EXPECT_EQ(g.CellAt(3, 3)->Connection, lc::StringPin);
  EXPECT_EQ(g.CellAt(3, 4)->Connection, lc::AllOutput);
  EXPECT_EQ(g.CellAt(3, 4)->PinVariable, "???");
  EXPECT_FALSE(g.CellAt(3, 3)->BlockMember);
}

// Two inputs need three rows, and from row 15 the third would be row 17, past the limit of 16.
TEST_F(LadderModel, BlockRefusedWithoutRoomKeepsItsUndoState) {
  TCadreLad g(&host);
  g.NewLadder();
  GrowSegment(g, 15);
  SetPins({{"A", 3}, {"B", 3}}, {});
  g.SetCurrent(g.CellAt(15, 3));  // needs rows 15 to 17
  EXPECT_FALSE(g.PlaceBlock("Blk"));
  EXPECT_EQ(g.CellAt(15, 3)->Kind, lk::Empty);
  // GrowSegment pushes nothing, as AddRow with these arguments records no state, so this one comes
  // from PlaceBlock.
  EXPECT_EQ(g.UndoCount(), 1u);  // pushed before the rows were found missing
  // Emptied so that the second refusal is counted from zero.
  g.ClearUndo();
  g.SetCurrent(g.CellAt(15, 10));
  EXPECT_FALSE(g.PlaceBlock("Blk"));  // in the coil column: refused before any state
  EXPECT_FALSE(g.CanUndo());
  EXPECT_FALSE(g.CanUndo());
}

TEST_F(LadderModel, SameBlockAgainKeepsItsPinOperands) {
  TCadreLad g(&host);
  g.NewLadder();
  SetPins({{"Preset", 4}}, {{"Q", 3}});
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceBlock("Timer"));
  g.CellAt(2, 3)->Operand = "100";
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceBlock("Timer"));
  EXPECT_EQ(g.CellAt(2, 3)->Operand, "100");
  // The pin lists have not changed since the first placement, so it is the different block name
  // alone that makes the operand go.
  ASSERT_TRUE(g.PlaceBlock("Other"));
  EXPECT_EQ(g.CellAt(2, 3)->Operand, "");
}

TEST_F(LadderModel, ClearingABlockCellClearsExactlyTheBlock) {
  TCadreLad g(&host);
  g.NewLadder();
  SetPins({{"A", 4}, {"B", 4}}, {{"Q", 3}});
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceBlock("Blk"));
  ASSERT_TRUE(g.AddRow(false, true));  // row 4, below the block
  Put(g, 4, 3, lk::OpenContact, "Below");
  Put(g, 1, 2, lk::OpenContact, "Before");
  // (3,4) is the block's bottom right cell and carries no pin, as there is only one output.
  // Deleting it must still find the whole block, rows 1 to 3 of columns 3 and 4, and stop at its
  // neighbours.
  ASSERT_TRUE(g.DeleteCell(g.CellAt(3, 4)));
  for (int r = 1; r <= 3; ++r)
    for (int c : {3, 4}) EXPECT_EQ(g.CellAt(r, c)->Kind, lk::Empty) << r << "," << c;
  EXPECT_EQ(g.CellAt(4, 3)->Operand, "Below");
  EXPECT_EQ(g.CellAt(1, 2)->Operand, "Before");
}

TEST_F(LadderModel, ColumnsAroundBlocks) {
  TCadreLad g(&host);
  g.NewLadder();
  // Twelve columns are the minimum, and the refusal comes before any state is pushed.
  EXPECT_FALSE(g.DeleteColumn(g.CellAt(1, 3)));  // 12 columns
  EXPECT_FALSE(g.CanUndo());
  ASSERT_TRUE(g.InsertColumn(g.CellAt(1, 3)));
  EXPECT_EQ(g.ColumnCount, 13);
  SetPins({{"A", 4}}, {});
  ASSERT_TRUE(g.AddRow(false, true));
  g.SetCurrent(g.CellAt(2, 5));  // block on the grid's last rows
  ASSERT_TRUE(g.PlaceBlock("Blk"));
  // The cell given is in row 1, but the block lies in rows 2 and 3 of columns 5 and 6. The check
  // has to look at the whole column, not just at the row of the cell.
  EXPECT_FALSE(g.InsertColumn(g.CellAt(1, 6)));  // would split the block
  EXPECT_FALSE(g.DeleteColumn(g.CellAt(1, 5)));
  EXPECT_FALSE(g.DeleteColumn(g.CellAt(1, 6)));
  // Column 5 is the block's left half, so inserting there goes before the block and shifts it to
  // columns 6 and 7. The grid now has 14 columns, and the deletion further down brings it back to
  // 13.
  EXPECT_TRUE(g.InsertColumn(g.CellAt(1, 5)));  // moves the whole block right
  EXPECT_EQ(g.CellAt(3, 6)->Kind, lk::BlockInput);
  EXPECT_EQ(g.CellAt(3, 7)->Kind, lk::BlockOutput);
  g.SetCurrent(g.CellAt(1, 2));
  ASSERT_TRUE(g.DeleteColumn(g.CellAt(1, 2)));
  EXPECT_EQ(g.ColumnCount, 13);
  EXPECT_EQ(g.Current, g.CellAt(1, 2));
}

// One key has several effects, tried in a fixed order: remove the incoming branch, then clear the
// element, then remove the row if it is blank. Each step below leaves the grid ready for the next.
TEST_F(LadderModel, DeleteKey) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 1, lk::OpenContact, "A");
  Cellule* c = g.CellAt(1, 2);
  ASSERT_TRUE(g.PlaceElement(lk::Branch, c, true));  // link at (1,1) down to row 2
  Put(g, 1, 2, lk::OpenContact, "B");

  // A branch arriving from the left goes first, the contact stays.
  ASSERT_TRUE(g.DeleteCell(g.CellAt(1, 2)));
  EXPECT_FALSE(g.CellAt(1, 1)->VerticalLink);
  EXPECT_EQ(g.CellAt(1, 2)->Operand, "B");

  // A contact is cleared and the cursor steps right.
  g.SetCurrent(g.CellAt(1, 2));
  ASSERT_TRUE(g.DeleteCell(g.CellAt(1, 2)));
  EXPECT_EQ(g.CellAt(1, 2)->Kind, lk::Empty);
  EXPECT_EQ(g.Current, g.CellAt(1, 3));

  // An empty cell of a row that is not blank: nothing changes, but Del pushed its state.
  g.ClearUndo();
  // The contact at (1,1) keeps row 1 from being blank, so the row may not be removed.
  EXPECT_FALSE(g.DeleteCell(g.CellAt(1, 5)));
  EXPECT_EQ(g.UndoCount(), 1u);

  // A blank row goes.
  ASSERT_EQ(g.RowCount, 3);
  // Row 2 was added by the branch and stayed when the link was removed. Nothing was ever placed in
  // it.
  ASSERT_TRUE(g.DeleteCell(g.CellAt(2, 4)));
  EXPECT_EQ(g.RowCount, 2);
}

TEST_F(LadderModel, SegmentsAreRenumberedWhenOneGoes) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");
  g.NewSegment();
  Put(g, 3, 0, lk::OpenContact, "B");
  g.NewSegment();  // headers at rows 0, 2, 4
  ASSERT_EQ(g.CellAt(4, 0)->SegmentNumber, 3);
  // Deleting the second header joins its row to the first segment: "B" moves up to row 2, and the
  // old third header arrives at row 3 with number 2.
  ASSERT_TRUE(g.DeleteRow(g.CellAt(2, 0)));
  EXPECT_EQ(g.RowCount, 5);
  EXPECT_EQ(g.CellAt(2, 0)->Operand, "B");
  EXPECT_EQ(g.CellAt(3, 0)->Kind, lk::SegmentStart);
  EXPECT_EQ(g.CellAt(3, 0)->SegmentNumber, 2);

  // The header is selected by hand, so both the mark on the cell and the grid's flag have to be
  // set.
  g.CellAt(3, 0)->Selected = true;
  g.SelectionExists = true;
  ASSERT_TRUE(g.DeleteSelection(false));
  EXPECT_EQ(g.CellAt(0, 0)->SegmentNumber, 1);
  for (int r = 1; r < g.RowCount; ++r) EXPECT_NE(g.CellAt(r, 0)->Kind, lk::SegmentStart);
}

TEST_F(LadderModel, OnlyAnEmptySegmentLosesItsMark) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");
  g.NewSegment();
  g.NewSegment();  // the blank row under the second header becomes the third header
  ASSERT_TRUE(g.IsSegmentHeaderRow(g.CellAt(2, 0)));
  ASSERT_TRUE(g.IsSegmentHeaderRow(g.CellAt(3, 0)));
  // The second header has no row of its own, since the third follows at once. It loses its mark
  // and becomes an ordinary row of the first segment, and the third is renumbered 2.
  ASSERT_TRUE(g.DeleteCell(g.CellAt(2, 0)));
  EXPECT_EQ(g.CellAt(2, 0)->Kind, lk::Empty);
  EXPECT_EQ(g.CellAt(3, 0)->SegmentNumber, 2);
  EXPECT_FALSE(g.DeleteCell(g.CellAt(3, 0)));  // it has a row
  EXPECT_EQ(g.CellAt(3, 0)->Kind, lk::SegmentStart);
}

TEST_F(LadderModel, PastedCoilLandsInTheCoilColumn) {
  TCadreLad g(&host);
  g.NewLadder();
  g.SetCurrent(g.CellAt(1, 9));
  ASSERT_TRUE(g.PlaceElement(lk::Coil, g.Current, true));
  g.Current->Operand = "Y";
  // Placing the coil moved the cursor to column 10, so the operand above went to the coil's cell.
  // CopySelection then picks that cell up by its mark.
  g.CellAt(1, 10)->Selected = true;
  g.CopySelection();
  ASSERT_TRUE(g.AddRow(false, true));
  g.SetCurrent(g.CellAt(2, 2));
  // Pasting at column 2 behaves like placing a coil there, with the coil in column 10 and wire
  // from the paste position, except that the cursor stays at (2,2).
  g.PasteCells(true);
  EXPECT_EQ(g.CellAt(2, 10)->Kind, lk::Coil);
  EXPECT_EQ(g.CellAt(2, 10)->Operand, "Y");
  EXPECT_EQ(g.CellAt(2, 2)->Kind, lk::Wire);
  EXPECT_EQ(g.Current, g.CellAt(2, 2));
  EXPECT_FALSE(g.CellAt(2, 10)->IsCurrent);
}

TEST_F(LadderModel, DroppingTheSelectionMovesIt) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 1, lk::OpenContact, "A");
  g.CellAt(1, 1)->Selected = true;
  g.SelectionExists = true;
  g.CopySelection();
  Cellule* to = g.CellAt(1, 4);
  // The drop takes a rectangle in grid coordinates, here exactly the target cell. It also empties
  // the clipboard, which a static method reads and which is therefore not tied to one grid.
  g.DropSelectionAt({to->X, to->Y, to->X + to->Width, to->Y + to->Height});
  EXPECT_EQ(g.CellAt(1, 1)->Kind, lk::Empty);
  EXPECT_EQ(g.CellAt(1, 4)->Operand, "A");
  EXPECT_EQ(TCadreLad::ClipboardHeight(), 0);
  // A single Undo has to reverse both halves of the move, the cleared source and the filled
  // target.
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 1)->Operand, "A");
  EXPECT_EQ(g.CellAt(1, 4)->Kind, lk::Empty);
}

// Each Put pushes the grid as it was before it. Four edits make four states and the history holds
// three, so the one from before "V0" is dropped and three undos take back "V3", "V2" and "V1".
TEST_F(LadderModel, UndoKeepsTheThreeNewestStates) {
  TCadreLad g(&host);
  g.NewLadder();
  for (int c = 0; c < 4; ++c) Put(g, 1, c, lk::OpenContact, "V" + std::to_string(c));
  EXPECT_EQ(g.UndoCount(), 3u);
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 3)->Kind, lk::Empty);
  EXPECT_EQ(g.CellAt(1, 2)->Operand, "V2");
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 2)->Kind, lk::Empty);
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 1)->Kind, lk::Empty);
  EXPECT_EQ(g.CellAt(1, 0)->Operand, "V0");  // the oldest state was pushed out
  EXPECT_FALSE(g.CanUndo());
  // With an empty history Undo does nothing.
  g.Undo();
  EXPECT_EQ(g.CellAt(1, 0)->Operand, "V0");
}

// An action refused after it pushed its state leaves that state: the next Undo restores the grid as it
// stands, and only the one after it takes back the previous edit. Refusals checked before the push leave
// the history alone.
TEST_F(LadderModel, RefusedActionsKeepTheStateTheyPushed) {
  struct Case {
    const char* action;
    std::function<bool(TCadreLad&)> refused;
    bool pushed;
  } cases[] = {
      {"contact in the coil column",
       [](TCadreLad& g) {
         Cellule* c = g.CellAt(1, 10);
         return g.PlaceElement(lk::OpenContact, c, true);
       },
       true},
      {"Del on an empty cell", [](TCadreLad& g) { return g.DeleteCell(g.CellAt(1, 5)); }, true},
      {"column insert in the last column", [](TCadreLad& g) { return g.InsertColumn(g.CellAt(1, 11)); }, false},
      {"column delete at twelve columns", [](TCadreLad& g) { return g.DeleteColumn(g.CellAt(1, 4)); }, false},
      {"row delete on the first row", [](TCadreLad& g) { return g.DeleteRow(g.CellAt(0, 0)); }, false},
      {"row insert before the first row", [](TCadreLad& g) { return g.InsertRow(g.CellAt(0, 0)); }, false},
  };
  // Every case gets a fresh grid with exactly one earlier edit, so the count is 1 if the refused
  // action pushed nothing and 2 if it did.
  for (const Case& c : cases) {
    TCadreLad g(&host);
    g.NewLadder();
    Cellule* at = g.CellAt(1, 2);
    ASSERT_TRUE(g.PlaceElement(lk::OpenContact, at, true));
    // Written after the placement pushed its state, so only a state pushed later, by the refused
    // action, can contain "A". That is how the first Undo below shows whose state it restored.
    g.CellAt(1, 2)->Operand = "A";
    EXPECT_FALSE(c.refused(g)) << c.action;
    EXPECT_EQ(g.UndoCount(), c.pushed ? 2u : 1u) << c.action;
    g.Undo();
    EXPECT_EQ(g.CellAt(1, 2)->Kind, c.pushed ? lk::OpenContact : lk::Empty) << c.action;
    if (c.pushed) {
      EXPECT_EQ(g.CellAt(1, 2)->Operand, "A") << c.action;
      g.Undo();
      EXPECT_EQ(g.CellAt(1, 2)->Kind, lk::Empty) << c.action;
    }
    EXPECT_FALSE(g.CanUndo()) << c.action;
  }
  TCadreLad g(&host);
  g.NewLadder();
  EXPECT_FALSE(g.InvertModuleInput());  // no block pin here: nothing pushed
  EXPECT_FALSE(g.CanUndo());
  EXPECT_FALSE(g.Modified);
}

TEST_F(LadderModel, ZoomChangesGeometryButNotTheContent) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");
  // Put has set the flag; clearing it lets the test see that zooming does not set it again.
  g.Modified = false;
  int height = g.CellAt(1, 0)->Height;
  g.ZoomIn();
  EXPECT_EQ(g.ZoomLevel, 3);
  EXPECT_EQ(g.CellAt(1, 0)->Height, InitialZoomGeometry(3).CellHeight);
  EXPECT_GT(g.CellAt(1, 0)->Height, height);
  EXPECT_EQ(g.OriginX, 16);
  EXPECT_FALSE(g.Modified);
  // Level 3 is the upper end, so this call changes nothing. Of the four ZoomOut calls that follow,
  // three reach level 0 and the last one stays there.
  g.ZoomIn();
  EXPECT_EQ(g.ZoomLevel, 3);
  g.ZoomOut();
  g.ZoomOut();
  g.ZoomOut();
  g.ZoomOut();
  EXPECT_EQ(g.ZoomLevel, 0);
  EXPECT_EQ(g.CellAt(1, 0)->Operand, "A");
}

// "En" is at (2,3) and can be negated, the numeric "N" at (3,3) cannot. The method also handles
// outputs: with the cursor at (1,5) the mark goes to the block's cell at (1,4), not to the
// cursor's cell.
TEST_F(LadderModel, InvertingAModuleInput) {
  TCadreLad g(&host);
  g.NewLadder();
  SetPins({{"En", 3}, {"N", 4}}, {{"Q", 3}});
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceBlock("Blk"));
  g.SetCurrent(g.CellAt(2, 3));
  EXPECT_TRUE(g.InvertModuleInput());
  EXPECT_TRUE(g.CellAt(2, 3)->Negated);
  g.SetCurrent(g.CellAt(3, 3));  // a numeric pin
  EXPECT_FALSE(g.InvertModuleInput());
  g.SetCurrent(g.CellAt(1, 5));  // right of the block: its first output
  EXPECT_TRUE(g.InvertModuleInput());
  EXPECT_TRUE(g.CellAt(1, 4)->Negated);
}

TEST_F(LadderModel, ConnectCellsDrawsWiresAndBranches) {
  TCadreLad g(&host);
  g.NewLadder();
  ASSERT_TRUE(g.AddRow(false, true));
  ASSERT_TRUE(g.AddRow(false, true));
  Put(g, 1, 3, lk::OpenContact, "A");
  g.ConnectCells(g.CellAt(1, 6), g.CellAt(1, 1));
  // The ends may be given in either order. Columns 1 to 5 are wired, the right end at column 6 is
  // left out, and the contact (0) at column 3 is kept.
  EXPECT_EQ(Kinds(g, 1), "6 4 4 0 4 4 6 6 6 6 6 6");
  // A vertical connection in column 2 is stored as links on column 1. Each link reaches down one
  // row, so going from row 1 to row 3 marks rows 1 and 2 but not 3.
  g.ConnectCells(g.CellAt(1, 2), g.CellAt(3, 2));
  EXPECT_TRUE(g.CellAt(1, 1)->VerticalLink);
  EXPECT_TRUE(g.CellAt(2, 1)->VerticalLink);
  EXPECT_FALSE(g.CellAt(3, 1)->VerticalLink);
  EXPECT_EQ(g.UndoCount(), 3u);
}

}  // namespace

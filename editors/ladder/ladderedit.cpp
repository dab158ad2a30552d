// Editing operations of the ladder grid and their placement rules.
#include <algorithm>

#include "editors/ladder/cadrelad.h"
#include "pascal/modparams/modparams.h"
#include "unit32/engine/programglobals.h"

namespace {

// Connection and placeholder of an input pin (left cell) and of an output pin (right cell).
void SetInputPin(Cellule* cell, uint8_t type) {
  if (type == 3 || type == 17) {
    cell->Connection = lc::Power;
  } else if (type == 9) {
    cell->Connection = lc::StringPin;
    cell->PinVariable = "???";
  } else {
    cell->Connection = lc::NumericInput;
    cell->PinVariable = "0";
  }
}

void SetOutputPin(Cellule* cell, uint8_t type) {
  if (type == 3 || type == 17) {
    cell->Connection = lc::Power;
  } else if (type == 9) {
    cell->Connection = lc::StringPin;
    cell->PinVariable = "???";
  } else if (type == 19) {
    cell->Connection = lc::AllOutput;
    cell->PinVariable = "???";
  } else {
    cell->Connection = lc::NonBoolOutput;
    cell->PinVariable = "???";
  }
}

}  // namespace

// One above the highest number in use, so gaps are not filled: boxes 1, 2 and 5 give 6, and a grid
// without boxes gives 1.
int TCadreLad::NextProgramNumber() const {
  int highest = 0;
  for (const auto& c : Cells)
    if (c->Kind == lk::ProgramBox) highest = std::max(highest, c->ProgramNumber);
  return highest + 1;
}

void TCadreLad::StepRight() {
  if (Current && !Current->CoilColumn && Current->Right) SetCurrent(Current->Right);
}

// The caller's cell pointer may come back changed, since a coil lands in the coil column and not
// where it was asked for. With pushUndo false there is neither an undo step nor a repaint, and
// both are left to the caller.
bool TCadreLad::PlaceElement(uint8_t kind, Cellule*& cell, bool pushUndo) {
  if (!cell) return false;
  if (!pushUndo) return PlaceElementRaw(kind, cell);
  UndoStep step(*this);
  bool placed = PlaceElementRaw(kind, cell);
  host_->Repaint();
  return placed;
}

// Applies the placement rules and returns whether anything changed. It takes no undo step, so a
// caller that places several elements can cover them with one.
bool TCadreLad::PlaceElementRaw(uint8_t kind, Cellule*& cell) {
  if (!cell) return false;
  bool placed = false;
  if (kind != lk::Comment && !IsSegmentHeaderRow(cell)) {
    switch (kind) {
      case lk::Branch: {
        // The link belongs to the cell on the left and leads down from its right edge, so the
        // first column has nowhere to put it.
        if (cell->FirstColumn || SegmentRowIndex(cell) > 15) return false;
        Cellule* left = cell->Left;
        // On the grid's last row there is nothing to link to, so a row is added first; the link is
        // still refused below if that gave no usable row.
        if (left && !left->Down) AddRow(false, true);
        if (left && !lk::IsBlockRight(cell->Kind)) {
          Cellule* below = left->Down;
          if (!below || below->Kind == lk::BlockEntry || below->Kind == lk::BlockFirstOutput ||
              IsSegmentHeaderRow(below))
            return false;
          // A toggle: placing a branch where one exists removes it.
          left->VerticalLink = !left->VerticalLink;
          placed = true;
        }
        break;
      }
      case lk::Coil:
      case lk::SetCoil:
      case lk::ResetCoil: {
        if (cell->LastColumn) return false;
        bool wasCurrent = cell == Current;
        Cellule* c = cell;
        // Walks right to the coil column and turns the empty power cells on the way into wire.
        // Contacts and blocks met on the way stay as they are.
        for (; c && !c->CoilColumn; c = c->Right) {
          if (c->Kind == lk::Empty && c->Connection == lc::Power) {
            c->Kind = lk::Wire;
            placed = true;
          }
        }
        if (c && c->Connection == lc::Power) {
          c->Kind = kind;
          placed = true;
          if (wasCurrent) SetCurrent(c);  // before the reference moves: it may be Current itself
          cell = c;
        }
        break;
      }
      case lk::Wire:
        // A wire may replace a contact, so the operand and live state of the old element are
        // cleared with it.
        if (!cell->CoilColumn && !cell->LastColumn && !lk::IsBlockKind(cell->Kind) &&
            cell->Connection == lc::Power) {
          cell->Kind = lk::Wire;
          cell->Operand.clear();
          cell->LiveState = false;
          placed = true;
        }
        break;
      case lk::BlockEntry:
      case lk::BlockInput:
        // This is the left half of a block row. The right half needs the next column, which
        // therefore must not be the coil column.
        if (cell->FirstColumn || cell->LastColumn || cell->CoilColumn || (cell->Right && cell->Right->CoilColumn))
          return false;
        if (cell->Up) cell->Up->VerticalLink = false;
        cell->Kind = kind;
        placed = true;
        break;
      case lk::BlockFirstOutput:
      case lk::BlockOutput:
        // The mirror of the rule for the left half: that half sits one column back and may not be
        // the first column.
        if (cell->FirstColumn || cell->LastColumn || cell->CoilColumn || (cell->Left && cell->Left->FirstColumn))
          return false;
        cell->Kind = kind;
        placed = true;
        break;
      case lk::ProgramBox:
        // An existing program box is refused, so its number and its text survive a second
        // placement.
        if (cell->LastColumn || cell->CoilColumn || cell->Kind == lk::ProgramBox) return false;
        cell->Kind = lk::ProgramBox;
        cell->ProgramNumber = NextProgramNumber();
        cell->Operand.clear();
        placed = true;
        break;
      case lk::OpenContact:
      case lk::ClosedContact:
      case lk::RisingEdge:
      case lk::FallingEdge:
      case lk::Empty:
        // Nothing but the kind changes, so an open contact turned into a closed one keeps its
        // operand.
        if (cell->Connection == lc::Power && !cell->CoilColumn && !cell->LastColumn &&
            !lk::IsBlockKind(cell->Kind)) {
          cell->Kind = kind;
          placed = true;
        }
        break;
      default:  // segment starts come from NewSegment alone; other codes are no element
        return false;
    }
  }
  // Handled outside the switch because a comment may also stand on a segment header row. There the
  // cell right after the segment start is refused, so the third cell is the first that can take
  // one.
  if (kind == lk::Comment && cell->Kind == lk::Empty && !cell->CoilColumn) {
    if (!cell->FirstColumn && cell->Left && cell->Left->Kind == lk::SegmentStart) return false;
    cell->Operand = "Comment";
    cell->DisplayText = u"Comment";
    cell->Kind = lk::Comment;
    placed = true;
  }
  if (placed) Modified = true;
  return placed;
}

// Lays the block over two columns, Current and its right neighbour. BlockInputPins and
// BlockOutputPins must already hold the pins of typeName, as they are read here without being
// filled.
bool TCadreLad::PlaceBlock(const std::string& typeName) {
  host_->ResetTool();
  if (typeName.empty() || !Current) return false;
  Cellule* L = Current;
  // Read now because the cell's BlockType is overwritten further down; it decides the argument of
  // each Clear.
  bool same = L->BlockType == typeName;
  if (L->FirstColumn || L->LastColumn || L->CoilColumn || !L->Right || L->Right->CoilColumn) return false;
  UndoStep step(*this);  // kept even when the segment has no room for the block's rows
  int inputs = static_cast<int>(BlockInputPins.size());
  int outputs = static_cast<int>(BlockOutputPins.size());
  // Outputs start on the block's first row and inputs on its second, hence the extra row for
  // inputs. With 3 inputs and 1 output n is 4; with 1 input and 3 outputs it is 3; without pins it
  // is 0.
  int n = std::max(inputs > 0 ? inputs + 1 : 0, outputs);
  if (!EnsureRows(n)) return false;

  L = Current;
  Cellule* R = L->Right;
  L->Clear(!same);
  R->Clear(!same);
  L->Kind = lk::BlockEntry;
  R->Kind = lk::BlockFirstOutput;
  for (Cellule* c : {L, R}) {
    c->InputCount = static_cast<uint8_t>(inputs);
    c->OutputCount = static_cast<uint8_t>(outputs);
    c->BlockType = typeName;
    c->BlockMember = true;
    c->BlockLastRow = true;
    // A branch from the row above would otherwise run into the block.
    if (c->Up) c->Up->VerticalLink = false;
  }
  // A block without pins takes one row, still marked as its last. Type 18 marks a side that has no
  // pin.
  if (n == 0) {
    for (Cellule* c : {L, R}) c->InputType = c->OutputType = 18;
    R->Connection = lc::NoPin;
  }
  // Each pass works on two rows: output k goes on row k, then both pointers move down and input k
  // goes on row k + 1. With 2 inputs and 1 output, pass 0 sets output 0 and input 0, pass 1 sets
  // input 1, and pass 2 marks the last row and stops.
  for (int k = 0; k < n; ++k) {
    if (k >= 1) {
      L->Kind = lk::BlockInput;
      R->Kind = lk::BlockOutput;
    } else {
      // Takes back the mark set before the loop; a block of one row gets it again at the end of
      // this same pass.
      L->BlockLastRow = R->BlockLastRow = false;
    }
    L->BlockType = R->BlockType = typeName;
    if (k < outputs) {
      const ModulePin& pin = BlockOutputPins[k];
      L->OutputName = R->OutputName = pin.Name;
      L->OutputType = R->OutputType = pin.Type;
      SetOutputPin(R, pin.Type);
    } else {
      L->OutputType = R->OutputType = 18;
      R->Connection = lc::NoPin;
    }
    // Leaving before the step down keeps both pointers inside the rows that EnsureRows provided.
    if (k == n - 1) {
      L->BlockLastRow = R->BlockLastRow = true;
      break;
    }
    L = L->Down;
    R = R->Down;
    L->Clear(!same);
    R->Clear(!same);
    if (k < inputs) {
      const ModulePin& pin = BlockInputPins[k];
      L->InputName = R->InputName = pin.Name;
      L->InputType = R->InputType = pin.Type;
      SetInputPin(L, pin.Type);
    } else {
      L->InputType = R->InputType = 18;
      L->Connection = lc::NoPin;
    }
    if (L->Left) L->Left->VerticalLink = false;
  }
  Modified = true;
  host_->Repaint();
  return true;
}

// Makes sure that `rows` rows exist from Current down within its segment. With 2 rows below
// Current and 5 wanted, 2 are missing. The limit of 16 is tested before the first row is added, so
// a refusal leaves the segment as it was.
bool TCadreLad::EnsureRows(int rows) {
  if (!Current || IsSegmentHeaderRow(Current)) return false;
  int missing = rows - (RowsBelowInSegment(Current) + 1);
  if (missing > 0 && SegmentRowCount(Current) + missing > 16) return false;
  for (int i = 0; i < missing; ++i) AppendSegmentRow();
  host_->Repaint();
  return true;
}

// A row put in front of the next segment's header lands at the end of this one. The last segment
// has no such header and grows at the end of the grid.
void TCadreLad::AppendSegmentRow() {
  if (Cellule* next = NextSegmentStart(RowStart(Current)))
    InsertRow(next);
  else
    AddRow(true, true);
}

bool TCadreLad::InsertRow(Cellule* cell) {
  if (!cell) return false;
  int row = RowOf(cell);
  if (row <= 0 || RowCrossesBlockBody(cell)) return false;
  // A row inserted at a segment start goes above it and so lengthens the previous segment, whose
  // row count is the one to test.
  int rows = cell->Kind == lk::SegmentStart ? SegmentRowCount(CellAt(row - 1, 0)) : SegmentRowCount(cell);
  if (rows >= 16) return false;
  UndoStep step(*this);
  MeasureZoomFont();
  // Cells are stored row by row, so with 12 columns row 3 starts at index 36. Each insert may move
  // the vector's storage, so the iterator is taken anew from its result.
  auto at = Cells.begin() + static_cast<ptrdiff_t>(row) * ColumnCount;
  for (int c = 0; c < ColumnCount; ++c) at = Cells.insert(at, NewCell()) + 1;
  ++RowCount;
  Relayout();
  host_->Repaint();
  return true;
}

void TCadreLad::AddRowAtEnd() {
  UndoStep step(*this);
  if (!AddRow(true, true)) {
    NewSegment();
    AddRow(true, true);
  }
  SetCurrent(CellAt(RowCount - 1, 0));
  host_->MakeVisible(Current);
  host_->Repaint();
}

// Works from the bottom row up so that the indexes of the rows above stay valid. With 3 rows of 12
// and column 3 the new cells go in at 27, 15 and 3.
bool TCadreLad::InsertColumn(Cellule* cell) {
  if (!cell || cell->LastColumn || cell->CoilColumn || ColumnHoldsBlock(cell, false)) return false;
  UndoStep step(*this);
  int column = ColumnOf(cell);
  for (int r = RowCount - 1; r >= 0; --r)
    Cells.insert(Cells.begin() + static_cast<ptrdiff_t>(r) * ColumnCount + column, NewCell());
  ++ColumnCount;
  Relayout();
  host_->Repaint();
  return true;
}

// The grid never shrinks below 12 columns here, which is also the least that the file reader
// accepts.
bool TCadreLad::DeleteColumn(Cellule* cell) {
  if (!cell || cell->LastColumn || cell->CoilColumn || cell->FirstColumn || ColumnHoldsBlock(cell, true) ||
      ColumnCount < 13)
    return false;
  UndoStep step(*this);
  // Current has to leave the column before its cells are destroyed. After the relayout StepRight
  // brings it to the column that moved into the gap.
  SetCurrent(cell->Left);
  int column = ColumnOf(cell);
  for (int r = RowCount - 1; r >= 0; --r) {
    auto it = Cells.begin() + static_cast<ptrdiff_t>(r) * ColumnCount + column;
    // FindCursor is a plain pointer and would be left pointing at a destroyed cell.
    if (it->get() == FindCursor) FindCursor = nullptr;
    Cells.erase(it);
  }
  --ColumnCount;
  Relayout();
  StepRight();
  host_->Repaint();
  return true;
}

// Removes one thing per call, the first that applies: the selection, a blank row, the mark of an
// empty segment, the branch at the cell's left edge, then the cell's content. A cell with both a
// branch and a contact thus needs two calls. A grid of one row is refused.
bool TCadreLad::DeleteCell(Cellule* cell) {
  if (!cell || (!cell->Up && !cell->Down)) return false;
  UndoStep step(*this);
  if (SelectionExists) return DeleteSelection(true);
  bool changed = true;
  if (RowIsBlank(cell)) {
    RemoveBlankRow(cell);
  } else if (cell->Kind == lk::SegmentStart) {
    // Only an empty segment loses its mark: its row joins the segment above.
    changed = RowOf(cell) > 0 && cell->Down && IsSegmentHeaderRow(cell->Down);
    if (changed) {
      cell->Clear(true);
      RenumberSegments();
    }
  } else if (cell->Left && cell->Left->VerticalLink) {
    cell->Left->VerticalLink = false;
  } else if (!cell->IsEmpty()) {
    cell->Clear(true);
    StepRight();
  } else {
    changed = false;
  }
  host_->Repaint();
  if (changed) Modified = true;
  return changed;
}

// The cell passed in lies in the row that goes, so callers must not use it afterwards.
void TCadreLad::RemoveBlankRow(Cellule* cell) {
  int row = RowOf(cell);
  // Links leading down from the row above would otherwise connect to whichever row moves up.
  if (row > 0)
    for (int c = 0; c < ColumnCount - 1; ++c) CellAt(row - 1, c)->VerticalLink = false;
  RemoveRow(row);
  Relayout();
  // The row that moved up into the gap, or the new last row when the bottom one was removed.
  Cellule* next = CellAt(row, 0);
  if (!next) next = CellAt(row - 1, 0);
  // Current may still point into the removed row, so it is dropped before SetCurrent runs.
  Current = nullptr;
  SetCurrent(next);
}

// Row 0 is refused. A row with content is cleared first, because RemoveBlankRow is meant for blank
// rows.
bool TCadreLad::DeleteRow(Cellule* cell) {
  if (!cell || RowOf(cell) == 0) return false;
  UndoStep step(*this);
  if (!RowIsBlank(cell)) {
    int row = RowOf(cell);
    for (int c = 0; c < ColumnCount; ++c) CellAt(row, c)->Clear(true);
  }
  // Clearing can fail to blank the row only through a malformed block; such a row stays.
  if (!RowIsBlank(cell)) return false;
  RemoveBlankRow(cell);
  host_->Repaint();
  return true;
}

void TCadreLad::NewSegment() {
  UndoStep step(*this);
  Cellule* header;
  // A blank current row becomes the header itself; otherwise a row is added at the end of the
  // grid.
  if (Current && RowIsBlank(Current)) {
    header = RowStart(Current);
  } else {
    AddRow(true, false);
    header = CellAt(RowCount - 1, 0);
  }
  header->ClearContent(true);
  header->Kind = lk::SegmentStart;
  // No branch may run from the segment above into the header row.
  int row = RowOf(header);
  if (row > 0)
    for (int c = 0; c < CoilColumnIndex(); ++c) CellAt(row - 1, c)->VerticalLink = false;
  RenumberSegments();
  if (!AddRow(true, true)) {
    NewSegment();
    AddRow(true, true);
  }
  SetCurrent(CellAt(RowOf(header) + 1, 0));
  host_->MakeVisible(Current);
  host_->Repaint();
}

// Joins two cells of one row with wire, or two of one column with branches; a diagonal pair does
// nothing. The ends may come in either order. The end cell itself is left out, so from row 2 to
// row 5 the branches are placed on rows 2, 3 and 4.
void TCadreLad::ConnectCells(Cellule* start, Cellule* end) {
  if (!start || !end) return;
  UndoStep step(*this);
  if (RowOf(start) == RowOf(end)) {
    Cellule* from = ColumnOf(start) <= ColumnOf(end) ? start : end;
    Cellule* to = from == start ? end : start;
    for (Cellule* c = from; c && c != to; c = c->Right) {
      // A copy, because PlaceElementRaw takes the pointer by reference and could move the loop
      // variable.
      Cellule* target = c;
      if (c->IsEmpty()) PlaceElementRaw(lk::Wire, target);
    }
  } else if (ColumnOf(start) == ColumnOf(end)) {
    Cellule* from = RowOf(start) <= RowOf(end) ? start : end;
    Cellule* to = from == start ? end : start;
    for (Cellule* c = from; c && c != to; c = c->Down) {
      Cellule* target = c;
      // Branch toggles, so links already present along the way are removed.
      PlaceElementRaw(lk::Branch, target);
    }
  }
}

// Works from the pin's cell or from the cell to its right, and on power connections alone, as a
// number or a string has no inverse here.
bool TCadreLad::InvertModuleInput() {
  Cellule* c = Current;
  if (c && !lk::IsBlockKind(c->Kind)) c = c->Left;
  bool done = false;
  if (c && lk::IsBlockKind(c->Kind) && c->Connection == lc::Power) {
    UndoStep step(*this);
    c->Negated = !c->Negated;
    Modified = true;
    done = true;
  }
  host_->Repaint();
  return done;
}

bool TCadreLad::SetProgramText(Cellule* cell, const std::string& code) {
  StatusText.clear();
  if (!cell || cell->Kind != lk::ProgramBox) return false;
  if (code != cell->Operand) {
    cell->Operand = code;
    Modified = true;
  }
  // For a program box the comment mirrors the program text. It is set even when the text is
  // unchanged, which does not count as a modification.
  cell->Comment = cell->Operand;
  return true;
}

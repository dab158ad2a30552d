// The selection, the cell clipboard shared by every grid, and the mnemonics shown in cells.
#include <algorithm>
#include <optional>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/laddertext.h"
#include "unit32/project/mnemonics.h"

namespace {

// The copied rectangle, holes included: cells.size() is width * height, and the cell at row r,
// column c sits at r * width + c, so with width 3 row 1, column 2 is index 5.
struct Clipboard {
  std::vector<std::unique_ptr<Cellule>> cells;  // row-major
  int width = 0, height = 0;
};

Clipboard& TheClipboard() {
  static Clipboard clipboard;
  return clipboard;
}

// The comparisons are strict, so a cell and a rectangle that merely share an edge do not meet: a
// cell from X 0 to 20 is missed by a rectangle whose Left is 20.
bool Meets(const Cellule& c, const GridRect& r) {
  return c.X < r.Right && r.Left < c.X + c.Width && c.Y < r.Bottom && r.Top < c.Y + c.Height;
}

// Copies what a cell holds but not its place in the grid. Kind and ProgramNumber are left to the
// callers, because a copy keeps the number while a paste draws a new one.
void CopyPastedFields(const Cellule& from, Cellule& to) {
  to.VerticalLink = from.VerticalLink;
  to.BlockMember = from.BlockMember;
  to.BlockType = from.BlockType;
  to.InputCount = from.InputCount;
  to.OutputCount = from.OutputCount;
  to.InputName = from.InputName;
  to.OutputName = from.OutputName;
  to.InputType = from.InputType;
  to.OutputType = from.OutputType;
  to.BlockLastRow = from.BlockLastRow;
  to.Connection = from.Connection;
  to.Operand = from.Operand;
  to.DisplayText = from.DisplayText;
  to.PinVariable = from.PinVariable;
  to.Mnemonic = from.Mnemonic;
  to.Comment = from.Comment;
  to.Negated = from.Negated;
  to.PrintMode = from.PrintMode;
}

}  // namespace

void TCadreLad::ClearClipboard() {
  Clipboard& cb = TheClipboard();
  cb.cells.clear();
  cb.width = cb.height = 0;
}

int TCadreLad::ClipboardWidth() { return TheClipboard().width; }
int TCadreLad::ClipboardHeight() { return TheClipboard().height; }

void TCadreLad::ClearSelection() {
  for (auto& c : Cells) c->Selected = false;
  SelectionExists = false;
  host_->Repaint();
}

void TCadreLad::SelectInRect(const GridRect& rect, int firstIndex) {
  GridRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
             std::max(rect.Top, rect.Bottom)};
  // A rectangle at most 9 wide is ignored and leaves the selection as it was.
  if (r.Right - r.Left <= 9) return;
  bool changed = false, any = false;
  for (size_t i = static_cast<size_t>(std::max(firstIndex, 0)); i < Cells.size(); ++i) {
    Cellule& c = *Cells[i];
    bool selected = Meets(c, r);
    changed |= selected != c.Selected;
    c.Selected = selected;
    any |= selected;
  }
  SelectionExists = any;
  if (changed) host_->Repaint();
}

bool TCadreLad::SelectionBounds(GridRect& bounds) const {
  // Top and bottom come from the first and last selected cells, which relies on Cells running row
  // by row. Left and right need the full scan below, as the first selected cell may lie in a
  // column to the right of a later one.
  const Cellule* topLeft = nullptr;
  const Cellule* bottomRight = nullptr;
  for (const auto& c : Cells) {
    if (!c->Selected) continue;
    if (!topLeft) topLeft = c.get();
    bottomRight = c.get();
  }
  if (!topLeft || !Current) return false;
  int left = topLeft->X, right = topLeft->X;
  for (const auto& c : Cells)
    if (c->Selected) {
      left = std::min(left, c->X);
      right = std::max(right, c->X);
    }
  // X is a left edge, so one cell size is added, taken from Current for the whole selection:
  // selected X from 40 to 80 with a width of 20 gives Right 100.
  bounds = {left, topLeft->Y, right + Current->Width, bottomRight->Y + Current->Height};
  return true;
}

void TCadreLad::CopySelection() {
  // Inverted start values, so the first selected cell sets all four; bottom still at -1 means
  // nothing is selected, and the old clipboard is kept.
  int top = RowCount, bottom = -1, left = ColumnCount, right = -1;
  for (const auto& c : Cells) {
    if (!c->Selected) continue;
    top = std::min(top, RowOf(c.get()));
    bottom = std::max(bottom, RowOf(c.get()));
    left = std::min(left, ColumnOf(c.get()));
    right = std::max(right, ColumnOf(c.get()));
  }
  if (bottom < 0) return;
  ClearClipboard();
  Clipboard& cb = TheClipboard();
  cb.height = bottom - top + 1;
  cb.width = right - left + 1;
  for (int r = top; r <= bottom; ++r) {
    for (int col = left; col <= right; ++col) {
      const Cellule& from = *CellAt(r, col);
      auto copy = std::make_unique<Cellule>();
      // Unselected cells inside the rectangle are stored too, and this flag lets PasteCells skip
      // them and leave the cells under them alone.
      copy->Selected = from.Selected;
      copy->Kind = from.Kind;
      CopyPastedFields(from, *copy);
      copy->ProgramNumber = from.ProgramNumber;
      copy->FirstColumn = from.FirstColumn;
      copy->LastColumn = from.LastColumn;
      copy->CoilColumn = from.CoilColumn;
      cb.cells.push_back(std::move(copy));
    }
  }
}

void TCadreLad::PasteCells(bool pushUndo) {
  Clipboard& cb = TheClipboard();
  if (cb.cells.empty() || !Current) return;
  std::optional<UndoStep> step;
  if (pushUndo) step.emplace(*this);
  Cellule* saved = Current;
  if (EnsureRows(cb.height)) {
    Cellule* rowStart = Current;
    for (int r = 0; r < cb.height && rowStart; ++r, rowStart = rowStart->Down) {
      Cellule* target = rowStart;
      for (int c = 0; c < cb.width && target; ++c, target = target->Right) {
        const Cellule& from = *cb.cells[static_cast<size_t>(r) * cb.width + c];
        if (!from.Selected) continue;
        target->Clear(true);
        // PlaceElementRaw may move the pointer it is given, as a coil goes to the coil column, so
        // it gets a copy and target goes on stepping along the row.
        Cellule* placed = target;
        if (!PlaceElementRaw(from.Kind, placed)) continue;
        CopyPastedFields(from, *placed);
        placed->ProgramNumber = NextProgramNumber();
      }
    }
    SetCurrent(saved);  // a pasted coil does not take the cursor along
    Modified = true;
  }
  host_->ResetTool();
  host_->Repaint();
}

bool TCadreLad::DeleteSelection(bool ask) {
  if (!SelectionExists) return false;
  if (ask && !host_->AskYesNo("Effacer", "Confirmez l'effacement")) return false;
  UndoStep step(*this);
  for (auto& c : Cells)
    if (c->Selected) {
      c->Clear(true);
      c->Selected = false;
    }
  SelectionExists = false;
  RenumberSegments();
  Modified = true;
  host_->Repaint();
  return true;
}

void TCadreLad::DropSelectionAt(const GridRect& rect) {
  if (!Current) return;
  GridRect area{rect.Left, rect.Top, rect.Left + Current->Width, rect.Top + Current->Height};
  Cellule* at = nullptr;
  for (auto& c : Cells)
    if (Meets(*c, area)) {
      at = c.get();
      break;
    }
  if (!at) return;
  // This outer step spans the deletion and the paste, so one Undo takes back the whole move. The
  // pointer at stays valid in between, because DeleteSelection empties cells without removing
  // them. The cells to paste must already be in the clipboard.
  UndoStep step(*this);
  DeleteSelection(false);
  SetCurrent(at);
  PasteCells(false);
  ClearClipboard();
  host_->Repaint();
}

void TCadreLad::LookUpMnemonic(Cellule* cell) {
  int i = cell->Operand.empty() ? -1 : Mnemonics.IndexOfVariable(cell->Operand);
  if (i < 0) {
    cell->Mnemonic.clear();
    cell->Comment.clear();
  } else {
    cell->Mnemonic = Mnemonics.GetMnemonic(i);
    cell->Comment = Mnemonics.GetComment(i);
    if (cell->CoilColumn && cell->Right) {
      Cellule* note = cell->Right;
      note->Kind = lk::Comment;
      note->Operand = cell->Comment;
      note->DisplayText = TranslateProjectText(note->Operand);
    }
  }
  // Comes after the lookup, since both branches above set Comment and a program box must end up
  // with its own code there.
  if (cell->Kind == lk::ProgramBox) cell->Comment = cell->Operand;
}

void TCadreLad::RefreshMnemonics() {
  for (auto& c : Cells)
    if (!c->IsEmpty()) LookUpMnemonic(c.get());
}

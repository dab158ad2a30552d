// The selection and the cell clipboard, shared by every grid so that cells copied in one grafcet
// window paste into another.
#include <algorithm>

#include "editors/grafcet/cadregraf.h"

using grafcet::Cellule;

namespace {

struct Clipboard {
  std::vector<Cellule> cells;  // row after row
  int rows = 0, columns = 0;
};

Clipboard& TheClipboard() {
  static Clipboard clipboard;
  return clipboard;
}

// The pasted content of a cell: everything but its place, neighbours and marks.
void CopyContent(const Cellule& from, Cellule& to) {
  to.Kind = from.Kind;
  to.Text = from.Text;
  to.TransitionLabel = from.TransitionLabel;
  to.StepNumber = from.StepNumber;
  to.StepNumberText = from.StepNumberText;
  to.Hint = from.Hint;
  to.Monochrome = from.Monochrome;
}

}  // namespace

void TCadreGraf::ClearClipboard() {
  TheClipboard() = Clipboard{};
}

int TCadreGraf::ClipboardRows() { return TheClipboard().rows; }
int TCadreGraf::ClipboardColumns() { return TheClipboard().columns; }

bool TCadreGraf::DeleteSelection(bool confirm) {
  if (!HasSelection) return false;
  if (confirm && !host_->AskYesNo("Effacer", "Confirmez l'effacement")) return false;
  for (auto& c : Cells)
    if (c->Selected) c->Clear();
  HasSelection = false;
  Modified = true;
  return true;
}

void TCadreGraf::ClearSelection(bool repaint) {
  for (auto& c : Cells) c->Selected = false;
  HasSelection = false;
  if (Cursor == gcFinger) ToolResetRequested = true;
  if (repaint) host_->Repaint();
}

bool TCadreGraf::SelectInRect(const GrafRect& band) {
  if (band.Width() <= 9) return false;
  bool changed = false, any = false;
  for (size_t i = static_cast<size_t>(std::max(0, FirstVisible)); i < Cells.size(); ++i) {
    Cellule& c = *Cells[i];
    bool inside = ClientRect(c).Intersects(band);
    changed |= c.Selected != inside;
    c.Selected = inside;
    any |= inside;
  }
  HasSelection = any;
  if (changed) host_->Repaint();
  return changed;
}

void TCadreGraf::CopySelection() {
  int top = RowCount, bottom = -1, left = ColCount, right = -1;
  for (const auto& c : Cells) {
    if (!c->Selected) continue;
    top = std::min(top, RowOf(c.get()));
    bottom = std::max(bottom, RowOf(c.get()));
    left = std::min(left, ColumnOf(c.get()));
    right = std::max(right, ColumnOf(c.get()));
  }
  if (bottom < 0) return;
  Clipboard& cb = TheClipboard();
  cb = Clipboard{};
  cb.rows = bottom - top + 1;
  cb.columns = right - left + 1;
  for (int i = top; i <= bottom; ++i) {
    for (int j = left; j <= right; ++j) {
      const Cellule& from = *CellAt(i, j);
      Cellule copy;
      CopyContent(from, copy);
      copy.Selected = from.Selected;
      cb.cells.push_back(std::move(copy));
    }
  }
}

void TCadreGraf::PasteCells(bool withUndo, bool renumber) {
  const Clipboard& cb = TheClipboard();
  if (cb.cells.empty() || !Current) return;
  if (renumber) {
    // Every pasted step needs a free number: without enough of them nothing is pasted.
    long needed = std::count_if(cb.cells.begin(), cb.cells.end(), [](const Cellule& c) { return c.Selected && c.IsStep(); });
    long free = std::count(UsedSteps.begin(), UsedSteps.end(), 0);
    if (needed > free) {
      host_->ShowInformation("Coller", "Plus de numéro d'étape libre");
      return;
    }
  }
  GrafUndoStep step(*this, withUndo);
  Cellule* target = Current;
  int row = RowOf(target), column = ColumnOf(target);
  while (RowCount - row - 1 < cb.rows) AddRow(false);
  target = CellAt(row, column);  // rows added: the cells stay, the current one too
  for (int i = 0; i < cb.rows; ++i) {
    // A clipboard row wider than the target row is cut at the right border.
    for (int j = 0; j < cb.columns && column + j < ColCount; ++j) {
      const Cellule& from = cb.cells[static_cast<size_t>(i * cb.columns + j)];
      if (!from.Selected) continue;
      Cellule& to = *CellAt(row + i, column + j);
      CopyContent(from, to);
      to.IsCurrent = false;
      to.Selected = false;
      if (to.IsStep()) {
        if (renumber) {
          to.StepNumber = FirstFreeStep();
          to.StepNumberText = std::to_string(to.StepNumber);
        }
        MarkStepUsed(to.StepNumber);
      }
    }
  }
  SetCurrent(target);
  Modified = true;
  SetCursor(gcDefault);
  ToolResetRequested = true;
  host_->Repaint();
}

void TCadreGraf::DropSelection(const GrafRect& rect) {
  const GrafZoomEntry& z = ZoomEntry();
  GrafRect corner{rect.Left, rect.Top, rect.Left + z.CellWidth, rect.Top + z.CellHeight};
  Cellule* at = nullptr;
  for (const auto& c : Cells) {
    if (ClientRect(*c).Intersects(corner)) {
      at = c.get();
      break;
    }
  }
  // Dropped outside the grid: the selection stays where it was.
  if (at) {
    SetCurrent(at);
    DeleteSelection(false);
    PasteCells(false, false);
  }
  ClearClipboard();
}

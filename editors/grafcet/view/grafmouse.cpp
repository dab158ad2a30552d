// Mouse gestures on the grid: tools, selection by Shift+click and rubber band, moving the selection,
// panning, hints, double clicks and variable names dropped from other windows.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "editors/grafcet/grafedit.h"
#include "editors/grafcet/view/grafcetview.h"
#include "platform/codepage.h"
#include "unit32/project/mnemonics.h"

using grafcet::Cellule;

namespace {

// Orders the corners, since a band may be drawn leftwards or upwards: from (200, 100) to (150,
// 160) gives left 150, top 100, right 200, bottom 160.
GrafRect Normalized(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

// Decides what the press begins, in this order: a tool places its symbol, Shift toggles the cell,
// a selected cell starts a move, another filled cell starts a band, and an empty cell pans. The
// last three set one flag each, MovingSelection, SelectingRect or Panning, which the move and
// release handlers go by until the release or CancelMouseOperation clears it.
void GrafcetView::mousePressEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  TCadreGraf& g = grid_;
  if (event->button() == Qt::RightButton) {
    // A right press ends a tool; otherwise the parent's popup menu opens.
    suppressMenu_ = GrafToolKind(g.Cursor) >= 0;
    if (suppressMenu_) {
      g.SetCursor(gcDefault);
      g.ToolResetRequested = true;
    }
    return;
  }
  if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
  setFocus();
  if (g.RowCount == 0) return;
  const GrafZoomEntry& z = g.ZoomEntry();
  // Turns the point into a row of the drawing: at a cell height of 30, with origin 8 and scroll 1,
  // y = 200 gives (200 + 1 - 8) / 30 = 6. A press below the last row within the columns' width
  // then appends rows up to that one, so that CellAtPoint finds a cell.
  int pressedRow = (at.y() + g.ScrollY - g.OriginY) / z.CellHeight;
  if (at.x() + g.ScrollX >= g.OriginX && at.x() + g.ScrollX < g.OriginX + g.ColCount * z.CellWidth)
    while (pressedRow >= g.RowCount) g.AddRow(false);
  Cellule* cell = g.CellAtPoint(at.x(), at.y());
  if (!cell) return;
  bool shift = event->modifiers() & Qt::ShiftModifier;
  g.SetCurrent(cell);
  g.BringIntoView(cell);
  // A press on a selected cell keeps the selection, because it may be the start of a move.
  if (!shift && !cell->Selected) g.ClearSelection(false);
  int tool = GrafToolKind(g.Cursor);
  if (tool >= 0) {
    g.PlaceCell(static_cast<uint8_t>(tool), cell, true);
  } else if (shift) {
    cell->Selected = !cell->Selected;
    g.HasSelection = true;
  } else if (cell->Selected && !cell->IsEmpty()) {
    StartMove(at);
  } else if (!cell->IsEmpty()) {
    // The band's end stays right of and below the pressed cell's corner, inside the drawing.
    g.SelectingRect = true;
    g.AnchorX = at.x();
    g.AnchorY = at.y();
    GrafRect r = g.ClientRect(*cell);
    // The far edges are those of the whole drawing, brought to client coordinates by taking off
    // the scroll position.
    confinement_ = {r.Left, r.Top, g.VirtualW - g.ScrollX, g.VirtualH - g.ScrollY};
  } else {
    g.Panning = true;
    g.LastX = at.x();
    g.LastY = at.y();
    g.SetCursor(gcHand);
  }
  update();
}

// Needs at least one selected cell, which the press guarantees; otherwise the start values would
// remain as bounds.
void GrafcetView::StartMove(const QPoint& at) {
  TCadreGraf& g = grid_;
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const auto& c : g.Cells) {
    if (!c->Selected) continue;
    GrafRect r = g.ClientRect(*c);
    left = std::min(left, r.Left);
    top = std::min(top, r.Top);
    // Right and bottom collect the left and top edges of the last cells; one cell's size is added
    // below. Cells at 127 and 247 with width 120 give a right edge of 367.
    right = std::max(right, r.Left);
    bottom = std::max(bottom, r.Top);
  }
  g.DragRect = {left, top, right + g.Current->Width, bottom + g.Current->Height};
  // DropSelection places the clipboard's contents, so the move begins with a copy, which replaces
  // what was copied before.
  g.CopySelection();
  g.SetCursor(gcFinger);
  g.BeginUndoStep();  // ended by the drop: one state when the selection moved
  g.MovingSelection = true;
  g.LastX = at.x();
  g.LastY = at.y();
}

void GrafcetView::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  TCadreGraf& g = grid_;
  if (g.MovingSelection) {
    // The rectangle moves in whole cells.
    const GrafZoomEntry& z = g.ZoomEntry();
    // Division cuts toward zero, so with a width of 120 a shift of 119 gives 0 and one of 250
    // gives 240. LastX then advances by 240 only, and the remaining 10 pixels count toward the
    // next step.
    int dx = z.CellWidth * ((at.x() - g.LastX) / z.CellWidth);
    int dy = z.CellHeight * ((at.y() - g.LastY) / z.CellHeight);
    if (dx == 0 && dy == 0) return;
    g.DragRect = g.DragRect.Moved(dx, dy);
    g.LastX += dx;
    g.LastY += dy;
    update();
  } else if (g.SelectingRect) {
    // std::clamp needs a lower bound not above the upper one, so a far edge scrolled to before the
    // cell's corner is raised to that corner.
    int x = std::clamp(at.x(), confinement_.Left, std::max(confinement_.Left, confinement_.Right));
    int y = std::clamp(at.y(), confinement_.Top, std::max(confinement_.Top, confinement_.Bottom));
    band_ = Normalized(g.AnchorX, g.AnchorY, x, y);
    // The selection follows the band while it is being drawn, not just at the release.
    g.SelectInRect(band_);
    update();
  } else if (g.Panning) {
    // The drawing follows the pointer: moving right by 5 lowers ScrollX by 5. The last point is
    // then renewed, so each event adds only its own distance.
    g.ScrollTo(g.ScrollX - (at.x() - g.LastX), g.ScrollY - (at.y() - g.LastY));
    g.LastX = at.x();
    g.LastY = at.y();
  } else {
    HoverAt(at);
  }
}

void GrafcetView::HoverAt(const QPoint& at) {
  TCadreGraf& g = grid_;
  Cellule* cell = g.CellAtPoint(at.x(), at.y());
  std::string hint = cell ? cell->Hint : std::string();
  // Only a change of text touches the tooltip, so moving within one cell does not make it flicker.
  if (hint != shownHint_) {
    shownHint_ = hint;
    QToolTip::hideText();
    if (!hint.empty())
      QToolTip::showText(mapToGlobal(at), QString::fromStdU16String(platform::ansiToWide(hint)), this);
  }
  if (cell && cell->Selected) g.SetCursor(gcFinger);
  else if (g.Cursor == gcFinger) g.ToolResetRequested = true;
  // Leaving the selected cells with the finger cursor asks for a tool reset just above, and here
  // that request, or one already pending, brings back the default cursor.
  if (g.ToolResetRequested) g.SetCursor(gcDefault);
}

void GrafcetView::mouseReleaseEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  TCadreGraf& g = grid_;
  if (g.MovingSelection) {
    g.MovingSelection = false;
    g.DropSelection(g.DragRect);
    // Closes the undo step opened in StartMove; CancelMouseOperation does the same, so each begin
    // has its end.
    g.EndUndoStep();
  } else if (g.SelectingRect) {
    g.SelectingRect = false;
    int x = std::clamp(at.x(), confinement_.Left, std::max(confinement_.Left, confinement_.Right));
    int y = std::clamp(at.y(), confinement_.Top, std::max(confinement_.Top, confinement_.Bottom));
    // The band is computed again from the release point, which need not be where the last move was
    // reported.
    g.SelectInRect(Normalized(g.AnchorX, g.AnchorY, x, y));
  } else if (g.Panning) {
    g.Panning = false;
    g.SetCursor(gcDefault);
  }
  band_ = {};
  update();
}

// A cancelled move drops nothing, so the cells stay where they are. With all flags cleared, the
// later release only finds an empty band to clear.
void GrafcetView::CancelMouseOperation() {
  TCadreGraf& g = grid_;
  if (g.MovingSelection) g.EndUndoStep();
  g.MovingSelection = g.SelectingRect = g.Panning = false;
  band_ = {};
}

void GrafcetView::mouseDoubleClickEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  if (Cellule* cell = grid_.CellAtPoint(at.x(), at.y())) EditCellText(grid_, cell);
}

void GrafcetView::contextMenuEvent(QContextMenuEvent* event) {
  if (suppressMenu_) {
    // The flag covers a single menu event, so the next right press can open the menu again.
    suppressMenu_ = false;
    event->accept();
    return;
  }
  event->ignore();  // the parent window's popup menu
}

void GrafcetView::DropVariable(const QPoint& at, const std::string& text) {
  Cellule* cell = grid_.CellAtPoint(at.x(), at.y());
  if (!cell || cell->IsEmpty()) return;
  // Opened after the check, so a drop on an empty cell leaves no undo step; it lasts to the end of
  // the method and covers both text and hint.
  GrafUndoStep step(grid_, true);
  // The variable's name replaces the whole text of the cell.
  cell->Text = text;
  // The hint is the comment of the variable's mnemonic.
  cell->Hint = Mnemonics.GetComment(Mnemonics.IndexOfVariable(cell->Text));
  grid_.Modified = true;
  update();
}

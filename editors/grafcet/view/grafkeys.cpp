// Keys of the grid: moving the current cell, rows, the selection and clipboard, undo, the symbol keys
// F1 to F9, and typing, which opens the cell's text.
#include <QKeyEvent>

#include "editors/grafcet/grafedit.h"
#include "editors/grafcet/view/grafcetview.h"
#include "platform/codepage.h"
#include "unit32/engine/application.h"

namespace {

// F1 step, F2 transition, F3 OR divergence, F4 OR convergence, F5 AND divergence, F6 AND convergence,
// F7 initial step, F8 jump, F9 link.
int FunctionKeyKind(int key) {
  static const uint8_t kKinds[] = {gkStep, gkTransition, gkOrDivergence, gkOrConvergence, gkAndDivergence,
                                   gkAndConvergence, gkInitialStep, gkJump, gkLink};
  if (key < Qt::Key_F1 || key > Qt::Key_F9) return -1;
  return kKinds[key - Qt::Key_F1];
}

}  // namespace

void GrafcetView::keyPressEvent(QKeyEvent* event) {
  if (grid_.RowCount == 0) return;
  if (GridKey(event) || IsMenuKey(event)) return;
  // Typing opens the current cell's text (not with Ctrl, not Esc); the character typed goes into it,
  // a control key's (Enter, Tab) does not.
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  QString text = event->text();
  if (ctrl || text.isEmpty() || text[0] == QChar(0x7F)) return;
  const bool character = text[0].unicode() >= 0x20;
  EditCellText(grid_, grid_.Current, character ? platform::wideToAnsi(text.toStdU16String()) : std::string());
}

bool GrafcetView::GridKey(QKeyEvent* event) {
  TCadreGraf& g = grid_;
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  int key = event->key();
  auto go = [&](grafcet::Cellule* cell) {
    if (!cell) return;
    g.SetCurrent(cell);
    g.BringIntoView(cell);
    update();
  };
  int row = g.RowOf(g.Current);
  switch (key) {
    case Qt::Key_Escape:
      g.SetCursor(gcDefault);
      g.ToolResetRequested = true;
      CancelMouseOperation();
      g.ClearSelection(true);
      return true;
    case Qt::Key_Home:
      go(ctrl ? g.CellAt(0, 0) : g.CellAt(row, 0));
      return true;
    case Qt::Key_End:
      go(ctrl ? g.CellAt(g.RowCount - 1, g.ColCount - 1) : g.CellAt(row, g.ColCount - 1));
      return true;
    case Qt::Key_Left: g.MoveCurrent(0); return true;
    case Qt::Key_Right: g.MoveCurrent(1); return true;
    case Qt::Key_Up: g.MoveCurrent(2); return true;
    case Qt::Key_Down: g.MoveCurrent(3); return true;
    case Qt::Key_Insert:
      g.InsertRow(g.Current);
      return true;
    case Qt::Key_Delete:
      if (g.HasSelection) {
        GrafUndoStep step(g, true);
        g.DeleteSelection(true);
        update();
      } else {
        g.PlaceCell(gkEmpty, g.Current, true);
      }
      return true;
    default:
      break;
  }
  if (ctrl) {
    switch (key) {
      case Qt::Key_C: g.CopySelection(); return true;
      case Qt::Key_V: g.PasteCells(true, true); return true;
      case Qt::Key_Z: g.Undo(); return true;
      default: return false;
    }
  }
  int kind = FunctionKeyKind(key);
  if (kind < 0) return false;
  g.PlaceCell(static_cast<uint8_t>(kind), g.Current, true);
  return true;
}

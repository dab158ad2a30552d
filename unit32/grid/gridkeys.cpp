// The keyboard: moving the focus and the view, dropping a control cell's control down, and typing into
// the in-place editor.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "unit32/engine/application.h"
#include "unit32/grid/tqlgrid.h"

void TQlGrid::keyPressEvent(QKeyEvent* e) {
  CloseDropDown();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if ((e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) &&
      KindOf(current.x(), current.y()) == CellKind::Control) {
    if (!pressedAway) ShowDropDown();  // F4 and Alt+Down drop a control cell's control down, as a combo box does
    return;
  }
  QPoint view = topLeft, cell = current;
  bool moves = true;
  switch (e->key()) {
    case Qt::Key_Left:
      if (ctrl) view.rx() -= PageCols(), cell.rx() -= PageCols();
      else cell.rx()--;
      break;
    case Qt::Key_Right:
      if (ctrl) view.rx() += PageCols(), cell.rx() += PageCols();
      else cell.rx()++;
      break;
    case Qt::Key_Up:
      if (ctrl) view.ry()--;
      else cell.ry()--;
      break;
    case Qt::Key_Down:
      if (ctrl) view.ry()++;
      else cell.ry()++;
      break;
    case Qt::Key_PageUp:
      if (ctrl) cell.setY(topLeft.y());
      else view.ry() -= PageRows(), cell.ry() -= PageRows();
      break;
    case Qt::Key_PageDown:
      if (ctrl) cell.setY(topLeft.y() + PageRows() - 1);
      else view.ry() += PageRows(), cell.ry() += PageRows();
      break;
    case Qt::Key_Home:
      cell = ctrl ? QPoint(fixedCols, fixedRows) : QPoint(fixedCols, cell.y());
      break;
    case Qt::Key_End:
      cell = ctrl ? QPoint(colCount - 1, rowCount - 1) : QPoint(colCount - 1, cell.y());
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (!(options & goTabs)) return;
      if (e->key() == Qt::Key_Backtab || shift) {
        if (--cell.rx() < fixedCols) {
          cell.setX(colCount - 1);
          if (--cell.ry() < fixedRows) cell.setY(rowCount - 1);
        }
      } else if (++cell.rx() >= colCount) {
        cell.setX(fixedCols);
        if (++cell.ry() >= rowCount) cell.setY(fixedRows);
      }
      break;
    default:
      moves = false;
  }
  if (moves) {
    pressedAway = false;  // the keys place the focus: it is the cell typed into from now on
    ScrollTo(view);
    cell = QPoint(std::clamp(cell.x(), fixedCols, colCount - 1), std::clamp(cell.y(), fixedRows, rowCount - 1));
    if (cell != current) MoveCurrent(cell.x(), cell.y(), !(shift && (options & goRangeSelect)));
    return;
  }
  if (!TakesTyping()) {
    // Delete, with which the forms empty the focused cell, is not theirs either after a press away from it.
    if (pressedAway && e->key() == Qt::Key_Delete) KeepKeyFromForm();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      OpenEditor();
      return;
    case Qt::Key_Backspace:
      // Backspace edits the cell's text as in a text field: the editor opens on it and takes the key.
      OpenEditor();
      if (QWidget* editor = Editor()) QApplication::sendEvent(editor, e);
      return;
    default:
      // A character opens the editor with it; a key whose text is a control character (Delete gives DEL)
      // types nothing, nor does a menu's key (Alt+Q).
      if (!e->text().isEmpty() && e->text().at(0).isPrint() && !ctrl && !IsMenuKey(e)) OpenEditor(e->text());
      else QAbstractScrollArea::keyPressEvent(e);
  }
}

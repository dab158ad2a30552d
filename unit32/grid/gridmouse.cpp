// The mouse: sizing rows and columns on the lines of the fixed area, moving them by their fixed cell,
// selecting (with a 60 ms auto-scroll while the pointer is outside the normal area) and double-clicks.
#include <QMouseEvent>
#include <algorithm>

#include "unit32/engine/engine.h"
#include "unit32/grid/griddragline.h"
#include "unit32/grid/tqlgrid.h"

namespace {

// Moves an entry of a size list from one index to another; the entries between shift by one.
void MoveEntry(std::vector<int>& sizes, int from, int to) {
  if (sizes.empty()) return;
  int size = sizes[from];
  sizes.erase(sizes.begin() + from);
  sizes.insert(sizes.begin() + to, size);
}

// An index that follows a move from one place to another.
void Follow(int& index, int from, int to) {
  if (index == from) index = to;
  else if (from < index && index <= to) --index;
  else if (to <= index && index < from) ++index;
}

// Exchanges the entries of two keys of a sparse store.
template <class Store>
void Exchange(Store& store, int64_t a, int64_t b) {
  auto na = store.extract(a), nb = store.extract(b);
  if (na) na.key() = b, store.insert(std::move(na));
  if (nb) nb.key() = a, store.insert(std::move(nb));
}

}  // namespace

bool TQlGrid::SizingAt(QPoint at, int& index, bool& column) const {
  auto lineAt = [](int pos, int fixed, int first, int count, int limit, auto width, int line) {
    const int half = std::max(7, line) / 2;
    int edge = 0;
    for (int i = 0; i < count && edge < limit; ++i) {
      if (i == fixed) i = first;
      if (i >= count) break;
      edge += width(i);
      int centre = edge + line / 2;
      if (pos >= centre - half && pos <= centre + half) return i;
      edge += line;
    }
    return -1;
  };
  if ((options & goColSizing) && at.y() >= 0 && at.y() < FixedHeight()) {
    index = lineAt(at.x(), fixedCols, topLeft.x(), colCount, viewport()->width(), [this](int c) { return ColWidth(c); },
                   ColLine());
    if (index >= 0) return column = true;
  }
  if ((options & goRowSizing) && at.x() >= 0 && at.x() < FixedWidth()) {
    index = lineAt(at.y(), fixedRows, topLeft.y(), rowCount, viewport()->height(), [this](int r) { return RowHeight(r); },
                   RowLine());
    if (index >= 0) return !(column = false);
  }
  return false;
}

void TQlGrid::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint at = e->position().toPoint();
  // The press is where the pointer is: the selection's auto-scroll reads it before any move.
  LastMouseX = at.x();
  LastMouseY = at.y();
  pressedCell = CellAt(at);
  pressedAway = true;  // until the press moves the focus onto its cell
  CloseDropDown();
  CloseEditor();
  setFocus();
  int index = 0;
  bool column = false;
  if (SizingAt(at, index, column)) {
    GridState = column ? gsColSizing : gsRowSizing;
    dragIndex = index;
    QRect r = column ? CellRect(index, 0) : CellRect(0, index);
    dragStart = column ? r.left() : r.top();
    dragPos = column ? at.x() : at.y();
    PlaceDragLine();
    return;
  }
  const QPoint cell = CellAt(at);
  if (cell.x() < 0) return;
  if ((options & goRowMoving) && cell.x() < fixedCols && cell.y() >= fixedRows) {
    GridState = gsRowMoving;
    dragIndex = moveTarget = cell.y();
    PlaceDragLine();
    return;
  }
  if ((options & goColMoving) && cell.y() < fixedRows && cell.x() >= fixedCols) {
    GridState = gsColMoving;
    dragIndex = moveTarget = cell.x();
    PlaceDragLine();
    return;
  }
  if (cell.x() < fixedCols || cell.y() < fixedRows) return;
  const bool extend = (e->modifiers() & Qt::ShiftModifier) && (options & goRangeSelect);
  MoveCurrent(cell.x(), cell.y(), !extend);
  if (current == cell && KindOf(cell.x(), cell.y()) == CellKind::Control && InButtonZone(at)) {
    ShowDropDown();  // a click on the arrow drops the control down
    return;
  }
  if (!(options & goEditing)) {
    GridState = gsSelecting;
    autoScroll.start();
  }
}

void TQlGrid::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  LastMouseX = at.x();
  LastMouseY = at.y();
  switch (GridState) {
    case gsColSizing:
    case gsRowSizing:
      dragPos = GridState == gsColSizing ? at.x() : at.y();
      PlaceDragLine();
      break;
    case gsColMoving:
    case gsRowMoving:
      moveTarget = DragTarget(at, GridState == gsColMoving);
      PlaceDragLine();
      break;
    case gsSelecting: {
      QPoint cell = CellAt(at);
      if (cell.x() >= fixedCols && cell.y() >= fixedRows && cell != current)
        MoveCurrent(cell.x(), cell.y(), !(options & goRangeSelect));
      break;
    }
    default: {
      int index = 0;
      bool column = false;
      if (SizingAt(at, index, column)) viewport()->setCursor(column ? Qt::SplitHCursor : Qt::SplitVCursor);
      else viewport()->unsetCursor();
    }
  }
}

void TQlGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EndDrag(e->position().toPoint());
}

void TQlGrid::EndDrag(QPoint at) {
  const int state = std::exchange(GridState, int(gsNormal));
  autoScroll.stop();
  dragLine->hide();
  switch (state) {
    case gsColSizing:
    case gsRowSizing:
      if (dragPos - dragStart > 1) {
        if (state == gsColSizing) SetColWidth(dragIndex, dragPos - dragStart);
        else SetRowHeight(dragIndex, dragPos - dragStart);
      }
      viewport()->update();
      break;
    case gsColMoving:
    case gsRowMoving:
      MoveRowOrColumn(state == gsColMoving, dragIndex, DragTarget(at, state == gsColMoving));
      break;
    default:
      break;
  }
}

void TQlGrid::MoveRowOrColumn(bool column, int from, int to) {
  if (from != to) {
    MoveEntry(column ? colWidths : rowHeights, from, to);
    auto follow = [&](QPoint& p) {
      int i = column ? p.x() : p.y();
      Follow(i, from, to);
      column ? p.setX(i) : p.setY(i);
    };
    follow(current);
    follow(anchor);
    if (editing.x() >= 0) follow(editing);
    // The contents of the two rows (columns) change places; background colours stay.
    if (column) {
      for (int r = 0; r < rowCount; ++r) {
        Exchange(texts, Index(from, r), Index(to, r));
        Exchange(kinds, Index(from, r), Index(to, r));
        Exchange(data, Index(from, r), Index(to, r));
      }
    } else {
      for (int c = 0; c < colCount; ++c) {
        Exchange(texts, Index(c, from), Index(c, to));
        Exchange(kinds, Index(c, from), Index(c, to));
        Exchange(data, Index(c, from), Index(c, to));
        Exchange(textColours, Index(c, from), Index(c, to));
      }
    }
    UpdateScrollRange();
  }
  Modified = true;
  viewport()->update();
}

// The row (column) under the pointer, the pointer held inside the view and the scrolled part.
int TQlGrid::DragTarget(QPoint at, bool column) const {
  const int x = std::clamp(at.x(), FixedWidth(), viewport()->width() - 1);
  const int y = std::clamp(at.y(), FixedHeight(), viewport()->height() - 1);
  QPoint cell = CellAt(QPoint(column ? x : 0, column ? 0 : y));
  int index = column ? cell.x() : cell.y();
  if (index < 0) index = column ? colCount - 1 : rowCount - 1;  // past the last one
  return std::clamp(index, column ? fixedCols : fixedRows, column ? colCount - 1 : rowCount - 1);
}

void TQlGrid::PlaceDragLine() {
  const int w = viewport()->width(), h = viewport()->height();
  switch (GridState) {
    case gsColSizing: dragLine->ShowAt(QRect(dragPos, 0, 1, h), true); break;
    case gsRowSizing: dragLine->ShowAt(QRect(0, dragPos, w, 1), true); break;
    case gsColMoving: {
      QRect r = CellRect(moveTarget, 0);
      int x = moveTarget <= dragIndex ? r.left() - 2 : r.right() - 1;
      dragLine->ShowAt(QRect(x, 0, 4, h), false);
      break;
    }
    case gsRowMoving: {
      QRect r = CellRect(0, moveTarget);
      int y = moveTarget <= dragIndex ? r.top() - 2 : r.bottom() - 1;
      dragLine->ShowAt(QRect(0, y, w, 4), false);
      break;
    }
    default: break;
  }
}

void TQlGrid::AutoScrollTick() {
  if (GridState != gsSelecting) {
    autoScroll.stop();
    return;
  }
  const int dx = LastMouseX < FixedWidth() ? -1 : LastMouseX >= viewport()->width() ? 1 : 0;
  const int dy = LastMouseY < FixedHeight() ? -1 : LastMouseY >= viewport()->height() ? 1 : 0;
  if (dx == 0 && dy == 0) return;
  ScrollTo(topLeft + QPoint(dx, dy));
  QPoint cell(std::clamp(current.x() + dx, fixedCols, colCount - 1), std::clamp(current.y() + dy, fixedRows, rowCount - 1));
  MoveCurrent(cell.x(), cell.y(), !(options & goRangeSelect));
}

bool TQlGrid::InButtonZone(QPoint at) const {
  QRect r = CellRect(current.x(), current.y());
  return r.contains(at) && at.x() > r.right() - 16;
}

void TQlGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    RightDoubleClick(at);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // Form handlers do not see a double-click on the grid as their input.
  LiveInput.leftDoubleClick = false;
  LatchedInput.leftDoubleClick = false;
  // A double-click is the focused cell's when its first press was on that cell (which may have scrolled
  // into view under the second); one begun where no cell is (past the last column or row, on a fixed
  // cell) opens nothing.
  if (pressedCell != current) return;
  DoubleClicked = true;
  const CellKind kind = KindOf(current.x(), current.y());
  const bool editable = TakesTyping() && EditOnClick && !editorShown;
  if (kind != CellKind::None && InButtonZone(at)) {
    if (kind == CellKind::Color && CellDataText(current.x(), current.y()) == u"PALETTE") PickColour();
    else if (kind == CellKind::Control) ShowDropDown();
  } else if (editable) {
    OpenEditor();
  } else if (kind == CellKind::Control) {
    ShowDropDown();  // a control cell that is not typed into drops down wherever it is double-clicked
  }
}

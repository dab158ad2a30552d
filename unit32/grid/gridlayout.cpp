// Where rows and columns stand, and scrolling: fixed columns (rows) always show at the left (top), then
// the scrolled ones from TopLeft on. The scroll bars run from 0 to 127.
#include <QScrollBar>
#include <algorithm>

#include "unit32/grid/tqlgrid.h"

namespace {

// A bar's value is a proportion of the way to the last scroll position, not a row or column index.
// With one fixed column and a largest first column of 11, a view starting at column 6 puts the
// thumb at (6 - 1) * 127 / (11 - 1) = 63.
constexpr int ThumbRange = 127;

}  // namespace

// Either option, for the fixed or the normal area, makes room for the line beside every column, so
// both areas share one geometry. PaintLines hides the line by colour in an area whose own option
// is off.
int TQlGrid::ColLine() const { return options & (goFixedVertLine | goVertLine) ? gridLineWidth : 0; }
int TQlGrid::RowLine() const { return options & (goFixedHorzLine | goHorzLine) ? gridLineWidth : 0; }

int TQlGrid::FixedWidth() const {
  int w = 0;
  for (int c = 0; c < fixedCols; ++c) w += ColWidth(c) + ColLine();
  return w;
}

int TQlGrid::FixedHeight() const {
  int h = 0;
  for (int r = 0; r < fixedRows; ++r) h += RowHeight(r) + RowLine();
  return h;
}

// The rectangle leaves out the grid line that follows the cell. It is empty for an index out of
// range, a cell scrolled away behind the fixed part, and one starting beyond the viewport; a cell
// cut off by the viewport's edge keeps its full size.
QRect TQlGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= colCount || row < 0 || row >= rowCount) return {};
  if ((col >= fixedCols && col < topLeft.x()) || (row >= fixedRows && row < topLeft.y())) return {};
  int x = 0, y = 0;
  // A scrolled cell is measured from the first scrolled column, and the fixed width is added
  // after. With one fixed column and the view starting at 5, column 7 stands at the widths of 5
  // and 6, with their lines, plus FixedWidth().
  for (int c = col < fixedCols ? 0 : topLeft.x(); c < col; ++c) x += ColWidth(c) + ColLine();
  if (col >= fixedCols) x += FixedWidth();
  for (int r = row < fixedRows ? 0 : topLeft.y(); r < row; ++r) y += RowHeight(r) + RowLine();
  if (row >= fixedRows) y += FixedHeight();
  if (x >= viewport()->width() || y >= viewport()->height()) return {};
  return QRect(x, y, ColWidth(col), RowHeight(row));
}

QPoint TQlGrid::CellAt(QPoint at) const {
  auto find = [](int pos, int fixed, int first, int count, int limit, auto extent) {
    if (pos < 0 || pos >= limit) return -1;
    int edge = 0;
    for (int i = 0; i < count && edge < limit; ++i) {
      // With one fixed column and the view starting at 5, the walk visits 0, 5, 6 and so on. The
      // jump happens once, as the first scrolled index is not below the fixed count.
      if (i == fixed) i = first;  // the scrolled part follows the fixed one
      if (i >= count) break;
      edge += extent(i);
      // The extent includes the grid line, so a point on a line belongs to the cell before it.
      if (pos < edge) return i;
    }
    return -1;
  };
  int col = find(at.x(), fixedCols, topLeft.x(), colCount, viewport()->width(),
                 [this](int c) { return ColWidth(c) + ColLine(); });
  int row = find(at.y(), fixedRows, topLeft.y(), rowCount, viewport()->height(),
                 [this](int r) { return RowHeight(r) + RowLine(); });
  // Both directions must hit; callers test one negative coordinate to learn that there is no cell.
  return col < 0 || row < 0 ? QPoint(-1, -1) : QPoint(col, row);
}

QPoint TQlGrid::MaxTopLeft() const {
  // The smallest first scrolled index from which the remaining ones fit; the last line may fall outside.
  auto maxCell = [](int count, int fixed, int room, auto extent, int line) {
    // Starting at minus one line lets the last line fall outside. With a line of 1 and extents of
    // 34, two columns use 67 and three use 101, so a room of 100 holds two and a room of 101 holds
    // three. The result starts at the last index, so a last column wider than the room can still
    // be scrolled to.
    int used = -line, result = count - 1;
    for (int i = count - 1; i >= fixed; --i) {
      used += extent(i);
      if (used > room) break;
      result = i;
    }
    // Keeps the maximum from falling below the fixed count, which std::clamp in ScrollTo and
    // UpdateScrollRange needs as its lower bound.
    return std::max(result, fixed);
  };
  return QPoint(maxCell(colCount, fixedCols, viewport()->width() - FixedWidth(),
                        [this](int c) { return ColWidth(c) + ColLine(); }, ColLine()),
                maxCell(rowCount, fixedRows, viewport()->height() - FixedHeight(),
                        [this](int r) { return RowHeight(r) + RowLine(); }, RowLine()));
}

// Counts the columns wholly in view from the first scrolled one, again letting the last line fall
// outside. The result is at least 1, so that paging still moves when a single column is wider than
// the view.
int TQlGrid::PageCols() const {
  int room = viewport()->width() - FixedWidth(), n = 0;
  for (int c = topLeft.x(); c < colCount && (room -= ColWidth(c) + ColLine()) >= -ColLine(); ++c) ++n;
  return std::max(1, n);
}

int TQlGrid::PageRows() const {
  int room = viewport()->height() - FixedHeight(), n = 0;
  for (int r = topLeft.y(); r < rowCount && (room -= RowHeight(r) + RowLine()) >= -RowLine(); ++r) ++n;
  return std::max(1, n);
}

// ScrollTo returns early when the place stays the same, yet new sizes or counts can still change
// the maximum, so the bars are set here in either case.
void TQlGrid::UpdateScrollRange() {
  QPoint max = MaxTopLeft();
  QPoint clamped(std::clamp(topLeft.x(), fixedCols, max.x()), std::clamp(topLeft.y(), fixedRows, max.y()));
  if (clamped != topLeft) ScrollTo(clamped);
  SetScrollPositions();
}

void TQlGrid::SetScrollPositions() {
  QPoint max = MaxTopLeft();
  // ScrollAction ignores calls while this is set, so placing the bars cannot scroll the grid in
  // turn.
  settingScroll = true;
  auto set = [](QScrollBar* bar, int top, int fixed, int max) {
    // Also keeps the division below from dividing by zero when everything fits.
    if (max > fixed) {
      bar->setRange(0, ThumbRange);
      bar->setValue((top - fixed) * ThumbRange / (max - fixed));
    } else {
      bar->setRange(0, 0);
    }
  };
  set(horizontalScrollBar(), topLeft.x(), fixedCols, max.x());
  set(verticalScrollBar(), topLeft.y(), fixedRows, max.y());
  settingScroll = false;
}

// Turns a QAbstractSlider action into a new first row or column. The steps may run past either
// end, since ScrollTo clamps them.
void TQlGrid::ScrollAction(Qt::Orientation orientation, int action) {
  if (settingScroll) return;
  bool horizontal = orientation == Qt::Horizontal;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  QPoint max = MaxTopLeft();
  QPoint next = topLeft;
  int& value = horizontal ? next.rx() : next.ry();
  int fixed = horizontal ? fixedCols : fixedRows;
  int last = horizontal ? max.x() : max.y();
  int page = horizontal ? PageCols() : PageRows();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ++value; break;
    case QAbstractSlider::SliderSingleStepSub: --value; break;
    case QAbstractSlider::SliderPageStepAdd: value += page; break;
    case QAbstractSlider::SliderPageStepSub: value -= page; break;
    case QAbstractSlider::SliderToMinimum: value = fixed; break;
    case QAbstractSlider::SliderToMaximum: value = last; break;
    case QAbstractSlider::SliderMove:
      // The slider's position is read, not its value, because Qt updates the value only after the
      // action has been handled. With fixed 1 and last 11, position 64 gives 1 + 64 * 10 / 127 =
      // 6.
      value = fixed + bar->sliderPosition() * (last - fixed) / ThumbRange;
      break;
    default: return;
  }
  ScrollTo(next);
  int top = horizontal ? topLeft.x() : topLeft.y();
  // Puts the slider where the view really ended up, replacing the position Qt chose for the
  // action. In the example above the thumb dragged to 64 snaps to 63.
  bar->setSliderPosition(last > fixed ? (top - fixed) * ThumbRange / (last - fixed) : 0);
}

// Clamps the wanted place, so callers may pass one out of range. When the view does not move, an
// open editor or drop-down stays open; otherwise both close before topLeft changes, as they stand
// over a cell's old place.
void TQlGrid::ScrollTo(QPoint next) {
  QPoint max = MaxTopLeft();
  next = QPoint(std::clamp(next.x(), fixedCols, max.x()), std::clamp(next.y(), fixedRows, max.y()));
  if (next == topLeft) return;
  CloseEditor();
  CloseDropDown();
  // Pixels the scrolled part moves by; a move beyond the visible part repaints everything.
  auto shift = [](int from, int to, auto extent) {
    int d = 0;
    for (int i = std::min(from, to); i < std::max(from, to); ++i) d += extent(i);
    // Going from column 2 to 4 with extents of 50 gives -100: the contents move left as the index
    // grows.
    return to > from ? -d : d;
  };
  int dx = shift(topLeft.x(), next.x(), [this](int c) { return ColWidth(c) + ColLine(); });
  int dy = shift(topLeft.y(), next.y(), [this](int r) { return RowHeight(r) + RowLine(); });
  topLeft = next;
  QRect cols(FixedWidth(), 0, viewport()->width() - FixedWidth(), viewport()->height());
  QRect rows(0, FixedHeight(), viewport()->width(), viewport()->height() - FixedHeight());
  // Shifting the pixels already drawn leaves just the uncovered strip to paint. It works along one
  // direction at a time, and the rectangles keep the fixed part still.
  if (dy == 0 && std::abs(dx) < cols.width()) viewport()->scroll(dx, 0, cols);
  else if (dx == 0 && std::abs(dy) < rows.height()) viewport()->scroll(0, dy, rows);
  else viewport()->update();
  SetScrollPositions();
}

// Scrolls as little as needed to bring the focused cell wholly into view. A direction in which the
// focus is on a fixed cell is left alone, as that cell shows at any scroll position.
void TQlGrid::ClampInView() {
  QPoint next = topLeft;
  auto fits = [](int first, int target, int room, auto extent, int line) {
    int used = -line;
    for (int i = first; i <= target; ++i) used += extent(i);
    return used <= room;
  };
  if (current.x() >= fixedCols) {
    if (current.x() < next.x()) next.setX(current.x());
    // The first column advances until the span up to the focused one fits. It stops at the focused
    // column itself, so one wider than the room shows from its left edge.
    while (next.x() < current.x() && !fits(next.x(), current.x(), viewport()->width() - FixedWidth(),
                                            [this](int c) { return ColWidth(c) + ColLine(); }, ColLine()))
      next.rx()++;
  }
  if (current.y() >= fixedRows) {
    if (current.y() < next.y()) next.setY(current.y());
    while (next.y() < current.y() && !fits(next.y(), current.y(), viewport()->height() - FixedHeight(),
                                            [this](int r) { return RowHeight(r) + RowLine(); }, RowLine()))
      next.ry()++;
  }
  ScrollTo(next);
}

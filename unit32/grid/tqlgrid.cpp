/*
 * Sets up the grid and holds its cell contents, counts, sizes and focus cell. Texts, data, kinds
 * and colours sit in separate sparse maps under one flat key made from row and column, and a cell
 * without an entry reads as the default. Accepted changes of count or size and moves of the focus
 * ask the viewport for an update, while the cell setters only store and request no repaint. Focus
 * changes anywhere in the program arrive here too and decide whether the open editor or drop-down
 * closes.
 */
#include "unit32/grid/tqlgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "unit32/engine/colors.h"
#include "unit32/engine/engine.h"
#include "unit32/grid/griddragline.h"
#include "unit32/grid/inplaceedit.h"

// The counts are raised to at least 1 before the fixed counts are clamped against them, so one
// column and one row stay outside the headers: 1 column with 1 fixed gives 0 fixed.
TQlGrid::TQlGrid(QWidget* parent, int cols, int rows, int fixedCols, int fixedRows)
    : QAbstractScrollArea(parent), HmiObject(this), FixedColor(clBtnFace), FixedTextColor(ForeColor),
      colCount(std::max(1, cols)), rowCount(std::max(1, rows)),
      fixedCols(std::clamp(fixedCols, 0, colCount - 1)), fixedRows(std::clamp(fixedRows, 0, rowCount - 1)) {
  setFrameShape(QFrame::NoFrame);
  // Qt then no longer clears the background, so painting has to cover the whole exposed area
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // The parameters hide the members of the same name; this-> picks the clamped values.
  current = anchor = topLeft = QPoint(this->fixedCols, this->fixedRows);
  dragLine = new GridDragLine(viewport());
  autoScroll.setInterval(60);
  connect(&autoScroll, &QTimer::timeout, this, [this] { AutoScrollTick(); });
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    connect(bar, &QScrollBar::actionTriggered, this, [this, o](int action) { ScrollAction(o, action); });
  }
  // The signal covers the whole application, so both widgets may belong to other windows, and
  // either is null when the focus comes from or goes outside the program.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    // The focus leaving the grid closes the ANSI editor. The wide editor stays open while the focus is in
    // its own find and replace dialogs (windows of their own that act on its text) or out of the program;
    // any other control taking the focus closes it, a box's button too, so that what the box's answer
    // does reaches the cell that was being typed (a line deleted goes whole: no program writes a cell
    // while its editor is open).
    auto ownDialog = [this](QWidget* w) {
      while (w && w != static_cast<QWidget*>(wideEditor)) w = w->parentWidget();
      // The climb through the parents ends at the wide editor or at null. With no wide editor made
      // yet it runs to null, which gives false.
      return w != nullptr;
    };
    // For the wide editor a null now, the program losing the focus, keeps it open. The ANSI editor
    // closes even then, provided the focus was inside the grid before.
    if (editorShown && !inside(now) && (editingWide ? now && !ownDialog(now) : inside(old))) CloseEditor();
    // A click or Tab into another control of the window closes the drop-down without a choice (a combo
    // box's own list is a window of its own).
    if (old && now && old == DroppedControl.data() && now->window() == old->window()) CloseDropDown();
  });
  UpdateScrollRange();
}

TQlGrid::~TQlGrid() {
  std::vector<TQlGrid*>& grids = Grids();
  // The constructor does not add the grid to the list; for one that was never added this erases
  // nothing.
  grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
}

std::vector<TQlGrid*>& TQlGrid::Grids() {
  static std::vector<TQlGrid*> grids;
  return grids;
}

// Cells.

std::u16string TQlGrid::CellText(int col, int row) const {
  // The column check keeps the flat key unique: with 4 columns, (4, 0) would give key 4, which
  // belongs to (0, 1). Rows past the last one pass the check and simply find no entry unless one
  // was stored.
  if (!ValidCell(col, row)) return {};
  auto it = texts.find(Index(col, row));
  return it == texts.end() ? std::u16string() : it->second;
}

void TQlGrid::KeepKeyFromForm() {
  LiveInput.keyCode = 0;
  LiveInput.keyChar = 0;
}

// A write to an invalid cell returns before any side effect, leaving the drop-down open and
// Modified as it was. A valid write counts as a change even when the text is the same.
void TQlGrid::SetCell(int col, int row, const std::u16string& text) {
  if (!ValidCell(col, row)) return;
  CloseDropDown();
  // Empty text is stored as no entry, which reads back the same and keeps the map small.
  if (text.empty()) texts.erase(Index(col, row));
  else texts[Index(col, row)] = text;
  Modified = true;
  LastChangedCol = col;
  LastChangedRow = row;
}

std::u16string TQlGrid::CellDataText(int col, int row) const {
  if (!ValidCell(col, row)) return {};
  auto it = data.find(Index(col, row));
  return it == data.end() ? std::u16string() : it->second;
}

// Unlike SetCell, this leaves Modified, the last changed cell and the drop-down alone.
void TQlGrid::SetCellDataText(int col, int row, const std::u16string& text) {
  if (!ValidCell(col, row)) return;
  if (text.empty()) data.erase(Index(col, row));
  else data[Index(col, row)] = text;
}

CellKind TQlGrid::KindOf(int col, int row) const {
  if (!ValidCell(col, row)) return CellKind::None;
  auto it = kinds.find(Index(col, row));
  return it == kinds.end() ? CellKind::None : it->second;
}

void TQlGrid::SetKind(int col, int row, CellKind kind) {
  if (!ValidCell(col, row)) return;
  if (kind == CellKind::None) kinds.erase(Index(col, row));
  else kinds[Index(col, row)] = kind;
}

bool TQlGrid::HasOwnColor(int col, int row) const {
  if (!ValidCell(col, row)) return false;
  auto it = colours.find(Index(col, row));
  return it != colours.end() && it->second.own;
}

// Black is also 0, so only HasOwnColor tells a cell with its own black from one without a colour.
uint32_t TQlGrid::OwnColor(int col, int row) const {
  if (!ValidCell(col, row)) return 0;
  auto it = colours.find(Index(col, row));
  return it == colours.end() ? 0 : it->second.colour;
}

void TQlGrid::SetOwnColor(int col, int row, uint32_t colour) {
  if (ValidCell(col, row)) colours[Index(col, row)] = {colour, true};
}

bool TQlGrid::HasOwnTextColor(int col, int row) const {
  if (!ValidCell(col, row)) return false;
  auto it = textColours.find(Index(col, row));
  return it != textColours.end() && it->second.own;
}

uint32_t TQlGrid::OwnTextColor(int col, int row) const {
  if (!ValidCell(col, row)) return 0;
  auto it = textColours.find(Index(col, row));
  return it == textColours.end() ? 0 : it->second.colour;
}

void TQlGrid::SetOwnTextColor(int col, int row, uint32_t colour) {
  if (ValidCell(col, row)) textColours[Index(col, row)] = {colour, true};
}

void TQlGrid::ClearCells() {
  texts.clear();
  data.clear();
  kinds.clear();
  colours.clear();
}

// Counts and sizes.

void TQlGrid::SetColCount(int count) {
  colCount = std::max(1, count);
  // Lowered before the clamp of topLeft below, which needs its lower bound not above its upper
  // one. Going from 4 columns with 1 fixed to 1 column gives 0 fixed, and current, anchor and
  // topLeft all move to column 0.
  fixedCols = std::min(fixedCols, colCount - 1);
  // An empty list means default widths throughout, so it is resized only once some width has been
  // set; added columns start at 64.
  if (!colWidths.empty()) colWidths.resize(colCount, DefaultColWidth);
  current.setX(std::min(current.x(), colCount - 1));
  anchor.setX(std::min(anchor.x(), colCount - 1));
  topLeft.setX(std::clamp(topLeft.x(), fixedCols, colCount - 1));
  UpdateScrollRange();
  viewport()->update();
}

void TQlGrid::SetRowCount(int count) {
  rowCount = std::max(1, count);
  fixedRows = std::min(fixedRows, rowCount - 1);
  if (!rowHeights.empty()) rowHeights.resize(rowCount, DefaultRowHeight);
  current.setY(std::min(current.y(), rowCount - 1));
  anchor.setY(std::min(anchor.y(), rowCount - 1));
  topLeft.setY(std::clamp(topLeft.y(), fixedRows, rowCount - 1));
  UpdateScrollRange();
  viewport()->update();
}

int TQlGrid::ColWidth(int col) const {
  return colWidths.empty() || col < 0 || col >= int(colWidths.size()) ? DefaultColWidth : colWidths[col];
}

int TQlGrid::RowHeight(int row) const {
  return rowHeights.empty() || row < 0 || row >= int(rowHeights.size()) ? DefaultRowHeight : rowHeights[row];
}

void TQlGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= colCount) return;
  // The first change fills the list for all columns, since from then on ColWidth reads widths from
  // it.
  if (colWidths.empty()) colWidths.assign(colCount, DefaultColWidth);
  colWidths[col] = width;
  UpdateScrollRange();
  viewport()->update();
}

void TQlGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount) return;
  if (rowHeights.empty()) rowHeights.assign(rowCount, DefaultRowHeight);
  rowHeights[row] = height;
  UpdateScrollRange();
  viewport()->update();
}

void TQlGrid::MoveCurrent(int col, int row, bool moveAnchor) {
  // A target among the headers or past the end is ignored, not moved to the nearest cell; focus,
  // anchor and editor stay as they are.
  if (col < fixedCols || col >= colCount || row < fixedRows || row >= rowCount) return;
  // Runs while current still names the old cell. A move to the same cell leaves the editor open.
  if (QPoint(col, row) != current && !(options & goReadOnly)) CloseEditor();
  current = QPoint(col, row);
  pressedAway = false;
  // With the anchor left behind, the selection spans from it to the new current cell.
  if (moveAnchor) anchor = current;
  ClampInView();
  viewport()->update();
}

// Selection and editing input reach the grid as arrow keys, characters, and Tab with its option.
bool TQlGrid::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Tab is caught here because QWidget's own event handling would use it to change the focus
    // before keyPressEvent saw it. Without goTabs it goes on to that handling.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (options & goTabs)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void TQlGrid::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if ((options & goFitLastColumn) && colCount > 0) {
    int others = 0;
    for (int c = 0; c < colCount - 1; ++c) others += ColWidth(c);
    int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The scroll bar's width is set aside whether or not the bar shows. At width 400 with two
    // other columns of 64 and a bar of 16, the last column gets 400 - 128 - 16 - 2 = 254.
    int width = this->width() - others - bar - 2;
    // With no room left the column keeps its former width.
    if (width > 0 && width != ColWidth(colCount - 1)) SetColWidth(colCount - 1, width);
  }
  // Needed even when no column was refitted, as a new height alone changes how many rows fit.
  UpdateScrollRange();
}

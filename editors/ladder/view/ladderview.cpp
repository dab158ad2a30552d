/*
 * Implements the ladder widget's painting, scrolling, zoom and dialogs, and its placement in a
 * form. A scroll, resize or zoom goes through Repaint, which marks the bitmap stale, fits the
 * scroll bars and asks for a paint; paintEvent then redraws the bitmap if needed and copies it to
 * the screen. Cells keep grid coordinates, and ScrollX and ScrollY are the offset between these
 * and client coordinates. RenderBitmap also records the first visible cell, where CellAtClient
 * starts its search.
 */
#include "editors/ladder/view/ladderview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "editors/ladder/view/gestureoverlay.h"
#include "editors/ladder/view/inplaceedit.h"
#include "editors/ladder/view/ladderfind.h"
#include "editors/ladder/view/ladderpaint.h"
#include "editors/ladder/view/laddertools.h"
#include "pascal/link/runtimelink.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/screencursors.h"
#include "unit32/engine/transfer.h"
#include "unit32/prompt/saveastarget.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savefiledialog.h"
#include "unit32/runvisu/objectinput.h"

namespace {

QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }
QFont ArialAt(int pointSize) {
  QFont f("Arial");
  // Qt rejects point sizes of 0 or less, so the smallest size used is 1.
  f.setPointSize(std::max(1, pointSize));
  return f;
}

}  // namespace

LadderView::LadderView(QWidget* parent)
    : QWidget(parent),
      HmiObject(this),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)),
      grid_(this, this),
      editor_(nullptr),
      overlay_(new GestureOverlay(this)) {
  LoadLadderCursors();
  // Qt does not clear the widget before paintEvent, which avoids flicker as the bitmap is copied
  // over the client area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setFont(ZoomFont());
  BackColor = LadderBackColor;
  editor_ = new GrilleLadder::TInplaceEdit(this);
  editor_->OnEnter = [this] { EndEdit(editor_->Cell); };
  // A line is 10 pixels; a page half the client width across, the client height down.
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->setSingleStep(10);
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      // Values set by UpdateScrollBars itself are ignored here; otherwise they would come back
      // through ScrollTo and Repaint in the middle of the update.
      if (!updatingBars_) ScrollTo(horizontal_->value(), vertical_->value());
    });
  }
  // Variables dragged from the environment's lists are dropped on the cell under the release.
  TakeObjectDrops(*this, [this](const QPoint& at, const std::u16string& text) { DropVariable(at, platform::wideToAnsi(text)); });
}

LadderView::~LadderView() {
  // A QPointer turns null when its dialog is destroyed elsewhere, and deleting null does nothing.
  delete findDialog_.data();
  delete replaceDialog_.data();
}

QFont LadderView::ZoomFont() const { return ArialAt(grid_.Geometry().FontSize); }

int LadderView::TextWidth(const std::string& ansiText, int pointSize) const {
  return QFontMetrics(ArialAt(pointSize)).horizontalAdvance(Wide(ansiText));
}

// The height is that of the font, the same for every text.
int LadderView::TextHeight(const std::string&, int pointSize) const {
  return QFontMetrics(ArialAt(pointSize)).height();
}

// ---- Host

void LadderView::Repaint() {
  // Drawing waits for the paint event, so several calls in a row normally cost one rendering.
  bitmapDirty_ = true;
  UpdateScrollBars();
  update();
}

void LadderView::SetCaption(const std::string& fileName) {
  ShowFileCaption(this, untitledCaption_, fileName);
}

void LadderView::ResetTool() {
  SetCursorIndex(ladtool::None);
  ToolResetRequested = true;
}

bool LadderView::AskYesNo(const std::string& caption, const std::string& text) {
  return ::AskYesNo(caption, text) == AnswerYes;
}

void LadderView::ShowInformation(const std::string& caption, const std::string& text) {
  ::ShowInformation(caption, text);
}

std::string LadderView::SelectSaveFile(const std::string& title, const std::string& filterDescription,
                                       const std::string& pattern, const std::string& folder) {
  return AskSaveFileName(title, filterDescription, pattern, folder);
}

bool LadderView::RefuseHeldUnit(const std::string& unit) { return RefuseSaveAsTarget("Sauvegarde LADDER", unit, this); }

// Qt stacks override cursors, so each call needs its EndWaitCursor or the wait cursor stays.
void LadderView::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void LadderView::EndWaitCursor() { QApplication::restoreOverrideCursor(); }
// The run-time loads the unit; a load that failed or got no answer is reported with its text.
void LadderView::ReloadAfterCompile(const std::string& unitName) { ShowLoadError(LoadCompiledUnit(unitName)); }
void LadderView::NotifyFileSaved(const std::string& fileName) { ::NotifyFileSaved(fileName); }

// ---- Tools

void LadderView::SetCursorIndex(int index) {
  cursorIndex_ = index;
  if (index == ladtool::None) unsetCursor();
  else setCursor(ScreenCursor(index));
  // The host's pop-up menu is kept off while a tool other than the move cursor is active.
  bool tool = index != ladtool::None && index != ladtool::Move;
  setContextMenuPolicy(tool ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

// ---- Scrolling

int LadderView::ClientWidth() const { return std::max(0, width() - vertical_->sizeHint().width()); }
int LadderView::ClientHeight() const { return std::max(0, height() - horizontal_->sizeHint().height()); }
int LadderView::RangeX() const { return std::max(0, grid_.VirtualWidth - ClientWidth()); }
int LadderView::RangeY() const { return std::max(0, grid_.VirtualHeight - ClientHeight()); }

// Brings the scroll position back into range before the bars take it. With a virtual width of 1000
// and a client width of 600 the range is 400, so a ScrollX of 500 left from a larger grid becomes
// 400.
void LadderView::UpdateScrollBars() {
  updatingBars_ = true;
  ScrollX = std::clamp(ScrollX, 0, RangeX());
  ScrollY = std::clamp(ScrollY, 0, RangeY());
  horizontal_->setRange(0, RangeX());
  vertical_->setRange(0, RangeY());
  horizontal_->setPageStep(std::max(1, ClientWidth() / 2));
  vertical_->setPageStep(std::max(1, ClientHeight()));
  horizontal_->setValue(ScrollX);
  vertical_->setValue(ScrollY);
  updatingBars_ = false;
}

void LadderView::ScrollTo(int x, int y) {
  ScrollX = std::clamp(x, 0, RangeX());
  ScrollY = std::clamp(y, 0, RangeY());
  Repaint();
}

// Scrolls just far enough to show the cell, with a spare margin of one bar's width at the right
// and bottom. With ScrollX 0, a client width of 600 and a bar of 16, visibleRight is 584; a cell
// at 560, 60 wide, ends at 620, so x becomes 620 - 584 + 10 = 46.
void LadderView::MakeVisible(const Cellule* cell) {
  if (!cell) return;
  int thumb = vertical_->sizeHint().width();
  int visibleRight = ScrollX + ClientWidth() - thumb;
  int visibleBottom = ScrollY + ClientHeight() - thumb;
  int x = ScrollX, y = ScrollY;
  if (cell->X + cell->Width > visibleRight) x = ScrollX + cell->X + cell->Width - visibleRight + 10;
  else if (cell->X < ScrollX) x = cell->X;
  if (cell->Y + cell->Height > visibleBottom) y = ScrollY + cell->Y + cell->Height - visibleBottom + 10;
  else if (cell->Y < ScrollY) y = cell->Y;
  // A target equal to the grid's origin goes to 0, so that what lies before the origin shows as
  // well.
  if (x < 0 || x == grid_.OriginX) x = 0;
  if (y < 0 || y == grid_.OriginY) y = 0;
  ScrollTo(x, y);
}

void LadderView::resizeEvent(QResizeEvent* event) {
  int across = vertical_->sizeHint().width();
  int down = horizontal_->sizeHint().height();
  horizontal_->setGeometry(0, height() - down, width() - across, down);
  vertical_->setGeometry(width() - across, 0, across, height() - down);
  // The overlay covers the client area and leaves the scroll bars free.
  overlay_->setGeometry(0, 0, ClientWidth(), ClientHeight());
  Repaint();
  QWidget::resizeEvent(event);
}

// ---- Cells and points

QRect LadderView::ClientRect(const Cellule* cell) const {
  return QRect(cell->X - ScrollX, cell->Y - ScrollY, cell->Width, cell->Height);
}

// Uses Index values as positions in Cells: RenderBitmap stores a cell's Index in FirstVisibleIndex
// and the search starts at that subscript, so the two must stay equal.
Cellule* LadderView::CellAtClient(const QPoint& point) const {
  for (size_t i = static_cast<size_t>(std::max(FirstVisibleIndex, 0)); i < grid_.Cells.size(); ++i)
    if (ClientRect(grid_.Cells[i].get()).contains(point)) return grid_.Cells[i].get();
  return nullptr;
}

GridRect LadderView::ToGrid(const QPoint& a, const QPoint& b) const {
  return {a.x() + ScrollX, a.y() + ScrollY, b.x() + ScrollX, b.y() + ScrollY};
}

// ---- Painting

void LadderView::RenderBitmap() {
  // A pixmap without width or height cannot be painted on, so each side is at least 1; paintEvent
  // compares with the same limits.
  bitmap_ = QPixmap(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  QColor background = ToQColor(BackColor);
  bitmap_.fill(background);
  QPainter p(&bitmap_);
  p.setBackground(background);
  QRect visible = bitmap_.rect();
  int first = -1;
  for (const auto& cell : grid_.Cells) {
    QRect at = ClientRect(cell.get());
    if (!at.intersects(visible)) continue;
    if (first < 0) first = cell->Index;
    // Cells with neither an operand nor a live text are drawn as offline, as are empty cells,
    // segment starts and comments, even in online mode.
    bool live = grid_.OnlineMode && !cell->IsEmpty() && cell->Kind != lk::SegmentStart &&
                cell->Kind != lk::Comment && (!cell->Operand.empty() || !cell->LiveText.empty());
    // Saving and restoring undoes the shift and any pen or font the cell's drawing set, so the
    // next cell starts from the same state.
    p.save();
    p.translate(at.topLeft());
    DrawLadderCell(p, *cell, live);
    p.restore();
  }
  // With no cell in view the index falls back to 0, and a search covers the whole grid.
  FirstVisibleIndex = std::max(first, 0);
  bitmapDirty_ = false;
}

void LadderView::paintEvent(QPaintEvent*) {
  if (bitmapDirty_ || bitmap_.size() != QSize(std::max(1, ClientWidth()), std::max(1, ClientHeight())))
    RenderBitmap();
  QPainter(this).drawPixmap(0, 0, bitmap_);
}

// ---- Zoom

void LadderView::ZoomIn() {
  int level = grid_.ZoomLevel;
  grid_.ZoomIn();
  // The grid may keep its level, and then nothing is measured or painted again.
  if (grid_.ZoomLevel != level) ZoomChanged();
}

void LadderView::ZoomOut() {
  int level = grid_.ZoomLevel;
  grid_.ZoomOut();
  if (grid_.ZoomLevel != level) ZoomChanged();
}

void LadderView::ZoomChanged() {
  setFont(ZoomFont());
  editor_->setFont(ZoomFont());
  // Repaint comes first because it clamps the scroll position to the new grid size, and
  // MakeVisible measures from that position. It is also needed when there is no current cell, as
  // MakeVisible then returns at once.
  Repaint();
  MakeVisible(grid_.Current);
}

void LadderView::SetShowGrid(bool show) {
  if (grid_.ShowGrid == show) return;
  grid_.ShowGrid = show;
  Repaint();
}

// ---- Placement in a form

LadderView* CreateLadderGrid() {
  HmiObject* old = CurrentObject;
  if (!old || !CurrentForm) return nullptr;
  QWidget* placeholder = old->Widget();
  auto* view = new LadderView(placeholder->parentWidget());
  TransferObjectAttributes(old, view);
  // Set after the transfer, so that the ladder colour wins over a colour taken from the
  // placeholder.
  view->BackColor = LadderBackColor;
  view->setGeometry(placeholder->geometry());
  // Visibility is asked relative to the parent: while the form is still hidden, isVisible would be
  // false even for a placeholder due to appear with it.
  view->setVisible(placeholder->isVisibleTo(placeholder->parentWidget()));
  // The placeholder gives its parent, attributes, geometry and visibility above, so it must live
  // until here.
  delete placeholder;
  CurrentObject = view;
  return view;
}

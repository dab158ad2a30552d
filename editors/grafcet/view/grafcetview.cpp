/*
 * Connects a grafcet grid to the screen: the grid holds cells, scroll position and zoom, and calls
 * back here to be measured, repainted or to ask the user something. Scrolling runs both ways, from
 * the bars to ScrollTo and from the grid to UpdateScrollBars, with updatingBars_ breaking the
 * circle. Repaint also starts and stops the timer that refreshes live steps, and a change to one
 * cell comes back as a paint of that cell's rectangle. The grid's texts are ANSI and are converted
 * on their way to and from Qt. CreateGrafcetGrid puts a view in the place of a form's placeholder.
 */
#include "editors/grafcet/view/grafcetview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QImage>
#include <QPaintEvent>

#include "editors/grafcet/view/grafpaint.h"
#include "pascal/link/runtimelink.h"
#include "platform/codepage.h"
#include "unit32/engine/formops.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/screencursors.h"
#include "unit32/engine/transfer.h"
#include "unit32/prompt/saveastarget.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savefiledialog.h"
#include "unit32/prompt/waitwindow.h"
#include "unit32/runvisu/objectinput.h"

namespace {

QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }
// The grafcet tools' cursors in screen cursor slots 17 to 24, once for the program.
void RegisterToolCursors() {
  // The initializer of a local static runs on the first call only, so further views find the
  // cursors already loaded.
  static const bool registered = [] {
    const char* names[] = {"CURETBASE", "CURETAPE", "CURTRANSI", "CURDIVOU", "CURFERMEOU", "CURDIVET", "CURFERMEET", "CURSAUT"};
    // The position in the list decides the slot, so the names must stay in the order of the tool
    // cursors' numbers.
    for (int i = 0; i < 8; ++i) LoadScreenCursor(gcFirstGrafcetTool + i, names[i]);
    return true;
  }();
  (void)registered;
}

}  // namespace

// Members are built in the order of their declaration, so both bars exist before the grid receives
// this view as its host; ScrollThumbSize and UpdateScrollBars dereference them.
GrafcetView::GrafcetView(QWidget* parent)
    : QWidget(parent),
      HmiObject(this),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)),
      grid_(this) {
  RegisterToolCursors();
  // Qt need not erase the background first, because paintEvent copies a completely filled bitmap
  // over the damaged part of the drawing area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(QFont("Arial"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is down, and HoverAt would never show a
  // hint.
  setMouseTracking(true);
  // Variables dragged from the environment's lists and tree are dropped on the cell under the release.
  TakeObjectDrops(*this, [this](const QPoint& at, const std::u16string& text) { DropVariable(at, platform::wideToAnsi(text)); });
  // Only the interval is set here; Repaint starts the timer once the grid is online.
  liveTimer_.setInterval(LiveRefreshMs);
  connect(&liveTimer_, &QTimer::timeout, this, [this] { grid_.RefreshLiveSteps(); });
  // A line is 10 pixels; the bars' ends are 1 and the range.
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->setSingleStep(10);
    // Changing a bar in UpdateScrollBars emits this signal too. Without the flag, setting the
    // horizontal bar would send the still outdated vertical value back to the grid.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (!updatingBars_) grid_.ScrollTo(horizontal_->value(), vertical_->value());
    });
  }
}

void GrafcetView::Repaint() {
  // The online display reads the steps while it is on.
  if (grid_.Online != liveTimer_.isActive()) {
    // The timer is touched only when the online state has changed. Starting a running timer begins
    // its interval anew, so repaints closer together than the interval would keep it from ever
    // firing.
    if (grid_.Online) liveTimer_.start();
    else liveTimer_.stop();
  }
  update();
}

void GrafcetView::RepaintCell(const grafcet::Cellule& cell) {
  GrafRect r = grid_.ClientRect(cell);
  update(r.Left, r.Top, r.Width(), r.Bottom - r.Top);
}

void GrafcetView::CursorChanged() { setCursor(ScreenCursor(grid_.Cursor)); }

void GrafcetView::Beep() { QApplication::beep(); }

void GrafcetView::UpdateScrollBars() {
  updatingBars_ = true;
  // Positions begin at 1. A range of 0, when the whole chart fits, becomes 1 to 1, which leaves
  // the bar nothing to scroll.
  horizontal_->setRange(1, std::max(1, grid_.RangeX));
  vertical_->setRange(1, std::max(1, grid_.RangeY));
  // A page across is half the visible width, while a page down is the full height.
  horizontal_->setPageStep(std::max(1, grid_.ClientW / 2));
  vertical_->setPageStep(std::max(1, grid_.ClientH));
  horizontal_->setValue(grid_.ScrollX);
  vertical_->setValue(grid_.ScrollY);
  updatingBars_ = false;
}

QFont GrafcetView::ZoomFont(int pointSize) const {
  QFont f = font();
  // Qt rejects point sizes of zero or less, so a tiny zoom still gets a size of 1.
  f.setPointSize(std::max(1, pointSize));
  return f;
}

void GrafcetView::SetCaption(const std::string& fileName) {
  ShowFileCaption(this, untitledCaption_, fileName);
}

// Measures with the font that paintEvent uses at the same point size, so that measured and painted
// widths agree.
int GrafcetView::TextWidth(const std::string& ansiText, int pointSize) const {
  return QFontMetrics(ZoomFont(pointSize)).horizontalAdvance(Wide(ansiText));
}

int GrafcetView::TextHeight(const std::string& ansiText, int pointSize) const {
  // The height is that of a line in this font, whatever the text.
  return QFontMetrics(ZoomFont(pointSize)).height();
}

void GrafcetView::ShowGrammarError(const std::string& line1, const std::string& line2) {
  ShowWaitWindow("Erreur", line1, line2);
  QApplication::beep();
  QElapsedTimer waited;
  // Events are processed during the half second, so that the message window gets painted while the
  // caller is held here.
  waited.start();
  while (waited.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
  ShowWaitWindow("Erreur", "", "");
}

bool GrafcetView::AskYesNo(const std::string& caption, const std::string& text) {
  // The leading colons reach the global function; without them the method would call itself. Any
  // answer other than yes counts as no.
  return ::AskYesNo(caption, text) == AnswerYes;
}

void GrafcetView::ShowInformation(const std::string& caption, const std::string& text) {
  ::ShowInformation(caption, text);
}

// The run-time loads the unit; a load that failed or got no answer is reported with its text.
void GrafcetView::ReloadAfterCompile(const std::string& unitName) { ShowLoadError(LoadCompiledUnit(unitName)); }

void GrafcetView::NotifyFileSaved(const std::string& fileName) { ::NotifyFileSaved(fileName); }

bool GrafcetView::AskInput(const std::string& caption, const std::string& label, std::string& value, bool typing) {
  // The value is ANSI like the grid's texts, whereas caption and label are UTF-8 and get
  // translated. If the user cancels, value keeps what it had.
  QString answer = Wide(value);
  if (!PromptInput(QString::fromStdU16String(Translate(platform::utf8ToWide(caption))),
                   QString::fromStdU16String(Translate(platform::utf8ToWide(label))), answer, typing))
    return false;
  value = platform::wideToAnsi(answer.toStdU16String());
  return true;
}

// The cell code editor takes the grid's current cell.
void GrafcetView::ShowTextEditor(grafcet::Cellule* cell) {
  if (cell != grid_.Current) grid_.SetCurrent(cell);
  ShowFormByName("EditGraf7");
}

std::string GrafcetView::SelectSaveFile(const std::string& title, const std::string& filterDescription,
                                        const std::string& pattern, const std::string& folder) {
  return AskSaveFileName(title, filterDescription, pattern, folder);
}

bool GrafcetView::RefuseHeldUnit(const std::string& unit) { return RefuseSaveAsTarget("Sauvegarde GRAFCET", unit, this); }

void GrafcetView::resizeEvent(QResizeEvent* event) {
  int across = vertical_->sizeHint().width();
  int down = horizontal_->sizeHint().height();
  horizontal_->setGeometry(0, height() - down, width() - across, down);
  vertical_->setGeometry(width() - across, 0, across, height() - down);
  // The grid is told the size without the bars: with bars 16 pixels thick, a widget of 640 by 260
  // gives it 624 by 244.
  grid_.SetClientSize(width() - across, height() - down);
  QWidget::resizeEvent(event);
}

void GrafcetView::paintEvent(QPaintEvent* event) {
  // Only the damaged part is drawn, through a bitmap of its size (one cell when a live step changed).
  QRect client(0, 0, std::max(1, grid_.ClientW), std::max(1, grid_.ClientH));
  QRect damaged = event->rect() & client;
  // Nothing is left to draw when only the strips under the bars were damaged.
  if (damaged.isEmpty()) return;
  QImage bitmap(damaged.size(), QImage::Format_RGB32);
  bitmap.fill(ToQColor(BackColor));
  {
    // The inner block ends this painter before the bitmap is drawn to the widget.
    QPainter p(&bitmap);
    // Shifts the origin so that the code below can use client coordinates although the bitmap
    // holds only the damaged part.
    p.translate(-damaged.topLeft());
    const GrafZoomEntry& zoom = grid_.ZoomEntry();
    p.setFont(ZoomFont(zoom.FontSize));
    GrafPaintOptions options;
    options.PrintLayout = grid_.Zoom == GrafPrintZoom;
    options.ShowGrid = grid_.ShowGrid;
    // Found anew in each paint and tested against the whole client area, not the damaged part;
    // otherwise repainting one live step would make that step the first visible cell.
    grid_.FirstVisible = -1;
    for (const auto& cell : grid_.Cells) {
      QRect at(cell->Left - grid_.ScrollX, cell->Top - grid_.ScrollY, cell->Width, cell->Height);
      if (!at.intersects(client)) continue;
      if (grid_.FirstVisible < 0) grid_.FirstVisible = cell->Index;
      if (!at.intersects(damaged)) continue;
      options.Live = grid_.Online && cell->IsStep();
      // Each cell is painted from its own corner, and restoring keeps its shift, pen and brush
      // from reaching the next cell.
      p.save();
      p.translate(at.topLeft());
      PaintGrafcetCell(p, *cell, zoom, options);
      p.restore();
    }
    // The rubber band and the rectangle of a moved selection invert the picture.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // An empty band has width 0 and is skipped, as is the null entry when nothing is being moved.
    // A one-pixel outline reaches one pixel beyond the given size, hence the size less one.
    for (const GrafRect* r : {&band_, grid_.MovingSelection ? &grid_.DragRect : nullptr})
      if (r && r->Width() > 0) p.drawRect(r->Left, r->Top, r->Width() - 1, r->Bottom - r->Top - 1);
  }
  QPainter(this).drawImage(damaged.topLeft(), bitmap);
}

GrafcetView* CreateGrafcetGrid() {
  HmiObject* old = CurrentObject;
  if (!old || !CurrentForm) return nullptr;
  QWidget* placeholder = old->Widget();
  auto* view = new GrafcetView(placeholder->parentWidget());
  view->Grid().ObjectName = old->Name();
  TransferObjectAttributes(old, view);
  view->setGeometry(placeholder->geometry());
  view->setFont(placeholder->font());
  // Asks whether the placeholder would show once its parent does; isVisible would say no for a
  // form that is not on the screen yet.
  view->setVisible(placeholder->isVisibleTo(placeholder->parentWidget()));
  // Deleted only after name, attributes, bounds, font and visibility have been taken over.
  // CurrentObject still points to the old object here and is set right afterwards.
  delete placeholder;
  CurrentObject = view;
  return view;
}

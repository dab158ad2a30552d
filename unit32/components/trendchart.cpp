/*
 * Keeps the pens' samples and turns them into a picture in two layers. Setters change pens, range
 * or labels and mark the kept image stale; the next paintEvent redraws it with PaintTrend if
 * needed, copies it, and adds lines and selection to the copy. UpdateLeftMargin and then
 * UpdateLayout work out the margins and steps that the drawing and the mouse handlers share, so
 * they must run after a change of range, divisions, decimals, font or margin. CreateTrend puts a
 * chart in the place of a form's object and lists it.
 */
#include "unit32/components/trendchart.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/engine.h"

namespace {

// Rounds halves away from zero, so 120.5 gives 121; a plain cast would cut off the fraction and
// shift lines by a pixel.
int Round(double v) { return int(std::lround(v)); }

}  // namespace

// NX and NY are raised to at least 1 because the layout and the labels divide by them. The left
// margin found here is provisional: Decimals is still 0, and CreateTrend measures again once it
// has set the font and the decimals.
TCustomTrend::TCustomTrend(QWidget* parent, int nx, int ny, int nsubx, int nsuby, long double minimum,
                           long double maximum)
    : QWidget(parent),
      HmiObject(this),
      NX(std::max(1, nx)),
      NY(std::max(1, ny)),
      NSubX(std::max(0, nsubx)),
      NSubY(std::max(0, nsuby)),
      minimum_(minimum),
      maximum_(maximum) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // nothing is erased: the kept chart covers the window
  UpdateLeftMargin();
}

// Erasing does nothing for a chart that was never listed, so one built directly by the constructor
// can be destroyed as well.
TCustomTrend::~TCustomTrend() {
  std::vector<TCustomTrend*>& charts = TrendList();
  charts.erase(std::remove(charts.begin(), charts.end(), this), charts.end());
}

// The list is created at the first call, so it does not depend on the order in which other globals
// are initialised.
std::vector<TCustomTrend*>& TrendList() {
  static std::vector<TCustomTrend*> charts;
  return charts;
}

void TCustomTrend::MoveOutline(int dX, int dY) { drag_.Move(this, ToQColor(BackColor), dX, dY); }

void TCustomTrend::EndMoveOutline(bool apply) { drag_.End(this, apply); }

// QFontInfo gives the height in pixels even for a font set in points, where the font's own pixel
// size would be -1.
int TCustomTrend::FontHeight() const { return QFontInfo(font()).pixelSize(); }

QString TCustomTrend::Label(long double value) const {
  return QString::number(double(value), 'f', std::clamp(Decimals, 0, 18));
}

void TCustomTrend::UpdateLeftMargin() {
  QFontMetrics metrics(font());
  int widest = 0;
  for (int i = 0; i <= NY; ++i)
    widest = std::max(widest, metrics.horizontalAdvance(Label(minimum_ + i * (maximum_ - minimum_) / NY)));
  // Of these 10 pixels, 7 hold the tick left of the axis, where the label's box ends; the rest is
  // spare. The layout must follow at once, as the plot's width depends on this margin.
  leftMargin_ = widest + 10;
  UpdateLayout();
}

// A chart 390 wide with margins of 40 and 10 gets a plot of 340, which makes 85 pixels for each of
// four divisions. Plot sizes never fall below 1, so the divisions by them stay defined. Each pen's
// buffer, once it exists, has exactly plotWidth_ entries; this method restores that when the width
// changes.
void TCustomTrend::UpdateLayout() {
  const int fontHeight = FontHeight();
  bottomMargin_ = fontHeight + 10;
  topMargin_ = fontHeight / 2;
  plotHeight_ = std::max(1, height() - bottomMargin_ - topMargin_);
  const int oldWidth = plotWidth_;
  plotWidth_ = std::max(1, width() - leftMargin_ - RightMargin);
  xStep_ = float(plotWidth_) / float(NX);
  yStep_ = float(plotHeight_) / float(NY);
  if (plotWidth_ == oldWidth) return;
  for (Pen& pen : pens_) {
    if (pen.Samples.empty()) continue;
    std::vector<TrendSample> moved(static_cast<size_t>(plotWidth_));
    for (size_t j = 0; j < pen.Samples.size(); ++j) {
      if (!pen.Samples[j].Valid) continue;
      // From 200 to 400 columns, sample 10 moves to 20. From 400 to 200, samples 21 and 22 both
      // land on 11 and the later one stays.
      const int k = Round(double(j) * plotWidth_ / oldWidth);
      // Rounding can reach one past the end when shrinking: 399 * 200 / 400 is 199.5 and becomes
      // 200. Targets never decrease with j, so the rest can be dropped too.
      if (k >= plotWidth_) break;
      moved[size_t(k)] = pen.Samples[j];
    }
    pen.Samples = std::move(moved);
  }
}

// update() alone would only copy the kept image again; the flag is what makes paintEvent draw the
// chart anew.
void TCustomTrend::Repaint() {
  chartStale_ = true;
  update();
}

void TCustomTrend::SetPenColor(int pen, uint32_t colour) {
  if (pen < 1 || pen > PenCount) return;
  Pen& p = pens_[size_t(pen - 1)];
  // The test for a buffer matters for black: a new pen's Colour is already 0, and without the test
  // a first colour of 0 would return before the buffer is made.
  if (!p.Samples.empty() && p.Colour == colour) return;
  p.Colour = colour;
  if (p.Samples.empty()) {
    p.Samples.assign(size_t(plotWidth_), TrendSample{});
    return;
  }
  for (TrendSample& s : p.Samples)
    if (s.Valid) s.Colour = colour;
  Repaint();
}

bool TCustomTrend::SetSample(int pen, int column, long double value) {
  if (pen < 1 || pen > PenCount) return false;
  Pen& p = pens_[size_t(pen - 1)];
  // A pen without a colour has an empty buffer, so this bound refuses it too. The sign is tested
  // before the cast, which would turn -1 into a huge number.
  if (column < 0 || size_t(column) >= p.Samples.size()) return false;
  p.Samples[size_t(column)] = {value, 1, p.Colour};
  Repaint();
  return true;
}

void TCustomTrend::SetXLabel(int index, const QString& text) {
  if (index < 0 || index >= LabelCount) return;
  xLabels_[size_t(index)] = text.left(40);
  Repaint();
}

// With a range of 10 to 20, a minimum of 30 gives 20 to 30, so minimum_ <= maximum_ is kept. The
// margin is measured again because the new labels may be longer.
void TCustomTrend::SetMinimum(long double x) {
  if (x == minimum_) return;
  if (x <= maximum_) {
    minimum_ = x;
  } else {
    minimum_ = maximum_;
    maximum_ = x;
  }
  UpdateLeftMargin();
  if (isVisible()) Repaint();
}

void TCustomTrend::SetMaximum(long double x) {
  if (x == maximum_) return;
  if (x < minimum_) {
    maximum_ = minimum_;
    minimum_ = x;
  } else {
    maximum_ = x;
  }
  UpdateLeftMargin();
  if (isVisible()) Repaint();
}

// Values outside the range are pinned to the plot's edges. With a height of 270, a bottom margin
// of 23 and a plot height of 241, the value 50 in 0 to 100 gives 247 - Round(120.5) = 126. When
// both ends are equal, values from there up go to the top and lower ones to the bottom.
int TCustomTrend::ValueToY(long double v) const {
  if (v >= maximum_) return topMargin_;
  const int bottom = height() - bottomMargin_;
  if (v <= minimum_) return bottom;
  const long double range = maximum_ - minimum_;
  return bottom - Round(double((v - minimum_) * plotHeight_ / (range > 0 ? range : 1)));
}

// The whole image is filled first, since it may hold an old chart or fresh memory. Pens come last
// and so lie over the grid and the axes.
void TCustomTrend::PaintTrend(QPainter& p) {
  p.fillRect(rect(), ToQColor(BackColor));
  const QColor fore = ToQColor(ForeColor);
  p.setPen(QPen(fore, 1, Qt::SolidLine));
  const int L = leftMargin_;
  const int B = height() - bottomMargin_;
  const int T = Round(B - NY * yStep_);
  const int axisEnd = Round(L + NX * xStep_);

  int previous = 0;
  for (int i = 0; i <= NX; ++i) {
    const int x = Round(L + i * xStep_);
    if (Grid) p.drawLine(x, B + 7, x, T);
    else p.drawLine(x, B, x, B + 7);
    if (i > 0)
      for (int s = 1; s <= NSubX; ++s) {
        // Subdivisions fill the gap behind the current division: with a step of 50 and one
        // subdivision, it stands 25 pixels after the previous line. Division 0 has no gap behind
        // it and gets none.
        const int xs = Round(previous + s * xStep_ / (NSubX + 1));
        p.drawLine(xs, B, xs, B + 5);
      }
    previous = x;
  }
  p.drawLine(L, B, axisEnd, B);

  for (int i = 0; i <= NY; ++i) {
    const int y = Round(B - i * yStep_);
    if (Grid) p.drawLine(L - 7, y, axisEnd, y);
    else p.drawLine(L, y, L - 7, y);
    if (i > 0)
      for (int s = 1; s <= NSubY; ++s) {
        const int ys = Round(previous - s * yStep_ / (NSubY + 1));
        p.drawLine(L, ys, L - 5, ys);
      }
    previous = y;
  }
  p.drawLine(L, B, L, T);

  const int fontHeight = FontHeight();
  for (int i = 0; i <= NY; ++i) {
    // Half a font height is taken off so that the text is centred on its division line.
    const int top = Round(B - fontHeight / 2 - i * yStep_);
    p.drawText(QRect(0, top, L - 7, fontHeight * 2), Qt::AlignRight | Qt::AlignTop,
               Label(minimum_ + i * (maximum_ - minimum_) / NY));
  }
  for (int i = 0; i <= NX && i < LabelCount; ++i) {
    const QString& label = xLabels_[size_t(i)];
    if (label.isEmpty()) continue;
    const int x = Round(L + i * xStep_);
    const int band = std::max(1, Round(xStep_));
    // Each label gets a band as wide as one division, centred on its line. The first and last are
    // moved to 2 pixels from the window's edges, because half of a centred band could fall
    // outside.
    QRect place(x - band / 2, B + 7, band, std::max(1, height() - B - 7));
    int align = Qt::AlignHCenter;
    if (i == 0) place.moveLeft(2), align = Qt::AlignLeft;
    else if (i == NX) place.moveRight(width() - 2), align = Qt::AlignRight;
    p.drawText(place, align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, label);
  }

  const QPoint origin(L, B);
  for (int n = 1; n <= PenCount; ++n) {
    const Pen& pen = pens_[size_t(n - 1)];
    if (pen.Samples.empty()) continue;
    uint32_t colour = clBlack;
    p.setPen(QPen(ToQColor(colour), 1));
    bool started = false;
    QPoint last;
    long double previous = 0;
    for (size_t j = 0; j < pen.Samples.size(); ++j) {
      const TrendSample& s = pen.Samples[j];
      if (!s.Valid) continue;
      const int x = L + int(j);
      const int y = ValueToY(pen.Scale * s.Value);
      // A pen starts on the left axis at its first sample's height, and that sample also counts as
      // its own previous value.
      if (!started) last = {L, y}, previous = s.Value;
      if (s.Colour != colour) {
        colour = s.Colour;
        p.setPen(QPen(ToQColor(colour), 1));
      }
      if (SegmentHook) {
        // The hook gets the value as stored, while the end points already include the pen's scale.
        CallSegmentHook(p, {origin, last, {x, y}, s.Colour, s.Value, previous, n, !started, false});
      } else if (x - last.x() == 1) {
        p.drawLine(last, {x, y});
      } else {
        // A gap is drawn as a step: from column 10 to 15 the line stays level up to 14 and joins
        // the new height in the last column.
        p.drawLine(last, {x - 1, last.y()});
        p.drawLine(QPoint(x - 1, last.y()), {x, y});
      }
      started = true;
      last = {x, y};
      previous = s.Value;
    }
    // A pen with a buffer but no valid sample never started, so it gets no closing call either.
    if (SegmentHook && started) CallSegmentHook(p, {origin, last, last, colour, previous, previous, n, false, true});
  }
}

void TCustomTrend::CallSegmentHook(QPainter& p, const TrendSegment& segment) {
  // The current object is put back after the call, so code that happens to be interrupted by a
  // paint goes on with its own object.
  HmiObject* caller = CurrentObject;
  CurrentObject = this;
  SegmentHook(p, segment);
  CurrentObject = caller;
}

// These lines are read at each paint and drawn only on the copy, so after changing them update()
// is enough and the pens need not be drawn again.
void TCustomTrend::DrawOverlay(QPainter& p) {
  p.setPen(QPen(Qt::white, 1));
  const int L = leftMargin_;
  const int B = height() - bottomMargin_;
  const int axisEnd = Round(L + NX * xStep_);
  for (long double value : ReferenceLines)
    if (minimum_ < value && value <= maximum_) {
      const int y = ValueToY(value);
      p.drawLine(L, y, axisEnd, y);
    }
  for (int c : CursorLines)
    if (c > 0 && c <= plotWidth_) p.drawLine(L + c, B, L + c, topMargin_);
}

// The rectangle inverts what lies under it (NOT-XOR with black), so it shows on any chart.
void TCustomTrend::DrawSelection(QImage& frame) {
  QPainter p(&frame);
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // The drag may go in any direction, so the corners are sorted before the rectangle is built.
  p.drawRect(QRect(QPoint(std::min(dragStart_.x(), dragEnd_.x()), std::min(dragStart_.y(), dragEnd_.y())),
                   QPoint(std::max(dragStart_.x(), dragEnd_.x()), std::max(dragStart_.y(), dragEnd_.y()))));
  // The normal mode must return before the text, which would otherwise be combined with the
  // picture under it and not take the fore colour.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(ToQColor(ForeColor));
  p.drawText(dragStart_, QString::number(double(SelectionStartValue), 'f', 0));
}

void TCustomTrend::paintEvent(QPaintEvent*) {
  // The flag turns away a paint that starts inside another one, for instance from a segment hook,
  // while chart_ is being drawn on.
  if (painting_ || plotWidth_ <= 0 || plotHeight_ <= 0) return;
  painting_ = true;
  if (chart_.size() != size()) {
    chart_ = QImage(size(), QImage::Format_RGB32);
    chartStale_ = true;
  }
  if (chartStale_) {
    QPainter p(&chart_);
    // A painter on an image does not take over the widget's font, and the margins were measured
    // with that font.
    p.setFont(font());
    PaintTrend(p);
    chartStale_ = false;
  }
  // The copy shares its pixels until the first stroke on it, when Qt separates the two; chart_
  // therefore stays free of overlay lines. The inner block ends its painter before DrawSelection
  // opens another, as an image takes only one at a time.
  QImage frame = chart_;
  {
    QPainter p(&frame);
    DrawOverlay(p);
  }
  if (dragging_) DrawSelection(frame);
  QPainter(this).drawImage(0, 0, frame);
  painting_ = false;
}

void TCustomTrend::resizeEvent(QResizeEvent*) {
  chart_ = QImage();
  UpdateLayout();
  Repaint();
}

// Reverses ValueToY up to the pixel grid: with the height 270, margin 23 and plot height 241, row
// 126 gives 121 * 100 / 241, about 50.2 for a range of 0 to 100. The mouse handlers round this for
// a selection but not for MouseValue.
long double TCustomTrend::ValueAt(int y) const {
  if (y < topMargin_) return maximum_;
  if (y > height() - bottomMargin_) return minimum_;
  return minimum_ + (height() - y - bottomMargin_) * (maximum_ - minimum_) / plotHeight_;
}

// A point left of the axis gives 1, one on the axis 0. The largest result is plotWidth_, one past
// a pen's last sample, so check it before using it as an index.
int TCustomTrend::ColumnAt(int x) const {
  if (x < leftMargin_) return 1;
  if (x > leftMargin_ + plotWidth_) return plotWidth_;
  return x - leftMargin_;
}

void TCustomTrend::mousePressEvent(QMouseEvent* event) {
  if (DesignMode) {  // the mouse belongs to the designer
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  SelectionStartValue = std::round(ValueAt(at.y()));
  SelectionStartColumn = ColumnAt(at.x());
  dragging_ = true;
  // Both corners start at the press, so no corner of an earlier drag is drawn before the first
  // move.
  dragStart_ = dragEnd_ = at;
  update();
}

void TCustomTrend::mouseMoveEvent(QMouseEvent* event) {
  if (DesignMode) {  // the mouse belongs to the designer
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  MouseValue = ValueAt(at.y());
  MouseColumn = ColumnAt(at.x());
  // The position is recorded before the drag is tested, so moves without a drag count too; Qt
  // sends those only when mouse tracking is on.
  MouseMoved = true;
  if (!dragging_) return;
  dragEnd_ = at;
  update();  // the kept chart is copied again: the old rectangle is gone
}

void TCustomTrend::mouseReleaseEvent(QMouseEvent* event) {
  if (DesignMode) {  // the mouse belongs to the designer
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  SelectionEndValue = std::round(ValueAt(at.y()));
  SelectionEndColumn = ColumnAt(at.x());
  if (dragging_) {
    dragging_ = false;
    Repaint();
  }
  // Columns and values are ordered separately, so the result is a rectangle and not two points: a
  // press at column 30, value 20 and a release at 150, 70 keep the columns but swap the values.
  if (SelectionEndColumn < SelectionStartColumn) std::swap(SelectionStartColumn, SelectionEndColumn);
  if (SelectionEndValue > SelectionStartValue) std::swap(SelectionStartValue, SelectionEndValue);
}

// The order matters: all that is taken from the host is read before ReplaceHost puts the chart in
// its place, and the font and decimals are set before the last measuring, since "12.50" needs a
// wider margin than "12". The decimals are the low byte of the host's Style.
TCustomTrend* CreateTrend(int nx, int ny, int nsubx, int nsuby, long double minimum, long double maximum) {
  if (!FirstPassFlag || !CurrentObject) return nullptr;
  HmiObject* host = CurrentObject;
  QWidget* old = host->Widget();
  auto* trend = new TCustomTrend(old->parentWidget(), nx, ny, nsubx, nsuby, minimum, maximum);
  trend->setGeometry(old->geometry());
  trend->setFont(old->font());
  trend->SetBackColor(host->BackColor);
  trend->SetForeColor(host->ForeColor);
  trend->Decimals = uint8_t(host->Style);
  TrendList().push_back(trend);
  ReplaceHost(host, trend);
  trend->UpdateLeftMargin();
  return trend;
}

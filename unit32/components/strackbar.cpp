/*
 * Builds a slider in place of a host object and paints a selected range on its groove. The Track
 * and Tick fields come from the form stream and are applied once, when the control is built. After
 * that the accessors work on the control itself and leave those fields alone, so Save writes the
 * loaded settings and not later changes to the range or selection.
 */
#include "unit32/components/strackbar.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include "unit32/forms/componentdata.h"

void MTrackBar::SetSelection(int start, int end) {
  selStart_ = start;
  selEnd_ = end;
  update();
}

void MTrackBar::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  // An empty or reversed selection draws no band; this is also the initial state, 0 to 0.
  if (selEnd_ <= selStart_) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  int span = orientation() == Qt::Horizontal ? groove.width() : groove.height();
  // Turns a value into a pixel offset along the groove: with a range of 0 to 100 and a span of
  // 200, 25 gives 50, or 150 when the slider runs upside down.
  auto at = [&](int v) {
    return QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, option.upsideDown);
  };
  QRect band = orientation() == Qt::Horizontal
                   ? QRect(groove.left() + at(selStart_), groove.center().y() - 1, at(selEnd_) - at(selStart_), 3)
                   : QRect(groove.center().x() - 1, groove.top() + at(selStart_), 3, at(selEnd_) - at(selStart_));
  // A Qt vertical slider normally has its minimum at the bottom, so the end lies above the start
  // and the height comes out negative; normalized() turns the rectangle round before it is filled.
  QPainter(this).fillRect(band.normalized(), palette().color(QPalette::Highlight));
}

void STrackBar::BuildControl(HmiObject* host) {
  auto* bar = new MTrackBar(host->Widget()->parentWidget());
  control_ = bar;
  QRect bounds = host->Widget()->geometry();
  bar->SetBackColor(host->BackColor);
  bar->setRange(TrackMin, TrackMax);
  if (TrackOrientation == "Ver") {
    // The host's width and height are swapped for a vertical bar: 150 by 30 becomes 30 by 150. The
    // new size must be in bounds before setGeometry below.
    bounds.setSize(bounds.size().transposed());
    bar->setOrientation(Qt::Vertical);
  } else {
    bar->setOrientation(Qt::Horizontal);
  }
  bar->setGeometry(bounds);
  bar->setTickPosition(TickSide == "Up" ? QSlider::TicksBelow : TickSide == "Down" ? QSlider::TicksAbove
                                                                                    : QSlider::TicksBothSides);
  // With an interval of 0, Qt picks the tick spacing from the slider's single and page steps.
  bar->setTickInterval(TickFrequency);
  bar->SetSelection(TrackSelStart, TrackSelEnd);
  bar->SetKind(host->Kind);
  ReplaceHost(host, bar);
}

// Gives the setters a control to work on, building it if there is none; false means that none
// could be had and the call is to be dropped.
bool STrackBar::Ready() {
  if (!control_) BuildWhenPending();
  return control_;
}

int STrackBar::Position() {
  BuildWhenPending();
  return control_ ? control_->value() : 0;
}

void STrackBar::SetPosition(int position) {
  // An unchanged position returns early, so LastPosition then keeps its earlier value.
  if (!Ready() || position == control_->value()) return;
  control_->setValue(position);
  LastPosition = position;
}

int STrackBar::Max() {
  BuildWhenPending();
  return control_ ? control_->maximum() : TrackMax;
}

void STrackBar::SetMax(int max) {
  // The range must not become empty or reversed; Qt would otherwise move the minimum along with
  // the maximum.
  if (Ready() && max > control_->minimum()) control_->setMaximum(max);
}

int STrackBar::Min() {
  BuildWhenPending();
  return control_ ? control_->minimum() : TrackMin;
}

void STrackBar::SetMin(int min) {
  if (Ready() && min < control_->maximum()) control_->setMinimum(min);
}

int STrackBar::SelStart() {
  BuildWhenPending();
  return control_ ? control_->SelStart() : TrackSelStart;
}

void STrackBar::SetSelStart(int start) {
  // The other end is passed back unchanged, and neither end is checked against the range.
  if (Ready()) control_->SetSelection(start, control_->SelEnd());
}

int STrackBar::SelEnd() {
  BuildWhenPending();
  return control_ ? control_->SelEnd() : TrackSelEnd;
}

void STrackBar::SetSelEnd(int end) {
  if (Ready()) control_->SetSelection(control_->SelStart(), end);
}

void STrackBar::Load(FormReader& in) {
  ControlComponent::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("STrackBar"));
  TrackOrientation = data.text("TrackOrientation");
  TrackMax = int16_t(data.integer("TrackMax"));
  TrackMin = int16_t(data.integer("TrackMin"));
  TickSide = data.text("TickSide");
  TickFrequency = int32_t(data.integer("TickFrequency"));
  TrackSelStart = int32_t(data.integer("TrackSelStart"));
  TrackSelEnd = int32_t(data.integer("TrackSelEnd"));
}

// Writes what Load reads, so that a saved form loads again.
void STrackBar::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("STrackBar"));
  data.set("TrackOrientation", TrackOrientation);
  data.set("TrackMax", int64_t(TrackMax));
  data.set("TrackMin", int64_t(TrackMin));
  data.set("TickSide", TickSide);
  data.set("TickFrequency", int64_t(TickFrequency));
  data.set("TrackSelStart", int64_t(TrackSelStart));
  data.set("TrackSelEnd", int64_t(TrackSelEnd));
  WriteComponentData(out, data);
}

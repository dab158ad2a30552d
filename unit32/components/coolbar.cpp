/*
 * Builds the bar in place of its host, gives its children their designed bounds once the
 * application runs, and then flows them into rows. Child and resize events lead back to
 * ArrangeBands or FitHeight, so the layout follows a band that shows, hides or changes size
 * without the component taking part. A change of height is passed on to the aligned objects of the
 * parent. ArrangeBands and FitHeight trigger each other through resizing, and laying_ stops that
 * loop.
 */
#include "unit32/components/coolbar.h"

#include <QChildEvent>
#include <QPainter>
#include <optional>

#include "unit32/engine/alignment.h"
#include "unit32/engine/engine.h"
#include "unit32/forms/componentdata.h"

CoolBarControl::CoolBarControl(QWidget* parent) : QFrame(parent), HmiObject(this) {
  setAutoFillBackground(true);
  setFrameStyle(QFrame::NoFrame);
}

void CoolBarControl::SetAutoSize(bool on) {
  autoSize_ = on;
  FitHeight();
}

void CoolBarControl::FitHeight() {
  if (!autoSize_) return;
  int bottom = 0;
  for (QObject* child : children())
    if (child->isWidgetType() && AsHmi(child) && !static_cast<QWidget*>(child)->isHidden())
      bottom = std::max(bottom, static_cast<QWidget*>(child)->geometry().bottom() + 1);
  // With no shown band the height stays as it is. A band at y 2 and 24 high reaches 26, so the bar
  // becomes 28 high; an equal height ends the chain of resizes.
  if (bottom > 0 && bottom + 2 != height()) {
    resize(width(), bottom + 2);
    if (parentWidget()) LayoutAlignedObjects(parentWidget());
  }
}

// The raised inner edge on the left, top and bottom.
void CoolBarControl::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const int r = width() - 1, b = height() - 1;
  p.setPen(Qt::white);
  p.drawLine(0, 0, r, 0);
  p.drawLine(0, 0, 0, b);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawLine(0, b, r, b);
  PaintRunObject(p);
}

// A band is a tool bar: a click on it or on a button of it leaves the keyboard with the window that had
// it (the active diagram), as the controls inside the band keep taking it.
void CoolBarControl::childEvent(QChildEvent* event) {
  QFrame::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) {
    event->child()->installEventFilter(this);
    static_cast<QWidget*>(event->child())->setFocusPolicy(Qt::NoFocus);
  }
  if (event->added() || event->removed()) FitHeight();
}

namespace {
constexpr int BandGap = 4;  // between two bands of a row, and between two rows
}

// The rows start where the first band was designed.
void CoolBarControl::ArrangeBands() {
  // FitHeight at the end can resize the bar, whose resizeEvent calls back here; the flag turns
  // that nested call into a no-op.
  if (laying_) return;
  laying_ = true;
  std::optional<QPoint> origin;
  int x = 0, y = 0, rowHeight = 0;
  for (QObject* child : children()) {
    auto* band = qobject_cast<QWidget*>(child);
    HmiObject* object = band ? AsHmi(band) : nullptr;
    if (!object) continue;
    // Taken before the hidden test, so the rows keep their start even while the first band is
    // hidden.
    if (!origin) {
      origin = object->DesignBounds.topLeft();
      x = origin->x();
      y = origin->y();
    }
    if (band->isHidden()) continue;
    // A band at the start of a row is never wrapped, so one wider than the bar leaves no empty row
    // above it. Example: bar 300 wide, origin (2, 2), bands of 140 x 24 land at x 2 and 146; the
    // third would end at 430 and goes to (2, 30).
    if (x > origin->x() && x + band->width() > width()) {
      x = origin->x();
      y += rowHeight + BandGap;
      rowHeight = 0;
    }
    band->move(x, y);
    x += band->width() + BandGap;
    rowHeight = std::max(rowHeight, band->height());
  }
  FitHeight();
  laying_ = false;
}

void CoolBarControl::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ArrangeBands();
}

// Receives the events of the children on which childEvent installed the filter. The parent test
// skips a widget that has since moved elsewhere, and the event still goes on to the band.
bool CoolBarControl::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
      if (watched->parent() == this) ArrangeBands();
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

void CoolBar::BuildControl(HmiObject* host) {
  auto* bar = new CoolBarControl(host->Widget()->parentWidget());
  control_ = bar;
  bar->SetBackColor(host->BackColor);
  bar->setGeometry(host->Widget()->geometry());
  bar->SetKind(host->Kind);
  bar->setFont(host->Widget()->font());
  ReplaceHost(host, bar);
  // Set after ReplaceHost has moved the host's attributes over, so the layout below finds the bar
  // docked at the top. The host's widget is gone by now, which is why its colour, bounds and font
  // are read earlier.
  bar->Align = AlignTop;
  bar->SetAutoSize(AutoSizeBar);
  if (bar->parentWidget()) LayoutAlignedObjects(bar->parentWidget());
}

void CoolBar::PlaceChildren() {
  if (!control_) return;
  // Children without design bounds keep their geometry. The design bounds settle the size of a
  // band, while ArrangeBands then decides its position.
  for (QObject* child : control_->children())
    if (HmiObject* h = AsHmi(child); h && !h->DesignBounds.isNull()) h->Widget()->setGeometry(h->DesignBounds);
  ChildrenPlaced = 1;
  control_->ArrangeBands();
}

void CoolBar::Run() {
  BuildWhenPending();
  // Until the application runs, the flag stays 0 and a later run tries again.
  if (ApplicationRunning && !ChildrenPlaced) PlaceChildren();
}

void CoolBar::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
  if (control_) control_->setEnabled(true);
}

void CoolBar::Activate() {
  if (!ChildrenPlaced) PlaceChildren();
}

void CoolBar::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  if (index != 1) return;
  name = "AutoSize";
  value = AutoSizeBar ? "True" : "False";
}

void CoolBar::SetProperty(int index, const std::string& value) {
  if (index != 1) return;
  AutoSizeBar = value == "True";
  if (control_) control_->SetAutoSize(AutoSizeBar);
}

void CoolBar::ListPropertyNames() { SetPropertyNames({u"##1", u"True", u"False"}); }

void CoolBar::Load(FormReader& in) {
  ControlComponent::Load(in);
  AutoSizeBar = uint8_t(ReadComponentData(in, *FindComponentSchema("CoolBar")).integer("AutoSizeBar"));
}

void CoolBar::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("CoolBar"));
  data.set("AutoSizeBar", int64_t(AutoSizeBar));
  WriteComponentData(out, data);
}

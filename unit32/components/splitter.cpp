/*
 * Puts a draggable bar in place of a host object and resizes the aligned object next to it. A
 * press records the pointer position and the neighbour's size; a move with the left button held
 * derives the new size from those two and lays the parent out again. The component keeps the
 * minimum size and the look as numbered properties, stores them with the form and passes changes
 * on to the control if there is one.
 */
#include "unit32/components/splitter.h"

#include <QMouseEvent>

#include "unit32/engine/alignment.h"
#include "unit32/forms/componentdata.h"

SplitterControl::SplitterControl(QWidget* parent) : QFrame(parent), HmiObject(this) {
  setAutoFillBackground(true);
  SetBeveled(true);
}

void SplitterControl::SetBeveled(bool beveled) {
  setFrameStyle(beveled ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
  setLineWidth(1);
}

HmiObject* SplitterControl::Neighbour() const {
  if (!parentWidget()) return nullptr;
  const QRect me = geometry();
  for (QObject* child : parentWidget()->children()) {
    HmiObject* h = AsHmi(child);
    if (!h || h == this || h->Align != Align) continue;
    const QRect r = h->Widget()->geometry();
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence the + 1: a
    // left-aligned object at x 0 and 100 wide has right() 99 and touches a splitter whose left()
    // is 100.
    bool touches = (Align == AlignLeft && r.right() + 1 == me.left()) ||
                   (Align == AlignRight && r.left() == me.right() + 1) ||
                   (Align == AlignTop && r.bottom() + 1 == me.top()) ||
                   (Align == AlignBottom && r.top() == me.bottom() + 1);
    if (touches) return h;
  }
  return nullptr;
}

void SplitterControl::mousePressEvent(QMouseEvent* event) {
  // Global coordinates, because the layout run during the drag can move the splitter itself, which
  // would shift local ones.
  pressedAt_ = event->globalPosition().toPoint();
  HmiObject* n = Neighbour();
  startSize_ = !n ? 0 : (Align == AlignLeft || Align == AlignRight) ? n->Widget()->width() : n->Widget()->height();
}

void SplitterControl::mouseMoveEvent(QMouseEvent* event) {
  HmiObject* n = Neighbour();
  if (!n || !(event->buttons() & Qt::LeftButton)) return;
  QPoint moved = event->globalPosition().toPoint() - pressedAt_;
  // Objects docked right or bottom grow against the axis, so the sign flips: 200 wide at the press
  // and dragged 30 to the right gives 170. The distance counts from the press, not from the last
  // move, so going below the minimum and coming back adds no drift.
  int delta = Align == AlignLeft    ? moved.x()
              : Align == AlignRight ? -moved.x()
              : Align == AlignTop   ? moved.y()
                                    : -moved.y();
  int size = std::max(MinSize, startSize_ + delta);
  QWidget* w = n->Widget();
  if (Align == AlignLeft || Align == AlignRight) w->resize(size, w->height());
  else w->resize(w->width(), size);
  LayoutAlignedObjects(parentWidget());
}

void Splitter::BuildControl(HmiObject* host) {
  if (host->Align == AlignNone) host->Align = AlignLeft;
  auto* s = new SplitterControl(host->Widget()->parentWidget());
  control_ = s;
  s->SetForeColor(host->ForeColor);
  s->SetBackColor(host->BackColor);
  s->SetKind(host->Kind);
  s->SetBeveled(Beveled);
  s->MinSize = MinSplit;
  s->setCursor(host->Align == AlignLeft || host->Align == AlignRight ? Qt::SplitHCursor : Qt::SplitVCursor);
  QRect bounds = host->Widget()->geometry();
  ReplaceHost(host, s);
  s->setGeometry(bounds);
  if (s->parentWidget()) LayoutAlignedObjects(s->parentWidget());
}

void Splitter::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
  // A disabled widget gets no mouse input, so the splitter cannot be dragged after a rebuild.
  if (control_) control_->setEnabled(false);
}

void Splitter::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  if (index == 1) {
    name = "MinSize";
    value = std::to_string(MinSplit);
  } else if (index == 2) {
    name = "Aspect";
    value = Beveled ? "3D" : "Normal";
  }
}

void Splitter::SetProperty(int index, const std::string& value) {
  if (index == 1) {
    MinSplit = PropertyInteger(value, MinSplit);
    if (MinSplit <= 0) MinSplit = 30;
    if (control_) control_->MinSize = MinSplit;
  } else if (index == 2) {
    Beveled = value == "3D";
    if (control_) control_->SetBeveled(Beveled);
  }
}

// The number after ## matches the property's index in GetProperty, and the names are the values
// SetProperty compares; keep them in step.
void Splitter::ListPropertyNames() { SetPropertyNames({u"##2", u"3D", u"Normal"}); }

void Splitter::Load(FormReader& in) {
  ControlComponent::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("Splitter"));
  MinSplit = int32_t(data.integer("MinSplit"));
  Beveled = uint8_t(data.integer("Beveled"));
}

void Splitter::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("Splitter"));
  data.set("MinSplit", int64_t(MinSplit));
  data.set("Beveled", int64_t(Beveled));
  WriteComponentData(out, data);
}

#include "unit32/runvisu/objectinput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

namespace {

const char* const AcceptsDropsProperty = "kplcAcceptsDrops";

// A drag between the objects of the program: the left release that ends it drops onto the object under
// the mouse when that object accepts drops.
class ObjectDrag : public QObject {
public:
  void Start(HmiObject* source, const std::u16string& data) {
    End();
    source_ = source->Widget();
    data_ = data;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::DragMoveCursor);
  }
  void End() {
    if (!running()) return;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    source_ = nullptr;
  }
  bool running() const { return !source_.isNull(); }
  bool IsSource(HmiObject* object) const { return source_ == object->Widget(); }
  // A combo box hands its text over without a drag of its own.
  void Record(const std::u16string& data) { data_ = data; }
  const std::u16string& Data() const { return data_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType()) return false;
    auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() != Qt::LeftButton) return false;
    QWidget* under = QApplication::widgetAt(release->globalPosition().toPoint());
    HmiObject* target = under ? HmiAt(under) : nullptr;
    HmiObject* source = source_ ? AsHmi(source_.data()) : nullptr;
    if (target && source && target != source && target->Widget()->property(AcceptsDropsProperty).toBool()) {
      target->Dropped = true;
      target->DropSource = source;
    }
    End();
    return false;
  }

private:
  QPointer<QWidget> source_;
  std::u16string data_;
};

ObjectDrag& Drag() {
  static ObjectDrag* drag = new ObjectDrag;  // lives as long as the program
  return *drag;
}

bool TakeLatch(bool HmiObject::*latch) {
  if (!CurrentObject) return false;
  bool set = CurrentObject->*latch;
  CurrentObject->*latch = false;
  return set;
}

void SetPressedLook(bool pressed) {
  if (CurrentObject->PressedLook == pressed) return;
  CurrentObject->PressedLook = pressed;
  CurrentObject->Widget()->update();
}

}  // namespace

bool IsMouseOverObject() {
  if (!CurrentObject || !CurrentObject->MouseInside) return false;
  QWidget* w = CurrentObject->Widget();
  HmiForm* form = FormOf(w);
  if (!w->isVisible() || !form || !form->isActiveWindow()) return false;
  return CurrentObject->Page == 0 || CurrentObject->Page == form->CurrentPage;
}

bool TakeMouseDown() { return TakeLatch(&HmiObject::PressLatch); }

bool TakeMouseUp() { return TakeLatch(&HmiObject::ReleaseLatch); }

bool ObjectClicked() {
  HmiObject* o = CurrentObject;
  if (!o) return false;
  bool over = IsMouseOverObject();
  if (o->Kind == KindButton || o->Kind == KindXPButton) {
    bool released = TakeMouseUp();
    bool clicked = released && TakeMouseDown();
    if (o->Kind == KindXPButton && !over) clicked = false;
    if (!o->Latching && (!over || clicked)) SetPressedLook(false);
    return clicked;
  }
  if (!over) {
    SetPressedLook(false);
    return false;
  }
  if (LatchedInput.leftDown) {
    SetPressedLook(true);
    return false;
  }
  if (LatchedInput.leftUp && o->PressedLook) {
    SetPressedLook(false);
    return true;
  }
  return false;
}

bool ObjectDoubleClicked() { return LatchedInput.leftDoubleClick && IsMouseOverObject(); }

bool EnterPressedInObject() { return CurrentObject && CurrentObject->Focused && LatchedInput.keyChar == 13; }

void StartObjectDrag(const std::u16string& text) {
  HmiObject* o = CurrentObject;
  if (!o) return;
  if (Drag().running() && LatchedInput.leftUp) {
    Drag().End();
  } else if (o->Kind == KindCombo) {
    if (Drag().IsSource(o)) Drag().End();
    if (o->ReleaseLatch) Drag().Record(text);
  } else if (o->PressLatch && !o->ReleaseLatch) {  // pressed, and the button is still down
    Drag().Start(o, text);
  }
}

bool ObjectDropped() {
  if (!CurrentObject) return false;
  CurrentObject->Widget()->setProperty(AcceptsDropsProperty, true);
  bool dropped = CurrentObject->Dropped;
  CurrentObject->Dropped = false;
  return dropped;
}

std::u16string GetDragData() { return Drag().Data(); }

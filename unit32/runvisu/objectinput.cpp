#include "unit32/runvisu/objectinput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <map>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

namespace {

const char* const AcceptsDropsProperty = "kplcAcceptsDrops";

using DropHandler = std::function<void(const QPoint&, const std::u16string&)>;
// The objects that take drops themselves, by widget.
std::map<QWidget*, DropHandler>& DropHandlers() {
  static auto* handlers = new std::map<QWidget*, DropHandler>;  // lives as long as the program
  return *handlers;
}

// The keys a person types after a drop go where it landed: its window becomes the active one (in the
// main window, the child window it lies in) and the object takes the focus.
void GiveKeysTo(QWidget* widget) {
  if (HmiForm* form = FormOf(widget)) FocusMdiChild(form);
  widget->window()->activateWindow();
  widget->setFocus(Qt::OtherFocusReason);
}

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
      // The source held the mouse, so the target saw none of its moves: it learns where the drop landed.
      const QPointF at = release->globalPosition();
      QMouseEvent move(QEvent::MouseMove, under->mapFromGlobal(at), at, Qt::NoButton, Qt::NoButton, release->modifiers());
      QApplication::sendEvent(under, &move);
      QWidget* widget = target->Widget();
      GiveKeysTo(widget);
      if (auto taker = DropHandlers().find(widget); taker != DropHandlers().end()) {
        // After the release has been handled by the source that holds the mouse.
        QTimer::singleShot(0, widget, [handler = taker->second, point = widget->mapFromGlobal(at.toPoint()), text = data_] {
          handler(point, text);
        });
      } else {
        target->Dropped = true;
        target->DropSource = source;
      }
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

const char* const ComboDragTextProperty = "kplcComboDragText";

// A drop-down list whose handler offers its selected text for dragging: a press on it no longer opens
// the list at once; moving the mouse past the drag distance starts the drag, a release without moving
// opens the list. Combo boxes with an edit field keep their own mouse handling.
class ComboDragStarter : public QObject {
public:
  void Arm(HmiObject* combo, const std::u16string& text) {
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    if (!box || box->isEditable()) return;
    box->setProperty(ComboDragTextProperty, QString::fromStdU16String(text));
    if (!installed_) qApp->installEventFilter(this), installed_ = true;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
      auto* box = qobject_cast<QComboBox*>(watched);
      if (!box || mouse->button() != Qt::LeftButton || box->isEditable() ||
          box->property(ComboDragTextProperty).toString().isEmpty())
        return false;
      pressed_ = box;
      pressAt_ = mouse->globalPosition().toPoint();
      return true;
    }
    if (!pressed_ || watched != pressed_.data()) return false;
    if (type == QEvent::MouseMove) {
      if ((mouse->globalPosition().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return true;
      if (HmiObject* source = HmiAt(pressed_))
        Drag().Start(source, pressed_->property(ComboDragTextProperty).toString().toStdU16String());
      pressed_ = nullptr;
      return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    QPointer<QComboBox> box = pressed_;
    pressed_ = nullptr;
    box->showPopup();
    return true;
  }

private:
  bool installed_ = false;
  QPointer<QComboBox> pressed_;
  QPoint pressAt_;
};

ComboDragStarter& ComboDrags() {
  static ComboDragStarter* starter = new ComboDragStarter;  // lives as long as the program
  return *starter;
}

// A list whose handler offers its selected item for dragging keeps the item pressed selected while the
// button is held: the moves that would take the selection along under the mouse do not reach it, so the
// item pressed is the one dragged and the one its drop takes.
class ListDragHold : public QObject {
public:
  void Arm(QAbstractItemView* list) {
    QWidget* view = list->viewport();
    if (view->property(Armed).toBool()) return;
    view->setProperty(Armed, true);
    view->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
  }

private:
  static constexpr const char* Armed = "kplcHoldsPressedItem";
};

ListDragHold& ListHolds() {
  static ListDragHold* hold = new ListDragHold;  // lives as long as the program
  return *hold;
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
  // A press and its release latched in the same cycle are one click when the release was on this object.
  if (LatchedInput.leftUp && (o->PressedLook || (LatchedInput.leftDown && o->ReleaseLatch))) {
    SetPressedLook(false);
    o->PressLatch = o->ReleaseLatch = false;
    return true;
  }
  if (LatchedInput.leftDown) SetPressedLook(true);
  return false;
}

bool ObjectDoubleClicked() { return LatchedInput.leftDoubleClick && IsMouseOverObject(); }

bool EnterPressedInObject() { return CurrentObject && CurrentObject->Focused && LatchedInput.keyChar == 13; }

void StartObjectDrag(const std::u16string& text) {
  HmiObject* o = CurrentObject;
  if (!o) return;
  if (auto* list = qobject_cast<QAbstractItemView*>(o->Widget())) ListHolds().Arm(list);
  if (Drag().running() && LatchedInput.leftUp) {
    Drag().End();
  } else if (o->Kind == KindCombo) {
    // A combo's own drag runs from its press-and-move to the release that drops it.
    // Taken once: a click left on a list must not hand its text to a later drag from another list.
    if (o->ReleaseLatch) Drag().Record(text), o->PressLatch = o->ReleaseLatch = false;
    ComboDrags().Arm(o, text);
  } else if (o->PressLatch && !o->ReleaseLatch) {  // pressed, and the button is still down
    if (!Drag().IsSource(o)) Drag().Start(o, text);  // once for a press
  } else if (o->ReleaseLatch) {  // a click that started no drag: the next press may start one
    o->PressLatch = o->ReleaseLatch = false;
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

void TakeObjectDrops(HmiObject& object, DropHandler dropped) {
  QWidget* widget = object.Widget();
  widget->setProperty(AcceptsDropsProperty, true);
  if (DropHandlers().insert_or_assign(widget, std::move(dropped)).second)
    QObject::connect(widget, &QObject::destroyed, [widget] { DropHandlers().erase(widget); });
}

/*
 * Turns clicks on two arrow buttons into a clamped position and passes that on to an associated
 * field. A click runs Step, then SetPosition, which writes the value to the field if there is one.
 * Place takes a strip of the field's bounds for the control, and Arrange divides the control
 * between the buttons.
 */
#include "unit32/components/updowncontrol.h"

#include <QToolButton>
#include <algorithm>

#include "unit32/engine/engine.h"
#include "unit32/runvisu/objecttext.h"

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), HmiObject(this), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  QObject::connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  QObject::connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  SetHorizontal(false);
}

void UpDownControl::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  if (HmiObject* field = Associated()) {
    // SetObjectValue is given no object, so CurrentObject names the field during the call and is
    // put back for the caller.
    HmiObject* saved = CurrentObject;
    CurrentObject = field;
    SetObjectValue(position_);
    CurrentObject = saved;
  }
}

void UpDownControl::SetMinimum(int min) {
  min_ = min;
  // Keeps min_ <= max_, which std::clamp requires. With a range of 0 to 100, SetMinimum(150) makes
  // both limits and the position 150.
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
}

void UpDownControl::SetMaximum(int max) {
  max_ = max;
  min_ = std::min(min_, max_);
  position_ = std::clamp(position_, min_, max_);
}

void UpDownControl::SetHorizontal(bool horizontal) {
  horizontal_ = horizontal;
  up_->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
  down_->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
  Arrange();
}

void UpDownControl::SetButtonsLeft(bool left) {
  buttonsLeft_ = left;
  Place();
}

void UpDownControl::Step(int direction) { SetPosition(position_ + direction * Increment); }

void UpDownControl::Associate(HmiObject* field) {
  field_ = field ? field->Widget() : nullptr;
  Place();
}

// The QPointer becomes null when the field's widget is destroyed, so a deleted field counts as
// none.
HmiObject* UpDownControl::Associated() const { return field_ ? AsHmi(field_.data()) : nullptr; }

void UpDownControl::Place() {
  if (!field_ || field_->parentWidget() != parentWidget()) return;
  QRect f = field_->geometry();
  int w = width();
  if (buttonsLeft_) {
    setGeometry(f.left(), f.top(), w, f.height());
    field_->setGeometry(f.left() + w, f.top(), f.width() - w, f.height());
  } else {
    // QRect::right() is left + width - 1, hence the + 1. A field at x 10, 100 wide, with w 16 puts
    // the control at 94 and leaves the field 84 pixels, ending where the control begins.
    setGeometry(f.right() + 1 - w, f.top(), w, f.height());
    field_->setGeometry(f.left(), f.top(), f.width() - w, f.height());
  }
  Arrange();
}

void UpDownControl::Arrange() {
  int w = width(), h = height();
  if (horizontal_) {
    down_->setGeometry(0, 0, w / 2, h);
    up_->setGeometry(w / 2, 0, w - w / 2, h);
  } else {
    up_->setGeometry(0, 0, w, h / 2);
    down_->setGeometry(0, h / 2, w, h - h / 2);
  }
}

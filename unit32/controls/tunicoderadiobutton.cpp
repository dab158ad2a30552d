/*
 * Replaces Qt's exclusive radio groups with the HmiObject chain. A click reaches SetChecked
 * through nextCheckState, and a button that becomes checked has UncheckGroup clear the others. The
 * style paints the round indicator alone; the caption is painted separately.
 */
#include "unit32/controls/tunicoderadiobutton.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "unit32/controls/buttoncaption.h"

TUnicodeRadioButton::TUnicodeRadioButton(QWidget* parent) : QRadioButton(parent), HmiObject(this) {
  // Qt's own exclusivity goes by parent and would interfere with the chains that UncheckGroup
  // follows.
  setAutoExclusive(false);
  resize(113, 17);
}

void TUnicodeRadioButton::SetChecked(bool checked) {
  // Unchecking the others comes back through this method with false, which never reaches
  // UncheckGroup, so the calls end there.
  if (checked == isChecked()) return;
  setChecked(checked);
  setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);  // only the checked button is a tab stop
  if (checked) UncheckGroup();
}

void TUnicodeRadioButton::SetTextRight(bool right) {
  textRight_ = right;
  update();
}

void TUnicodeRadioButton::UncheckGroup() {
  auto uncheck = [this](HmiObject* o) {
    auto* radio = dynamic_cast<TUnicodeRadioButton*>(o);
    if (radio && radio != this) radio->SetChecked(false);
  };
  HmiObject* first = this;
  while (first->GroupPrevious) first = first->GroupPrevious;
  bool otherInChain = false;
  for (HmiObject* o = first; o; o = o->GroupNext)
    if (o != this && dynamic_cast<TUnicodeRadioButton*>(o)) otherInChain = true;
  // The siblings count when this button heads its chain and no other radio button follows. In a
  // chain A, B, C, checking B starts at A and unchecks A and C.
  if (!GroupPrevious && !otherInChain) {
    if (parent())
      for (QObject* sibling : parent()->children()) uncheck(dynamic_cast<HmiObject*>(sibling));
    return;
  }
  for (HmiObject* o = first; o; o = o->GroupNext) uncheck(o);
}

void TUnicodeRadioButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton button;
  initStyleOption(&button);
  // With text and focus state removed the style draws just the indicator; right-to-left direction
  // moves it to the right edge when the caption stands left.
  button.text.clear();
  button.state &= ~QStyle::State_HasFocus;
  if (!textRight_) button.direction = Qt::RightToLeft;
  style()->drawControl(QStyle::CE_RadioButton, &button, &p, this);
  PaintButtonCaption(p, this, text(), textRight_, true, true);
  PaintRunObject(p);
}

bool TUnicodeRadioButton::hitButton(const QPoint& at) const { return rect().contains(at); }

// Sets rather than toggles, so clicking a checked button leaves it checked.
void TUnicodeRadioButton::nextCheckState() { SetChecked(true); }

void TUnicodeRadioButton::focusInEvent(QFocusEvent* event) {
  QRadioButton::focusInEvent(event);
  update();
}

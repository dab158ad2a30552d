/*
 * Shows a check box whose caption is translated on loading and painted apart from the box. The
 * style draws the indicator from an option without text, then the caption and the run object go on
 * top.
 */
#include "unit32/controls/tvcheckbox.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "platform/codepage.h"
#include "unit32/controls/buttoncaption.h"
#include "unit32/controls/recordfields.h"
#include "unit32/dictionary/traduit.h"

TVCheckBox::TVCheckBox(QWidget* parent) : QCheckBox(parent), HmiObject(this) {
  SetKind(KindSwitch);
  SetArialFont(this, 10);
  SetFontStyle(0);
  // toggled fires on a real change of state, by the user or by code, so setting the box from code
  // marks it too.
  connect(this, &QCheckBox::toggled, [this] { Changed = true; });
}

void TVCheckBox::Load(const AttributsFig& r) {
  ApplyRecordCommon(*this, r);
  // The source text is kept before translating, so the caption can be looked up again from the
  // original.
  SourceCaption = platform::ansiToWide(r.text);
  setText(QString::fromStdU16String(TranslateAlways(SourceCaption)));
}

void TVCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton box;
  initStyleOption(&box);
  box.text.clear();
  box.state &= ~QStyle::State_HasFocus;
  style()->drawControl(QStyle::CE_CheckBox, &box, &p, this);
  PaintButtonCaption(p, this, text(), true, false, false);
  PaintRunObject(p);
}

// The whole rectangle takes clicks, not just the area the style assigns to the indicator and
// label.
bool TVCheckBox::hitButton(const QPoint& at) const { return rect().contains(at); }

void TVCheckBox::focusInEvent(QFocusEvent* event) {
  QCheckBox::focusInEvent(event);
  update();
}

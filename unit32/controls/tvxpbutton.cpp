/*
 * Turns Space key presses and releases into the latches and pressed look of the HmiObject, beside
 * Qt's own button handling.
 */
#include "unit32/controls/tvxpbutton.h"

#include <QKeyEvent>
#include <QPainter>

#include "unit32/controls/recordfields.h"
#include "unit32/forms/formfile.h"

TVXPButton::TVXPButton(QWidget* parent) : QPushButton(parent), HmiObject(this) {
  SetKind(KindXPButton);
  SetArialFont(this, 8);
  SetFontStyle(0);
}

void TVXPButton::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is left out so that holding the key down counts as one press.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    PressLatch = true;
    PressedLook = true;
  }
  QPushButton::keyPressEvent(event);
}

void TVXPButton::keyReleaseEvent(QKeyEvent* event) {
  // Qt emits clicked inside this call, so a click handler still sees PressedLook set and
  // ReleaseLatch not yet set by this release.
  QPushButton::keyReleaseEvent(event);
  MouseInside = hasFocus();
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    ReleaseLatch = true;
    PressedLook = false;
  }
}

void TVXPButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!RunObject) return;
  QPainter p(this);
  PaintRunObject(p);
}

#include "editors/ladder/view/inplaceedit.h"

#include <QKeyEvent>

namespace GrilleLadder {

TInplaceEdit::TInplaceEdit(QWidget* grid) : QLineEdit(grid) {
  setObjectName("InternalEdit");
  setFrame(false);
  setFocusPolicy(Qt::ClickFocus);
  setFont(grid->font());
  hide();
}

bool TInplaceEdit::event(QEvent* e) {
  // Tab never leaves the editor.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return true;
  }
  return QLineEdit::event(e);
}

void TInplaceEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (OnEnter) OnEnter();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

}  // namespace GrilleLadder

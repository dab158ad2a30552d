#include "editors/ladder/view/inplaceedit.h"

#include <QKeyEvent>

#include "unit32/engine/application.h"

namespace GrilleLadder {

TInplaceEdit::TInplaceEdit(QWidget* grid) : QLineEdit(grid) {
  setObjectName("InternalEdit");
  setFrame(false);
  // A thin outline: the box shows where the operand goes also while it is empty, on a background of
  // the grid's own colour.
  setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #808080; }"));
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
  // A menu's key (Alt+Q) types nothing in the operand: it is the main window's.
  if (IsMenuKey(e)) {
    e->ignore();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

}  // namespace GrilleLadder

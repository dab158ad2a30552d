#include "unit32/grid/inplaceedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "unit32/dictionary/traduit.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/prompt/prompt.h"

namespace {

// Enter, Up and Down close the editor through the grid; Esc restores the start text first, and is the
// editor's own: it cancels the edit, not the window (a form's Escape that closes it). True when the key
// was one of them.
template <class Editor>
bool GridKey(Editor* editor, TQlGrid* grid, QKeyEvent* event, void (*restore)(Editor*)) {
  switch (event->key()) {
    case Qt::Key_Escape:
      restore(editor);
      TQlGrid::KeepKeyFromForm();
      [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
      grid->CloseEditor();
      grid->setFocus();
      event->accept();
      return true;
    default:
      return false;
  }
}

// Tab and Shift+Tab take the typing into the cell, as Enter does, and act as typed in the grid: the next
// or previous cell where the grid takes them, else the next or previous control. True when taken.
bool GridTab(TQlGrid* grid, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  grid->CloseEditor();
  grid->setFocus();
  QApplication::sendEvent(grid, key);
  return true;
}

// Whether a parent of the grid up to its window shows a menu of its own (the form's row menu).
bool ParentMenu(TQlGrid* grid) {
  for (QWidget* w = grid; w; w = w->parentWidget()) {
    const Qt::ContextMenuPolicy policy = w->contextMenuPolicy();
    if (policy == Qt::CustomContextMenu || policy == Qt::ActionsContextMenu) return true;
    if (w->isWindow()) break;
  }
  return false;
}

// Under a parent's menu, a right click commits the text and leaves the menu to the parents; true then.
bool GridMenu(TQlGrid* grid, QContextMenuEvent* event) {
  if (!ParentMenu(grid)) return false;
  grid->CloseEditor();
  event->ignore();
  return true;
}

}  // namespace

void TInplaceEdit::contextMenuEvent(QContextMenuEvent* event) {
  if (!GridMenu(grid, event)) QLineEdit::contextMenuEvent(event);
}

void TInplaceEditUni::contextMenuEvent(QContextMenuEvent* event) {
  if (!GridMenu(grid, event)) TUniEdit::contextMenuEvent(event);
}

bool TInplaceEdit::event(QEvent* event) { return GridTab(grid, event) || QLineEdit::event(event); }

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) grid->DoubleClicked = true;
}

void TInplaceEditUni::mouseDoubleClickEvent(QMouseEvent* event) {
  TUniEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) grid->DoubleClicked = true;
}

bool TInplaceEditUni::event(QEvent* event) { return GridTab(grid, event) || TUniEdit::event(event); }

TInplaceEdit::TInplaceEdit(TQlGrid* grid) : QLineEdit(grid->viewport()), grid(grid) {
  setObjectName("InternalEdit");
  setFrame(false);
  hide();
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event) {
  auto restore = [](TInplaceEdit* e) { e->setText(QString::fromStdU16String(e->StartText)); };
  if (!GridKey<TInplaceEdit>(this, grid, event, restore)) QLineEdit::keyPressEvent(event);
}

TInplaceEditUni::TInplaceEditUni(TQlGrid* grid) : TUniEdit(grid->viewport()), grid(grid) {
  setObjectName("InternalEdit");
  SetBorderStyle(bsNone);
  hide();
}

void TInplaceEditUni::keyPressEvent(QKeyEvent* event) {
  auto restore = [](TInplaceEditUni* e) { e->SetText(e->StartText); };
  if (!GridKey<TInplaceEditUni>(this, grid, event, restore)) TUniEdit::keyPressEvent(event);
}

void TInplaceEditUni::LinesTruncated() {
  auto text = [](const char16_t* key) { return QString::fromStdU16String(Translate(key)); };
  PromptMessage(text(u"Attention"), text(u"One or more lines have been truncated.!"),
                MessageBoxOk | MessageBoxExclamation);
}

// Mouse handling of the wide-text edit control: caret placement, selection with the mouse (scrolling near the
// edges), double and triple clicks, and dragging the selection within a control or to another one.
#include <QApplication>
#include <QMouseEvent>
#include <cmath>

#include "editors/uniedit/uniedit.h"

// With no gutter g is -1, so at offset 0 and with cells of 8 pixels x = 10 gives 12 / 8 = 1.5,
// column 2. Scrolling down makes OffsetY negative: with lines of 16 pixels and OffsetY = -3, y =
// 40 gives row 2 + 3 = 5. The result is not clamped to the text.
TEditPoint TUniEdit::PixelsToColRow(int x, int y) const {
  const int g = GutterWidth() - 1;
  double column = static_cast<double>(x - OffsetX() - g + 1) / CharWidth();
  return {static_cast<int>(std::nearbyint(column)), y / LineHeight() - OffsetY()};  // halves to the even column
}

void TUniEdit::SetCaretToMouse(int x, int y) {
  TEditState before = SaveState(false);
  SetCaretXY(PixelsToColRow(x, y));
  // The caret is read back after the move; a click that leaves it where it was records no undo
  // step.
  if (GetCaretXY() != before.Caret)
    UndoList().AddChange(crCaret, u"", before.Caret, before.BlockBegin, before.BlockEnd, u"", GetCaretXY());
  viewport()->update();
}

void TUniEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    scrollTimer.stop();
    return;
  }
  if (!hasFocus())
    setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  mousePos = pos;
  if (pos.x() < GutterWidth())
    return;
  // A press soon after a double click is the third click: the block runs from the start of the
  // caret's line to the start of the next, line break included. Clearing lastDoubleClick makes a
  // fourth press an ordinary one.
  if (HasOption(uoTripleClicks) && lastDoubleClick != 0 &&
      clock.elapsed() - lastDoubleClick < QApplication::doubleClickInterval()) {
    doubleClicked = true;
    SetBlockBegin({0, CaretY()});
    SetBlockEnd({0, CaretY() + 1});
    lastDoubleClick = 0;
    return;
  }
  lastDoubleClick = 0;
  // Taken before the caret moves: DragCanceled puts the caret back here, and the undo step of a
  // move within the control records it.
  mouseDownCaret = GetCaretXY();
  SetCaretToMouse(pos.x(), pos.y());
  Qt::KeyboardModifiers mods = event->modifiers();
  if (!(mods & (Qt::ShiftModifier | Qt::AltModifier)) && IsPointInSelection(GetCaretXY())) {
    dragPending = true;  // a drag starts when the mouse moves
    dragStart = pos;
    return;
  }
  if (mods & Qt::ShiftModifier)
    SetBlockEnd(GetCaretXY());
  else
    SetBlockBegin(GetCaretXY());
}

void TUniEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // At least 1, because 0 in lastDoubleClick means that no double click is pending.
  lastDoubleClick = std::max<qint64>(clock.elapsed(), 1);
  if (Lines().Count() > 0)
    SelectWordAt(GetCaretXY());
  doubleClicked = true;
}

void TUniEdit::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  mousePos = pos;
  if (dragPending && !dragging && (pos - dragStart).manhattanLength() >= QApplication::startDragDistance()) {
    dragging = true;
    dragOverSeen = false;
  }
  if (dragging) {
    TUniEdit* target = DropTargetAt(event->globalPosition().toPoint());
    if (target != dragTarget && dragTarget)
      dragTarget->DragLeave();
    dragTarget = target;
    // A null target makes accepted false, so the cursor choice below doesn't reach
    // target->CopyOrMove.
    bool accepted = target && target->DragOver(this, target->viewport()->mapFromGlobal(event->globalPosition().toPoint()),
                                               event->modifiers());
    viewport()->setCursor(!accepted                                   ? Qt::ForbiddenCursor
                          : target->CopyOrMove(this, event->modifiers()) ? Qt::DragCopyCursor
                                                                         : Qt::DragMoveCursor);
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) {
    // The arrow over the selection tells that it can be dragged.
    viewport()->setCursor(IsPointInSelection(PixelsToColRow(pos.x(), pos.y())) ? Qt::ArrowCursor : Qt::IBeamCursor);
    scrollTimer.stop();
    return;
  }
  if (pos.x() <= GutterWidth())
    return;
  // The selection is not extended here but in ScrollTimerTick, which goes on scrolling while the
  // mouse rests near an edge. After a double or triple click the timer stays off, so the word or
  // line remains selected.
  if (!doubleClicked && !dragPending && PixelsToColRow(pos.x(), pos.y()) != mouseDownCaret)
    scrollTimer.start();
}

void TUniEdit::mouseReleaseEvent(QMouseEvent* event) {
  doubleClicked = false;
  scrollTimer.stop();
  if (dragging)
    EndDrag(event->globalPosition().toPoint(), event->modifiers());
  else if (dragPending)
    SetBlockBegin(GetCaretXY());  // a click in the selection without a drag places the caret
  dragPending = dragging = false;
  viewport()->setCursor(Qt::IBeamCursor);
}

// While the button is held: the view scrolls by one line (or pixel) per pixel the mouse is beyond the window
// less a line's margin, and the selection follows the mouse.
void TUniEdit::ScrollTimerTick() {
  BeginUpdate();
  // With a viewport 200 pixels wide and lines of 16, inner spans x from 16 to 183: the mouse at
  // 190 takes 7 from OffsetX.
  QRect inner = viewport()->rect().adjusted(LineHeight(), LineHeight(), -LineHeight(), -LineHeight());
  if (mousePos.x() < inner.left())
    SetOffsetX(OffsetX() + (inner.left() - mousePos.x()));
  else if (mousePos.x() > inner.right())
    SetOffsetX(OffsetX() - (mousePos.x() - inner.right()));
  if (mousePos.y() < inner.top())
    SetOffsetY(OffsetY() + (inner.top() - mousePos.y()));
  else if (mousePos.y() > inner.bottom())
    SetOffsetY(OffsetY() - (mousePos.y() - inner.bottom()));
  // Computed after the scrolling, since the same pixel may now lie over other text.
  TEditPoint p = PixelsToColRow(mousePos.x(), mousePos.y());
  if (p != GetCaretXY()) {
    // While a drag hovers here the caret only marks the drop point; moving the block end would
    // change this control's selection.
    if (!draggingIn)
      SetBlockEnd(p);
    SetCaretXY(p);
  }
  EndUpdate();
}

// ---- Drag and drop ----

bool TUniEdit::CopyOrMove(const TUniEdit* source, Qt::KeyboardModifiers modifiers) const {
  // True means copy. Ctrl wins over Shift when both are down; with neither, a drop within one
  // control moves and a drop from another control copies.
  if (modifiers & Qt::ControlModifier)
    return true;
  if (modifiers & Qt::ShiftModifier)
    return false;
  return source != this;
}

// This control's own viewport is tried first. Otherwise the widget found is usually a child such
// as a viewport, so the parents are climbed up to the edit control.
TUniEdit* TUniEdit::DropTargetAt(QPoint globalPos) {
  if (viewport()->rect().contains(viewport()->mapFromGlobal(globalPos)))
    return this;
  for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget())
    if (auto* edit = qobject_cast<TUniEdit*>(w))
      return edit;
  return nullptr;
}

bool TUniEdit::DragOver(TUniEdit* source, QPoint pos, Qt::KeyboardModifiers) {
  dragOverSeen = true;
  if (!draggingIn) {
    draggingIn = true;
    setFocus(Qt::OtherFocusReason);
    scrollTimer.start();  // the caret follows the mouse and the view scrolls near the edges
  }
  mousePos = pos;
  // Text can't be dropped on the selection it comes from.
  return source != this || !IsPointInSelection(PixelsToColRow(pos.x(), pos.y()));
}

void TUniEdit::DragLeave() {
  draggingIn = false;
  scrollTimer.stop();
}

void TUniEdit::EndDrag(QPoint globalPos, Qt::KeyboardModifiers modifiers) {
  TUniEdit* target = dragTarget;
  dragTarget = nullptr;
  if (target) {
    QPoint pos = target->viewport()->mapFromGlobal(globalPos);
    // Asked again with the release point and the modifiers held now. DragLeave then stops the
    // timer before DragDrop changes the text.
    bool accepted = target->DragOver(this, pos, modifiers);
    target->DragLeave();
    if (accepted) {
      target->DragDrop(this, pos, modifiers);
      return;
    }
  }
  DragCanceled();
}

void TUniEdit::DragCanceled() {
  scrollTimer.stop();
  SetCaretXY(mouseDownCaret);
  if (!dragOverSeen)
    SetBlockBegin(mouseDownCaret);
}

void TUniEdit::DragDrop(TUniEdit* source, QPoint pos, Qt::KeyboardModifiers modifiers) {
  if (HasOption(uoReadOnly) || !source)
    return;
  const bool copy = CopyOrMove(source, modifiers);
  SetCaretXY(PixelsToColRow(pos.x(), pos.y()));  // where the caret followed the mouse
  BeginUpdate();
  TEditState before = SaveState(true);
  if (source == this) {
    const std::u16string text = before.Text;
    TEditPoint d = GetCaretXY();
    if (!copy) {
      TEditPoint s = SelStart(), e = SelEnd();
      if (IsPointInSelection(d)) {
        d = s;
      } else if (!PointBefore(d, e) && d != e) {
        // Where the drop point will be once the selection is gone.
        if (d.Y == e.Y)
          d.X = s.X + (d.X - e.X);
        d.Y -= e.Y - s.Y;
      } else if (d == e) {
        d = s;
      }
      SetSelText(u"");
    }
    SetCaretXY(d);
    SetBlockBegin(d);
    InsertText(text);
    // Set again after the insertion, so that the dropped text ends up selected from d to the
    // caret.
    SetBlockBegin(d);
    SetBlockEnd(GetCaretXY());
    if (copy)
      UndoList().AddChangeFromEditor(crDragCopy, text, d, before.BlockBegin, before.BlockEnd);
    else
      UndoList().AddChangeFromEditor(crDragMove, text, mouseDownCaret, before.BlockBegin, before.BlockEnd);
    Change();
  } else {
    const std::u16string text = source->GetSelText();
    // A drop inside this control's selection replaces it; elsewhere the block is first started at
    // the caret, so that the text goes in there. The start is taken before SetSelText changes the
    // selection.
    const bool replacing = IsPointInSelection(GetCaretXY());
    TEditPoint start = replacing ? SelStart() : GetCaretXY();
    if (!replacing)
      SetBlockBegin(GetCaretXY());
    SetSelText(text);
    // The deletion goes into the source's own undo list, so undoing a move between controls takes
    // an undo in each of them.
    if (!copy) {
      TEditState sourceBefore = source->SaveState(true);
      source->SetSelText(u"");
      source->UndoList().AddChangeFromEditor(crDelete, sourceBefore.Text, source->mouseDownCaret,
                                             sourceBefore.BlockBegin, sourceBefore.BlockEnd);
      source->Change();
    }
    TEditPoint end = GetCaretXY();
    SetBlockBegin(start);
    SetBlockEnd(end);
    // A replaced selection is recorded with its text, so that undo gives it back.
    if (replacing)
      UndoList().AddChange(crReplace, before.Text, before.Caret, before.BlockBegin, before.BlockEnd, text, end, start,
                           end);
    else
      UndoList().AddChange(crInsert, u"", before.Caret, before.BlockBegin, before.BlockEnd, text, start, start, end);
    Change();
  }
  EndUpdate();
}

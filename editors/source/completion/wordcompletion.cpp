/*
 * Drives the completion list from two calls per cycle. Offer matches the word at the caret with
 * the list's items and selects, shows or hides; ListPass applies the latched key or a double
 * click. The editor keeps the focus, and its ListOpen flag makes it leave the list's keys alone.
 * ticks_ and lastLength_ hold lookups back.
 */
#include "editors/source/completion/wordcompletion.h"

#include "editors/source/colmemo.h"
#include "pascal/unittools/scantables.h"
#include "platform/codepage.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/engine/engine.h"

#include <utility>

namespace {

enum Keys { KeyEnter = 13, KeyEscape = 27, KeyEnd = 35, KeyHome = 36, KeyUp = 38, KeyDown = 40 };

constexpr int MinimumLength = 3;
constexpr int BelowCaret = 20;
constexpr int BottomMargin = 40;

// "REPEAT" as "Repeat".
QString Capitalised(const QString& word) {
  QString text = word.toLower();
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

void WordCompletion::Attach(TVListBox& list) {
  // The click is only noted here and acted on in the next ListPass. The connection lives as long
  // as the list, so this object must outlive it.
  QObject::connect(&list, &QListWidget::itemDoubleClicked, &list, [this] { doubleClicked_ = true; });
}

void WordCompletion::Hide(TColMemo&, TVListBox& list) {
  list.hide();
  ticks_ = 0;
}

void WordCompletion::Offer(TColMemo& editor, TVListBox& list) {
  ticks_ += Tick100 ? 1 : 0;
  // The count starts again only when the list is hidden or the window shown; once the delay has
  // passed, each call goes on.
  if (ticks_ < variant_.delayTicks) return;
  if (editor.CaretChar() != QChar(u' ')) return;
  // A reserved word just typed in full is complete: an open list goes, so Enter breaks the line.
  if (variant_.codeOnly && (editor.CaretInComment() || editor.CaretInReservedWord() || editor.CaretInAssembler())) {
    if (list.isVisible()) Hide(editor, list);
    return;
  }
  const QString word = editor.WordAtCaret();
  // Only a change of length starts a lookup, so a list closed with Escape stays closed until the
  // word grows or shrinks.
  if (word.isEmpty() || word.size() == lastLength_) return;
  lastLength_ = int(word.size());
  if (word.size() < MinimumLength) return;

  const QString typed = word.toUpper();
  for (int i = 0; i < list.count(); ++i) {
    const QString item = QString::fromStdU16String(list.ItemText(i));
    if (item.left(typed.size()).toUpper() != typed) continue;
    // The first item that begins with the typed text decides; typed in full, it leads to Hide
    // below.
    if (item.size() <= typed.size()) break;  // already complete
    list.SetItemIndex(i);
    if (list.isHidden()) Place(editor, list);
    return;
  }
  Hide(editor, list);
}

void WordCompletion::Place(TColMemo& editor, TVListBox& list) {
  QPoint at = editor.CaretPixelPosition() + QPoint(0, BelowCaret);
  if (variant_.keepAbove) {
    // With the caret point at 300, a list 150 high and a viewport of 400, over is 450 - 360 = 90
    // and the list moves up to 210.
    const int over = at.y() + list.height() - (editor.viewport()->height() - BottomMargin);
    if (over > 0) at.ry() -= over;
  }
  list.move(editor.viewport()->mapTo(list.parentWidget(), at));
  list.raise();
  list.show();
  editor.setFocus();
}

void WordCompletion::ListPass(TColMemo& editor, TVListBox& list, bool shown) {
  if (shown) {
    list.hide();
    // The word last looked at was the text before: the first word typed now is offered.
    ticks_ = lastLength_ = 0;
    if (list.count() != CompletionWords.Count()) {
      list.clear();
      for (const std::string& word : CompletionWords.Names()) list.AddItem(platform::ansiToWide(word));
    }
  }
  // Taken even when the list is hidden, so an old click cannot choose from a list opened later.
  const bool doubleClicked = std::exchange(doubleClicked_, false);
  if (list.isHidden()) {
    editor.ListOpen = false;
    return;
  }
  editor.ListOpen = true;
  // A reference, so that setting it to 0 below consumes the key for later readers too.
  int16_t& key = LatchedInput.keyCode;
  const int selected = list.ItemIndex();
  const bool listKey = key == KeyUp || key == KeyDown || key == KeyHome || key == KeyEnd || key == KeyEnter;
  if (key == KeyEscape) {
    Hide(editor, list);
    editor.setFocus();
  } else if (key == KeyUp) {
    if (selected > 0) list.SetItemIndex(selected - 1);
  } else if (key == KeyDown) {
    if (selected < list.count() - 1) list.SetItemIndex(selected + 1);
  } else if (key == KeyHome) {
    list.SetItemIndex(0);
  } else if (key == KeyEnd) {
    list.SetItemIndex(list.count() - 1);
  }
  if (doubleClicked || key == KeyEnter) {
    Hide(editor, list);
    editor.setFocus();
    // With nothing selected the list closes and the typed word stays.
    if (selected >= 0) editor.ReplaceWordAtCaret(Capitalised(QString::fromStdU16String(list.ItemText(selected))));
  } else if (variant_.closeOnOtherKey && !listKey && key != KeyEscape && key != 0 && key != -1) {
    Hide(editor, list);
    editor.setFocus();
  }
  if (variant_.closeOnOtherKey && listKey) key = 0;
  // Cleared in the same pass, so the editor gets Enter and the arrows back at once.
  if (list.isHidden()) editor.ListOpen = false;
}

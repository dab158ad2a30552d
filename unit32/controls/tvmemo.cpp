/*
 * Presents a plain-text editor as a list of lines. Lines are text blocks, so a paragraph that
 * wraps on screen still counts once. Load takes text, scroll bars, wrapping and border from the
 * record.
 */
#include "unit32/controls/tvmemo.h"

#include <QPainter>
#include <QTextBlock>

#include "platform/codepage.h"
#include "unit32/controls/recordfields.h"
#include "unit32/controls/tvedit.h"

TVMemo::TVMemo(QWidget* parent) : QPlainTextEdit(parent), HmiObject(this) {
  SetKind(KindEdit);
  SetArialFont(this, 10);
  SetFontStyle(0);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TVMemo::Load(const AttributsFig& r) {
  ApplyRecordCommon(*this, r);
  setPlainText(QString::fromStdU16String(platform::ansiToWide(r.text)));
  setHorizontalScrollBarPolicy(r.optionE ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(r.optionF ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Lines wrap unless the memo scrolls sideways.
  setLineWrapMode(r.optionE ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  ApplyControlBorders(this, Flags);
}

// An empty Qt document still has one block, so it is counted as 0 here; "a\nb" gives 2.
int TVMemo::LineCount() const { return document()->isEmpty() ? 0 : document()->blockCount(); }

std::u16string TVMemo::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return document()->findBlockByNumber(index).text().toStdU16String();
}

// The text becomes a new block at the end; in an empty memo it becomes the first line.
void TVMemo::AddLine(const std::u16string& text) { appendPlainText(QString::fromStdU16String(text)); }

void TVMemo::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  if (!RunObject) return;
  // A scrolling widget's contents are painted on its viewport, not on the widget itself.
  QPainter p(viewport());
  PaintRunObject(p);
}

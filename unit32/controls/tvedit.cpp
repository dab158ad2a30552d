/*
 * Loads a single-line edit field from its record and paints a run object over it when there is
 * one. It also holds the border rule that list boxes and memos share.
 */
#include "unit32/controls/tvedit.h"

#include <QPainter>

#include "platform/codepage.h"
#include "unit32/controls/recordfields.h"

TVEdit::TVEdit(QWidget* parent, bool rightAligned) : QLineEdit(parent), HmiObject(this), RightAligned(rightAligned) {
  SetKind(KindEdit);
  SetFontStyle(0);
}

void TVEdit::Load(const AttributsFig& r) {
  Flags = r.flags;
  GroupNumber = r.group;
  SetForeColor(r.foreColor);
  // The record's colours are kept beside the current ones, which can change later.
  DesignForeColor = r.foreColor;
  SetBackColor(r.backColor);
  DesignBackColor = r.backColor;
  SetFontName(r.fontName);
  SetFontHeight(r.fontHeight);
  SetFontStyle(RecordFontStyle(r));
  SetPage(r.page);
  setText(QString::fromStdU16String(platform::ansiToWide(r.text)));
  setEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
  Align = r.align;
  // The record replaces the alignment given to the constructor.
  RightAligned = r.optionE;
  setAlignment(RightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  DesignBounds = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  setGeometry(DesignBounds);
  ApplyControlBorders(this, Flags);
}

void TVEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!RunObject) return;
  QPainter p(this);
  PaintRunObject(p);
}

void ApplyControlBorders(QWidget* control, uint16_t flags) {
  // Flags 0 leave the border the widget already has.
  if (flags == 0) return;
  // Value 2 outweighs value 1: flags 1 give no border, flags 3 a border. A line edit can just
  // switch its frame on or off; for other frames value 4 picks the sunken look over the box.
  bool border = !(flags & 1) || (flags & 2);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setFrame(border);
  else if (auto* frame = qobject_cast<QFrame*>(control))
    frame->setFrameStyle(!border ? QFrame::NoFrame : (flags & 4) ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box);
}

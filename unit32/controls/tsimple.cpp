/*
 * Scrolls a panel of child objects by keeping an inner content widget at least as large as the
 * viewport and large enough for its children. Load takes geometry, colours, scroll bars and frame
 * from a record and then sizes the content. Resizing the panel, or adding or removing a child,
 * sizes it again.
 */
#include "unit32/controls/tsimple.h"

#include <QEvent>
#include <QPainter>

#include "unit32/controls/recordfields.h"

TSimple::TSimple(QWidget* parent) : QScrollArea(parent), HmiObject(this) {
  SetKind(KindWindow);
  QFont f("Arial");
  f.setPointSize(10);
  setFont(f);
  SetFontStyle(0);
  setWidgetResizable(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  // The scroll area owns the content from here on. The content stays unfilled so that the
  // viewport's background, which SetBackColor colours, shows through.
  setWidget(content);
  content->installEventFilter(this);
  viewport()->setAutoFillBackground(true);
}

void TSimple::SetBackColor(uint32_t colour) {
  HmiObject::SetBackColor(colour);
  viewport()->setPalette(palette());
}

void TSimple::Load(const AttributsFig& r) {
  Flags = r.flags;
  GroupNumber = r.group;
  DesignBounds = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  setGeometry(DesignBounds);
  SetForeColor(r.foreColor);
  SetBackColor(r.backColor);
  SetFontName(r.fontName);
  SetFontHeight(r.fontHeight);
  SetFontStyle(RecordFontStyle(r));
  SetPage(r.page);
  Align = r.align;
  setHorizontalScrollBarPolicy(r.optionE ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(r.optionF ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  bool sameColours = BackColor == ForeColor;
  // Without flags the frame stays as it is unless both colours match. Otherwise value 1 drops the
  // border and value 2 forces it: flags 3 give a plain box, flags 6 a sunken panel.
  if (Flags == 0) {
    if (sameColours) setFrameStyle(QFrame::NoFrame);
  } else {
    bool border = !(Flags & 1) && !sameColours;
    if (Flags & 2) border = true;
    setFrameStyle(!border ? QFrame::NoFrame : (Flags & 4) ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box);
  }
  UpdateScrollRange();
}

void TSimple::UpdateScrollRange() {
  QWidget* content = widget();
  QRect used = content->childrenRect();
  // QRect::right() is the last pixel inside, hence the + 1: a child at x 10 with width 50 has
  // right() 59 and needs a content width of 60.
  content->resize(std::max(viewport()->width(), used.right() + 1), std::max(viewport()->height(), used.bottom() + 1));
}

void TSimple::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

bool TSimple::eventFilter(QObject* watched, QEvent* event) {
  // Moving or resizing a child that is already there raises neither event on the content, so such
  // a change needs its own call of UpdateScrollRange.
  if (watched == widget() && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
    UpdateScrollRange();
  return QScrollArea::eventFilter(watched, event);
}

void TSimple::paintEvent(QPaintEvent* event) {
  QScrollArea::paintEvent(event);
  if (!RunObject) return;
  QPainter p(viewport());
  PaintRunObject(p);
}

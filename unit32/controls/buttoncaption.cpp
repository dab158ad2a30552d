/*
 * Measures the caption's first line in the button's font and derives the text position and the
 * focus rectangle from it.
 */
#include "unit32/controls/buttoncaption.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "unit32/engine/colors.h"

void PaintButtonCaption(QPainter& p, QAbstractButton* button, const QString& caption, bool textRight,
                        bool wholeCaption, bool shadowInPlace) {
  qsizetype n = 0;
  while (n < caption.size() && caption[n] != '\r' && caption[n] != '\n' && caption[n] != QChar(0)) ++n;
  // A caption that is empty or begins with a line break draws nothing, not even the focus
  // rectangle, whatever wholeCaption says.
  if (n == 0) return;
  QString first = caption.left(n);
  p.setFont(button->font());
  QFontMetrics m(button->font());
  int cx = m.horizontalAdvance(first), cy = m.height();
  // A button 60 pixels high with a font height of 16 puts the line at y 22.
  int x0 = textRight ? 18 : 0, y0 = (button->height() - cy) / 2;
  QRect r(x0, y0, cx + 4, cy);
  QString shown = wholeCaption ? caption : first;
  int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  QRect area = r;
  if (wholeCaption) {
    // The whole caption gets the rest of the button's width to wrap in, while r keeps the first
    // line's size for the focus rectangle.
    area.setWidth(std::max(r.width(), button->width() - x0));
    area.setHeight(button->height() - y0);
    flags |= Qt::TextDontClip;
  }
  if (button->isEnabled()) {
    p.setPen(button->palette().color(QPalette::WindowText));
    p.drawText(area, flags, shown);
  } else {
    p.setPen(ToQColor(clBtnHighlight));
    p.drawText(area, flags, shown);
    p.setPen(ToQColor(clBtnShadow));
    // Drawn second so that it lies over the highlight, which stays visible one pixel down and
    // right unless shadowInPlace covers it.
    p.drawText(shadowInPlace ? area : area.translated(-1, -1), flags, shown);
  }
  if (button->hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(button);
    focus.rect = r;
    button->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, button);
  }
}

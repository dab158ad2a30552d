/*
 * Holds one shape at a time, a rectangle or a line: a Show call replaces the last one, brings the
 * widget to the front and repaints it, and Clear hides it.
 */
#include "editors/ladder/view/gestureoverlay.h"

#include <QPainter>

GestureOverlay::GestureOverlay(QWidget* parent) : QWidget(parent) {
  // The grid underneath must go on receiving the moves and the release of the gesture being drawn.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void GestureOverlay::ShowRect(const QRect& rect, const QColor& colour) {
  shape_ = Rect;
  rect_ = rect.normalized();
  colour_ = colour;
  show();
  raise();
  update();
}

void GestureOverlay::ShowLine(const QLine& line, const QColor& colour) {
  shape_ = Line;
  line_ = line;
  colour_ = colour;
  show();
  raise();
  update();
}

void GestureOverlay::Clear() {
  shape_ = None;
  hide();
}

void GestureOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(colour_);
  if (shape_ == Rect) p.drawRect(rect_);
  if (shape_ == Line) p.drawLine(line_);
}

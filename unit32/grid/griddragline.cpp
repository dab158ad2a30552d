/*
 * Draws the line shown while a grid row or column is sized or moved.
 */
#include "unit32/grid/griddragline.h"

#include <QPainter>

GridDragLine::GridDragLine(QWidget* parent) : QWidget(parent) {
  // Mouse events pass through to the widget below, so the line does not interrupt the drag.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void GridDragLine::ShowAt(const QRect& place, bool dotted) {
  this->dotted = dotted;
  setGeometry(place);
  show();
  raise();
  // Repaints even when only the dotted setting changed.
  update();
}

void GridDragLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!dotted) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  p.fillRect(rect(), Qt::white);
  for (int x = 0; x < width(); ++x)
    for (int y = 0; y < height(); ++y)
      if ((x + y) % 2 == 0) p.fillRect(x, y, 1, 1, Qt::black);
}

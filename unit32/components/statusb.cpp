/*
 * Stretches the host object over the full width of its parent's bottom edge and paints a size grip
 * in its corner. Both methods do nothing without a current object.
 */
#include "unit32/components/statusb.h"

#include <QPainter>

#include "unit32/engine/alignment.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"

void StatusB::Rebuild() {
  Component::Rebuild();
  if (!CurrentObject) return;
  QWidget* host = CurrentObject->Widget();
  QWidget* parent = host->parentWidget();
  if (!parent) return;
  host->setGeometry(0, parent->height() - host->height(), parent->width(), host->height());
  CurrentObject->Align = AlignBottom;
}

// Lines are drawn without their end point, as the system's line drawing leaves it.
void StatusB::Paint(QPainter& p) {
  if (!CurrentObject) return;
  QWidget* host = CurrentObject->Widget();
  const int x = host->width() - 1, y = host->height() - 1;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  auto diagonal = [&](QColor colour, int k) {
    p.setPen(QPen(colour, 1));
    p.drawLine(x, y - k, x - k + 1, y - 1);
  };
  // Each diagonal covers k pixels at 45 degrees: in a 100 by 20 host, k = 13 runs from (99, 6) to
  // (87, 18). One white and two grey lines make a ridge, and k = 10 and 6 stay undrawn as gaps.
  for (int k : {13, 9, 5}) diagonal(Qt::white, k);
  for (int k : {12, 11, 8, 7, 4, 3}) diagonal(QColor(0x80, 0x80, 0x80), k);
  p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
  // Drawn last, since it covers the right-hand ends of the grey diagonals.
  p.drawLine(x, y, x, y - 12);
  p.drawLine(x, y, x - 12, y);
  p.restore();
}

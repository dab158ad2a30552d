#include "unit32/figures/ftracepoint.h"

#include <QPainter>

void FTracePoint::Draw(QPainter& p) {
  p.setPen(FigurePen());
  p.setBrush(FigureBrush());
  int w = width(), h = height();
  // The toolkit's rectangles exclude their right and bottom edges.
  QRect r(0, 0, w - 1, h - 1);
  switch (Kind) {
    case KindLine:
      if (Direction) p.drawLine(0, 0, w, h);
      else p.drawLine(w, 0, 0, h);
      break;
    case KindRectang:
      p.drawRect(r);
      break;
    case KindRoundRec: {
      int corner = std::min(w / 4, h / 4);
      p.drawRoundedRect(r, corner / 2.0, corner / 2.0);
      break;
    }
    case KindCircle:
    case KindEllipse:
      p.drawEllipse(r);
      break;
    default:
      break;
  }
}

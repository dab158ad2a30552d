#include "unit32/figures/ftracepoint.h"

#include <QPainter>
#include <algorithm>

namespace {

const QColor White(Qt::white);
const QColor Grey(0x80, 0x80, 0x80);

// A line in another colour, with the figure's pen width and style.
void Line(QPainter& p, const QPen& pen, const QColor& colour, int x1, int y1, int x2, int y2) {
  QPen coloured = pen;
  coloured.setColor(colour);
  p.setPen(coloured);
  p.drawLine(x1, y1, x2, y2);
}

}  // namespace

bool FTracePoint::Draw(QPainter& p) {
  const QPen pen = FigurePen();
  p.setPen(pen);
  p.setBrush(FigureBrush());
  int w = width(), h = height();
  // The rectangles of the form's coordinates exclude their right and bottom edges.
  auto box = [](int left, int top, int right, int bottom) { return QRect(left, top, right - left - 1, bottom - top - 1); };
  switch (Kind) {
    case KindLine:
      // A line no thicker than its pen runs through the middle of the figure.
      if (h <= std::max<int>(1, PenWidth)) p.drawLine(0, h / 2, w, h / 2);
      else if (w <= std::max<int>(1, PenWidth)) p.drawLine(w / 2, 0, w / 2, h);
      else if (Direction) p.drawLine(0, 0, w, h);
      else p.drawLine(w, 0, 0, h);
      break;
    case KindRectang:
      p.drawRect(box(0, 0, w, h));
      break;
    case KindRoundRec: {
      int corner = std::min(w / 4, h / 4);
      p.drawRoundedRect(box(0, 0, w, h), corner / 2.0, corner / 2.0);
      break;
    }
    case KindCircle:
    case KindEllipse:
      p.drawEllipse(box(0, 0, w, h));
      break;
    case KindArc:
      // Counter-clockwise: the lower half of a doubled-height ellipse (a bowl), or the upper half (a dome).
      if (Direction) p.drawArc(box(0, -h, w, h), 180 * 16, 180 * 16);
      else p.drawArc(box(0, 0, w, 2 * h), 0, 180 * 16);
      break;
    case KindFrame:
      p.drawRect(box(0, 0, w, h));
      Line(p, pen, White, 0, 0, w, 0);
      Line(p, pen, White, 0, 0, 0, h);
      break;
    case KindShade:
      p.drawRect(box(0, 0, w, h));
      Line(p, pen, White, 0, h - 1, w, h - 1);
      Line(p, pen, White, w - 1, 0, w - 1, h);
      break;
    case KindSupp:
      p.drawRect(box(0, 0, w, h));
      Line(p, pen, White, 1, 1, w - 1, 1);
      Line(p, pen, White, 1, 2, 1, h - 1);
      Line(p, pen, Grey, w - 2, h - 2, w - 2, 1);
      Line(p, pen, Grey, w - 2, h - 2, 1, h - 2);
      Line(p, pen, Grey, 9, 9, w - 9, 9);
      Line(p, pen, Grey, 9, 10, 9, h - 9);
      Line(p, pen, White, w - 9, h - 9, w - 9, 9);
      Line(p, pen, White, w - 9, h - 9, 9, h - 9);
      break;
    case KindBarV:
    case KindBarH: {
      FigureValue = std::clamp(FigureValue, 0.0L, 100.0L);
      if (Kind == KindBarV) {
        int level = int(RoundHalfEven(h * FigureValue / 100));
        if (level == 0) break;
        if (Direction) p.drawRect(box(0, 0, w, level));
        else p.drawRect(box(0, h - level, w, h));
      } else {
        int level = int(RoundHalfEven(w * FigureValue / 100));
        if (level == 0) break;
        if (Direction) p.drawRect(box(0, 0, level, h));
        else p.drawRect(box(w - level, 0, w, h));
      }
      break;
    }
    default:
      break;
  }
  return true;
}

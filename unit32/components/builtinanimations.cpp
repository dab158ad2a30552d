/*
 * Draws the built-in animations with vector shapes instead of loading them from files. For a
 * number from 1 to 8 it renders one cycle of small transparent pictures, passing the drawing code
 * a time that runs from 0 up to just below 1. The scenes are put together from a few shapes and
 * two movements, a magnifier circling over a picture and sheets flying along an arc. Both
 * movements repeat with a period of 1, so the last picture leads back to the first.
 */
#include "unit32/components/builtinanimations.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 60;
constexpr int kFrames = 12;

const QColor kFolder(0xF0, 0xC8, 0x40);
const QColor kPaper(Qt::white);
const QColor kInk(0x40, 0x40, 0x40);
const QColor kBin(0x70, 0x90, 0x70);

// The point is the top left corner of the folder's body; the tab sticks out 4 pixels above it.
void DrawFolder(QPainter& p, QPointF at) {
  p.setPen(kInk);
  p.setBrush(kFolder.darker(115));
  p.drawRect(QRectF(at.x(), at.y() - 4, 10, 4));
  p.setBrush(kFolder);
  p.drawRect(QRectF(at.x(), at.y(), 24, 18));
}

// A sheet of paper with lines of text, `scale` 1 at full size.
void DrawPaper(QPainter& p, QPointF centre, double scale = 1) {
  QRectF sheet(0, 0, 12 * scale, 16 * scale);
  sheet.moveCenter(centre);
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(sheet);
  for (int line = 1; line <= 3; ++line) {
    // Dividing by 4.5 leaves a wider space below the last line: on a sheet 16 high the lines lie
    // about 3.6, 7.1 and 10.7 below the top.
    double y = sheet.top() + sheet.height() * line / 4.5;
    p.drawLine(QPointF(sheet.left() + 2 * scale, y), QPointF(sheet.right() - 2 * scale, y));
  }
}

// The point is the corner of the monitor; the base reaches 3 pixels further to each side and ends
// 31 below it.
void DrawComputer(QPainter& p, QPointF at) {
  p.setPen(kInk);
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(QRectF(at.x(), at.y(), 30, 22));
  p.setBrush(QColor(0x20, 0x40, 0xA0));
  p.drawRect(QRectF(at.x() + 3, at.y() + 3, 24, 16));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(QRectF(at.x() - 3, at.y() + 25, 36, 6));
}

void DrawBin(QPainter& p, QPointF at) {
  p.setPen(kInk);
  p.setBrush(kBin);
  QPolygonF body({at + QPointF(0, 4), at + QPointF(22, 4), at + QPointF(19, 30), at + QPointF(3, 30)});
  p.drawPolygon(body);
  p.drawRect(QRectF(at.x() - 2, at.y(), 26, 4));
  for (int x = 6; x <= 16; x += 5) p.drawLine(at + QPointF(x, 9), at + QPointF(x, 26));
}

void DrawMagnifier(QPainter& p, QPointF centre) {
  // The handle is drawn before the lens, so the lens covers its inner end. The lens is half
  // transparent and lets the picture show through.
  p.setPen(QPen(kInk, 3));
  p.drawLine(centre + QPointF(6, 6), centre + QPointF(13, 13));
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(0xC8, 0xE8, 0xFF, 160));
  p.drawEllipse(centre, 8, 8);
}

// A point on the arc from a to b that rises `lift` pixels at its middle; t from 0 to 1.
QPointF Arc(QPointF a, QPointF b, double t, double lift) {
  // The lift is subtracted because y grows downwards; the sine is 0 at both ends and 1 at t = 0.5,
  // where the whole lift applies.
  return a + (b - a) * t - QPointF(0, lift * std::sin(t * M_PI));
}

// A magnifier sweeping to and fro over a picture.
void Search(QPainter& p, double t, const std::function<void(QPainter&)>& picture) {
  picture(p);
  double swing = std::sin(t * 2 * M_PI);
  // The centre follows an ellipse around (48, 28): (48, 20) at t = 0, (70, 28) at 0.25, (48, 36)
  // at 0.5 and (26, 28) at 0.75.
  DrawMagnifier(p, QPointF(48 + 22 * swing, 28 - 8 * std::cos(t * 2 * M_PI)));
}

// Sheets flying from `from` to `to`, `count` of them spread over the cycle; vanishing sheets fly lower
// and shrink to nothing.
void Fly(QPainter& p, double t, QPointF from, QPointF to, int count, bool vanish) {
  for (int i = 0; i < count; ++i) {
    // Each sheet has its own phase, wrapped to stay below 1: with 3 sheets at t = 0.75 they are at
    // 0.75, 0.08 and 0.42 of the way.
    double s = std::fmod(t + double(i) / count, 1.0);
    DrawPaper(p, Arc(from, to, s, vanish ? 10 : 22), vanish ? 1 - s : 1);
  }
}

void DrawFrame(QPainter& p, int animation, double t) {
  const QPointF left(14, 34), right(58, 34);
  switch (animation) {
    case 1: Search(p, t, [](QPainter& q) { DrawFolder(q, QPointF(36, 28)); }); break;
    case 2: Search(p, t, [](QPainter& q) { DrawPaper(q, QPointF(48, 34), 1.6); }); break;
    case 3: Search(p, t, [](QPainter& q) { DrawComputer(q, QPointF(33, 20)); }); break;
    case 4:
      // The scenery comes first, so the flying sheets pass in front of it.
      DrawFolder(p, left);
      DrawFolder(p, right);
      Fly(p, t, left + QPointF(12, 0), right + QPointF(12, 0), 3, false);
      break;
    case 5:
      DrawPaper(p, left + QPointF(12, 6), 1.4);
      DrawPaper(p, right + QPointF(12, 6), 1.4);
      Fly(p, t, left + QPointF(12, 0), right + QPointF(12, 0), 1, false);
      break;
    case 6:
      DrawFolder(p, left);
      DrawBin(p, right + QPointF(2, -8));
      Fly(p, t, left + QPointF(12, 0), right + QPointF(13, -6), 1, false);
      break;
    case 7:
      DrawBin(p, left + QPointF(0, -8));
      Fly(p, t, left + QPointF(11, -6), QPointF(88, 20), 2, true);
      break;
    case 8:
      DrawFolder(p, left);
      Fly(p, t, left + QPointF(12, 0), QPointF(80, 24), 1, true);
      // The red cross is centred on (80, 24), the point where the sheet vanishes, and is drawn
      // last to lie on top of it.
      p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3));
      p.drawLine(QPointF(74, 18), QPointF(86, 30));
      p.drawLine(QPointF(86, 18), QPointF(74, 30));
      break;
  }
}

}  // namespace

std::vector<QImage> BuiltinAnimationFrames(int commonAvi) {
  std::vector<QImage> frames;
  // Number 0 and numbers above 8 have no scene and give an empty list.
  if (commonAvi < 1 || commonAvi > 8) return frames;
  for (int i = 0; i < kFrames; ++i) {
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    // The time goes from 0 to 11/12; a frame at 1 would repeat the first one and make the loop
    // pause.
    DrawFrame(p, commonAvi, double(i) / kFrames);
    p.end();
    frames.push_back(frame);
  }
  return frames;
}

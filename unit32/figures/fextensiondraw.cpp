// The drawing of the extended figures.
#include <QPainter>
#include <QPainterPath>

#include "unit32/figures/fextension.h"

namespace {

const QColor ExtensionWhite(Qt::white);
const QColor ExtensionGrey(0x80, 0x80, 0x80);

}  // namespace

// False stops paintEvent before the run object and the level fill; a kind that merely has nothing
// to draw returns true so that both still follow.
bool FExtension::Draw(QPainter& p) {
  p.setPen(FigurePen());
  p.setBrush(FigureBrush());
  switch (Kind) {
    case KindPolyLine:
      p.drawPolyline(Points.data(), PointCount);
      break;
    case KindPolyGon:
      p.drawPolygon(Points.data(), PointCount);
      break;
    case KindText:
    case KindValue:
      DrawTextFigure(p);
      break;
    case KindBmp:
      if (Picture.format == FigurePicture::None) return false;
      DrawFigurePicture(p, Picture, rect(), PictureMode, Filled);
      break;
    case KindGroup:
      DrawGroup(p);
      break;
    case KindButton:
      DrawButton(p);
      break;
    case KindTabSet:
      return DrawTabSet(p);
    default:  // NoteBook and XPBUTTON draw nothing of their own
      break;
  }
  return true;
}

void FExtension::DrawTextFigure(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.setFont(font());
  // Replaces the figure's pen, which has the back colour when PenWidth is 0.
  p.setPen(ToQColor(ForeColor));
  const QRect r = rect();
  const bool rightAligned = TextAlignment == 1;
  if (Kind == KindValue) {
    QString text = QString::fromStdU16String(ValueText());
    if (Angle > 0) {
      DrawRotated(p, text, false);
      return;
    }
    int align = rightAligned ? Qt::AlignRight : TextAlignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(r, align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return;
  }
  QString text = QString::fromStdU16String(ShownText);
  if (Angle > 0) {
    DrawRotated(p, text, rightAligned);
  } else if (text.contains('#')) {
    // Each '#' marks a place where the line may break: as a space it lets the word wrap split the
    // text there.
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text.replace('#', ' '));
  } else {
    // Without word wrap only line feeds break the text, and what exceeds the rectangle is still
    // drawn.
    p.drawText(r, (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextDontClip, text);
  }
}

// Text turned counter-clockwise by Angle, started in the corner that keeps it inside the figure.
void FExtension::DrawRotated(QPainter& p, const QString& text, bool rightAligned) {
  QFontMetrics m(font());
  int t = m.height(), w = width(), h = height();
  // For a text 100 long and 20 high, UpdateTextLayout makes the figure 20 by 120 at 90 degrees;
  // starting at (0,100), the text runs up to y 0. At 180 degrees it starts at (100,120 - 100 + 20)
  // only if the figure is that high, in general at the bottom edge, and runs left.
  QPoint start = Angle <= 90 ? QPoint(0, h - t) : Angle <= 180 ? QPoint(w - t, h)
               : Angle <= 270 ? QPoint(w, t) : QPoint(m.horizontalAdvance(QLatin1Char('W')), 0);
  if (rightAligned) start.setX(w);
  p.save();
  p.translate(start);
  // Qt turns clockwise for positive angles, hence the minus.
  p.rotate(-Angle);
  // This drawText takes the baseline, so the ascent brings the top of the text to the start. A
  // right-aligned text begins its own length earlier and ends there.
  p.drawText(QPoint(rightAligned ? -m.horizontalAdvance(text) : 0, m.ascent()), text);
  p.restore();
}

void FExtension::DrawGroup(QPainter& p) {
  int th = 0;
  QRect title;
  QString text = QString::fromStdU16String(ShownText);
  if (!text.isEmpty()) {
    QFontMetrics m(font());
    // Half the text height puts the frame's top line through the middle of the title: a height of
    // 16 gives 8.
    th = m.height() / 2;
    title = QRect(16, 0, m.horizontalAdvance(text), 2 * th);
  }
  QPen pen = FigurePen();
  pen.setColor(ToQColor(BackColor));
  p.setPen(pen);
  p.save();
  if (!title.isNull()) p.setClipRegion(QRegion(rect()) - title);  // the frame does not run behind the title
  p.drawRoundedRect(QRect(th, th, width() - th - 1, height() - th - 1), 4, 4);
  // Lifts the clip, which excludes the very area the title is drawn in next.
  p.restore();
  if (title.isNull()) return;
  p.setFont(font());
  p.setPen(ToQColor(ForeColor));
  p.setBrush(Qt::NoBrush);
  p.drawText(QPoint(16, QFontMetrics(font()).ascent()), text);
}

void FExtension::DrawButton(QPainter& p) {
  int w = width(), h = height();
  // An unfilled button is flat: its face and edges appear only under the mouse.
  if (Filled || Hover) {
    p.setPen(ToQColor(BackColor));
    p.setBrush(ToQColor(BackColor));
    p.drawRect(0, 0, w - 1, h - 1);
    // White above and left with grey below and right looks raised; the pressed look swaps the two.
    if (!PressedLook) {
      p.setPen(ExtensionWhite);
      p.drawLine(0, 0, w - 1, 0);
      p.drawLine(0, 0, 0, h - 1);
      p.setPen(ExtensionGrey);
      p.drawLine(w - 2, h - 2, w - 2, 1);
      p.drawLine(1, h - 2, w - 2, h - 2);
    } else {
      p.setPen(ExtensionGrey);
      p.drawLine(1, 1, w - 1, 1);
      p.drawLine(1, 1, 1, h - 1);
      p.setPen(ExtensionWhite);
      p.drawLine(1, h - 1, w - 1, h - 1);
      p.drawLine(w - 1, h - 1, w - 1, 1);
    }
  }
  // With a run object the caption is left out; paintEvent calls PaintRunObject after this.
  if (ShownText.empty() || RunObject) return;
  p.setFont(font());
  p.setPen(ToQColor(ForeColor));
  p.setBrush(Qt::NoBrush);
  int shift = PressedLook ? 2 : 0;
  p.setClipRect(2, 2, w - 4, h - 4);
  p.drawText(QRect(shift, shift, w, h), Qt::AlignCenter, QString::fromStdU16String(ShownText));
  // The same painter goes on to PaintRunObject, which must not inherit the caption's clip.
  p.setClipping(false);
}

bool FExtension::DrawTabSet(QPainter& p) {
  // Index of the selected tab: page 5 on a strip with Page 3 gives 2.
  int i = FormPageOf(this) - Page;
  if (i > TabCount - 1 || StyleByte == 0) return false;
  int w = TabWidth = CurrentTabWidth(), h = height();
  auto trapezoid = [&](int k) {
    // Tabs are wider at the top and overlap by 8 pixels there: with w 96, tab 1 spans 96 to 200 at
    // the top and 104 to 192 at the bottom.
    const QPoint corners[] = {{k * w, 1}, {k * w + 8, h - 1}, {(k + 1) * w, h - 1}, {(k + 1) * w + 8, 1}};
    p.drawPolygon(corners, 4);
  };
  p.setPen(FigurePen());
  p.setBrush(ExtensionWhite);
  for (int k = 0; k < TabCount; ++k)
    if (k != i) trapezoid(k);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(BackColor));
  // Comes after the other tabs so that its slanted sides cover theirs.
  trapezoid(i);
  p.setBrush(Qt::NoBrush);
  p.setPen(ToQColor(ForeColor));
  // One line along the top that dips around the selected tab, leaving that tab open at the top.
  const QPoint outline[] = {{0, 1}, {i * w, 1}, {i * w + 8, h - 1}, {(i + 1) * w, h - 1}, {(i + 1) * w + 8, 1}, {width() - 1, 1}};
  p.drawPolyline(outline, 6);
  p.setPen(ExtensionGrey);
  p.drawLine(0, 0, i * w, 0);
  const QPoint shadow[] = {{i * w + 8, h - 2}, {(i + 1) * w, h - 2}, {(i + 1) * w + 8, 0}};
  p.drawPolyline(shadow, 3);
  p.setPen(ExtensionWhite);
  p.drawLine(i * w + 1, 1, i * w + 9, h - 1);
  return true;
}

void FExtension::DrawLevel(QImage& drawing) {
  if ((Kind != KindPolyLine && Kind != KindPolyGon) || PointCount == 0) return;
  int ymax = 0;
  for (size_t i = 0; i < PointCount; ++i) ymax = std::max(ymax, Points[i].y());
  // Measured from the lowest point, not the figure's height: ymax 80 at 25 percent gives row 60,
  // with the seed just below at 61.
  int row = ymax - ymax * LevelPercent / 100;
  // The surface is stated, not read at the seed: the back colour, or the cleared pixels of
  // paintEvent's image when unfilled. A seed on any other colour fills nothing.
  QRgb surface = Filled ? ToQColor(BackColor).rgb() : QRgb(0);
  FillToLevel(drawing, QPoint(width() / 2, row + 1), surface, row, LevelPercent, LevelColor);
}

// The drawing of the bitmap button on its host.
#include <QPainter>
#include <QPixmap>

#include "platform/codepage.h"
#include "unit32/components/bmpbut.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/transparentcolour.h"

namespace {

const QColor Grey(0x80, 0x80, 0x80);

// The strip drawn transparent: its bottom-left pixel names the transparent colour.
QPixmap Transparent(const QImage& image, const QImage& strip) {
  if (image.isNull()) return {};
  // The colour comes from the whole strip and not from the image passed in, so the normal and the
  // disabled half lose the same colour.
  const std::optional<QRgb> key = TransparentColourAt(strip, QPoint(0, strip.height() - 1));
  return QPixmap::fromImage(key ? WithTransparentColour(image, *key) : image);
}

// A glyph greyed the way a speed button shows a disabled glyph of a one-glyph strip: its dark pixels
// as a grey relief with a white one below and right of it.
QPixmap Greyed(const QImage& image) {
  const QImage shown = WithoutCornerColour(image);
  QImage shape(shown.size(), QImage::Format_ARGB32);
  shape.fill(Qt::transparent);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (const QRgb pixel = shown.pixel(x, y); qAlpha(pixel) != 0 && qGray(pixel) < 0xC0) shape.setPixel(x, y, 0xFF000000);
  QPixmap out(shown.size());
  out.fill(Qt::transparent);
  QPainter p(&out);
  auto draw = [&](QPoint at, QColor colour) {
    QImage tinted = shape;
    QPainter t(&tinted);
    // SourceIn keeps the alpha of the shape and replaces its colour, so the fill tints just the
    // black pixels and leaves the rest transparent.
    t.setCompositionMode(QPainter::CompositionMode_SourceIn);
    t.fillRect(tinted.rect(), colour);
    t.end();
    p.drawImage(at, tinted);
  };
  // The white copy goes first, so the grey one covers it where they overlap and only a light edge
  // remains at the lower right.
  draw(QPoint(1, 1), Qt::white);
  draw(QPoint(0, 0), Grey);
  return out;
}

void DrawCaption(QPainter& p, QPoint at, const QString& text, bool disabled, QColor colour) {
  QFontMetrics m(p.font());
  // The callers give the top left corner of the text, but drawText expects the baseline, which
  // lies the font's ascent lower.
  at.ry() += m.ascent();
  if (disabled) {
    p.setPen(Qt::white);
    p.drawText(at + QPoint(1, 1), text);
    p.setPen(Grey);
  } else {
    p.setPen(colour);
  }
  p.drawText(at, text);
}

}  // namespace

void BmpBut::Paint(QPainter& p) {
  if (!CurrentObject) return;
  // Font, pen and background mode are changed below; the saved state gives the caller its painter
  // back unchanged.
  p.save();
  p.setFont(CurrentObject->Widget()->font());
  p.setBackgroundMode(Qt::TransparentMode);
  if (BmpButSelfDrawn) PaintSelf(p);
  else PaintLikeSpeedButton(p);
  p.restore();
}

// Glyph and caption centred together, one pixel apart, the glyph on the side GlyphAlignment names.
void BmpBut::PaintLikeSpeedButton(QPainter& p) {
  QWidget* host = CurrentObject->Widget();
  bool disabled = ButtonEnabled == 0;
  QString text = QString::fromStdU16String(platform::ansiToWide(ButtonCaption));
  // A disabled button uses the second glyph of the strip when there is one, else a greyed relief
  // made from the only glyph.
  QPixmap glyph = GlyphCount == 0 ? QPixmap()
                  : disabled      ? (GlyphCount == 2 ? Transparent(DisabledGlyph(), Glyph) : Greyed(Glyph))
                                  : Transparent(NormalGlyph(), Glyph);
  QFontMetrics m(p.font());
  QSize ts = text.isEmpty() ? QSize() : QSize(m.horizontalAdvance(text), m.height());
  QSize gs = glyph.isNull() ? QSize() : glyph.size();
  int spacing = text.isEmpty() || glyph.isNull() ? 0 : 1;
  const int w = host->width(), h = host->height();
  QPoint g, t;
  if (GlyphAlignment == "Top" || GlyphAlignment == "Bottom") {
    int margin = (h - (gs.height() + spacing + ts.height()) + 1) / 2;
    g.setX((w - gs.width() + 1) / 2);
    t.setX((w - ts.width() + 1) / 2);
    bool top = GlyphAlignment == "Top";
    g.setY(top ? margin : margin + ts.height() + spacing);
    t.setY(top ? margin + gs.height() + spacing : margin);
  } else {
    // With a width of 100, a glyph of 16 and a caption of 40 the margin is (100 - 57 + 1) / 2 =
    // 22. The glyph then stands at 22 and the caption at 39; for "Right" the caption stands at 22
    // and the glyph at 63. Any name other than "Top", "Bottom" or "Right" is laid out as "Left".
    int margin = (w - (gs.width() + spacing + ts.width()) + 1) / 2;
    g.setY((h - gs.height() + 1) / 2);
    t.setY((h - ts.height() + 1) / 2);
    bool right = GlyphAlignment == "Right";
    g.setX(right ? margin + ts.width() + spacing : margin);
    t.setX(right ? margin : margin + gs.width() + spacing);
  }
  // Glyph and caption shift together to look pushed in; a disabled button does not move.
  if (!disabled && CurrentObject->PressedLook) {
    g += QPoint(1, 1);
    t += QPoint(1, 1);
  }
  if (!glyph.isNull()) p.drawPixmap(g, glyph);
  if (!text.isEmpty()) DrawCaption(p, t, text, disabled, ToQColor(CurrentObject->ForeColor));
}

// Stavio's own layout: the caption on the side GlyphAlignment names, the space shared out in thirds.
void BmpBut::PaintSelf(QPainter& p) {
  QWidget* host = CurrentObject->Widget();
  bool disabled = ButtonEnabled == 0;
  QString text = QString::fromStdU16String(platform::ansiToWide(ButtonCaption));
  QImage image = disabled ? DisabledGlyph() : NormalGlyph();
  QFontMetrics m(p.font());
  int tw = text.isEmpty() ? 0 : m.horizontalAdvance(text), th = text.isEmpty() ? 0 : m.height();
  int iw = image.width(), ih = image.height();
  const int w = host->width(), h = host->height();
  // The number of equal gaps: before, between and after the two parts, or just before and after a
  // caption without a glyph.
  int k = image.isNull() ? 2 : 3;
  QPoint t, i;
  if (text.isEmpty()) {
    i = QPoint((w - iw) / 2, (h - ih) / 2);
  } else if (GlyphAlignment == "Top" || GlyphAlignment == "Bottom") {
    int e = (h - th - ih) / k;
    t.setX(w / 2 - tw / 2);
    i.setX(w / 2 - iw / 2);
    bool captionTop = GlyphAlignment == "Top";
    t.setY(captionTop ? e : ih + 2 * e);
    i.setY(captionTop ? th + 2 * e : e);
  } else {
    // With a width of 100, a caption of 40 and a glyph of 15 each gap is (100 - 55) / 3 = 15. A
    // caption on the left then starts at 15 and the glyph at 40 + 30 = 70, which leaves 15 after
    // it.
    int d = (w - tw - iw) / k;
    bool captionLeft = GlyphAlignment != "Right";
    t.setX(captionLeft ? d : iw + 2 * d);
    i.setX(captionLeft ? tw + 2 * d : d);
    t.setY(h / 2 - th / 2);
    i.setY(h / 2 - ih / 2);
  }
  if (CurrentObject->PressedLook) {
    t += QPoint(2, 2);
    i += QPoint(2, 2);
  }
  if (!image.isNull()) {
    // A single glyph is copied opaque only while the button is enabled. When disabled the same
    // picture is drawn with its corner colour transparent, not greyed as in the other layout.
    if (!disabled && GlyphCount == 1) p.drawImage(i, image);
    else p.drawPixmap(i, Transparent(image, Glyph));
  }
  if (!text.isEmpty()) DrawCaption(p, t, text, disabled, ToQColor(CurrentObject->ForeColor));
}

/*
 * Makes pixels of one colour transparent on a 32-bit copy, with the colour either given or read
 * from a pixel of the picture.
 */
#include "unit32/engine/transparentcolour.h"

QImage WithTransparentColour(const QImage& picture, QRgb colour) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = colour & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (qAlpha(line[x]) == 0 || (line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

std::optional<QRgb> TransparentColourAt(const QImage& picture, QPoint at) {
  // An empty picture has no bottom-left pixel (its row would be -1), so it ends here and
  // WithoutCornerColour merely converts it.
  if (!picture.valid(at)) return std::nullopt;
  const QRgb pixel = picture.pixel(at);
  if (qAlpha(pixel) == 0) return std::nullopt;
  return pixel & 0xFFFFFF;
}

QImage WithoutCornerColour(const QImage& picture) {
  const std::optional<QRgb> key = TransparentColourAt(picture, QPoint(0, picture.height() - 1));
  return key ? WithTransparentColour(picture, *key) : picture.convertToFormat(QImage::Format_ARGB32);
}

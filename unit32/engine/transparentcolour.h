#pragma once
// Pictures drawn with one colour left out, as bitmaps are drawn transparent. A picture that marks some
// pixels transparent itself (an XPM's "None") keeps them so: the colour left out never brings them back.
#include <QImage>
#include <optional>

// The picture with every pixel of that colour (compared on red, green and blue) made transparent.
QImage WithTransparentColour(const QImage& picture, QRgb colour);
// The transparent colour that a pixel of the picture names: none when that pixel is transparent
// already, for then the picture's background is its own transparency and no colour of it is left out.
std::optional<QRgb> TransparentColourAt(const QImage& picture, QPoint at);
// The picture drawn transparent the bitmap way: its bottom-left pixel names the transparent colour.
QImage WithoutCornerColour(const QImage& picture);

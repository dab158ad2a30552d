/*
 * Decodes uncompressed palette bitmaps by hand into 8-bit indexed images, and falls back to the
 * program's own bitmaps when no file of that name exists. The loaders clear the size and palette
 * first, so a failed load leaves them zero and empty along with a null image. DecodeDib checks the
 * header, then the table and pixel extent, and only then reads pixels.
 */
#include "unit32/components/dibitmap.h"

#include <QFile>
#include <QPainter>
#include <cstdint>

#include "platform/paths.h"
#include "unit32/engine/resources.h"

namespace {

constexpr int FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;

// Least significant byte first: the bytes 28 00 00 00 give 40. The caller must have checked that
// four bytes are there.
uint32_t U32(const QByteArray& b, qsizetype at) {
  auto u = [&](qsizetype i) { return uint32_t(uint8_t(b[at + i])); };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
uint16_t U16(const QByteArray& b, qsizetype at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// The pixels of a bitmap file's contents; a null image for anything the rules refuse.
QImage DecodeDib(const QByteArray& file, int& width, int& height, QList<QRgb>& palette) {
  const qsizetype info = FileHeaderSize;
  if (file.size() < info + qsizetype(InfoHeaderSize) || U32(file, info) != InfoHeaderSize) return {};
  const int32_t w = int32_t(U32(file, info + 4)), h = int32_t(U32(file, info + 8));
  const int bits = U16(file, info + 14);
  const uint32_t compression = U32(file, info + 16), coloursUsed = U32(file, info + 32);
  const int colours = ColorsForDepth(bits);
  if (colours == 0 || compression != 0 || w <= 0 || h <= 0) return {};
  // A file may hold only the colours it uses (biClrUsed); the others are black.
  const int stored = coloursUsed > 0 && coloursUsed < uint32_t(colours) ? int(coloursUsed) : colours;
  const qsizetype table = info + InfoHeaderSize, pixels = table + 4 * qsizetype(stored);
  // Rows are padded to whole 32-bit units: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
  const int64_t stride = (int64_t(w) * bits + 31) / 32 * 4;
  // The first test keeps the remaining size from going negative in the second. The product is
  // computed in 64 bits, where the largest width and height still fit.
  if (pixels > file.size() || stride * h > int64_t(file.size() - pixels)) return {};

  QList<QRgb> colourTable;
  for (int i = 0; i < colours; ++i) {
    const qsizetype at = table + 4 * i;  // blue, green, red, reserved
    colourTable.push_back(i < stored ? qRgb(uint8_t(file[at + 2]), uint8_t(file[at + 1]), uint8_t(file[at])) : qRgb(0, 0, 0));
  }
  QImage image(w, h, QImage::Format_Indexed8);
  if (image.isNull()) return {};
  image.setColorTable(colourTable);
  const int mask = (1 << bits) - 1;
  for (int row = 0; row < h; ++row) {
    // The file stores the bottom row first, so image row 0 comes from the last stored row.
    const uint8_t* source = reinterpret_cast<const uint8_t*>(file.constData() + pixels + stride * (h - 1 - row));
    uint8_t* target = image.scanLine(row);
    for (int x = 0; x < w; ++x) {
      const int64_t bit = int64_t(x) * bits;
      // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 is shifted by 4 and pixel
      // 1 by 0, both from byte 0.
      target[x] = uint8_t(source[bit / 8] >> (8 - bits - bit % 8) & mask);
    }
  }
  width = w;
  height = h;
  palette = DibPalette(colourTable, coloursUsed, bits);
  return image;
}

}  // namespace

int ColorsForDepth(int bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

QList<QRgb> DibPalette(const QList<QRgb>& colourTable, uint32_t coloursUsed, int bits) {
  // The count is capped at the table's size; a declared 2 gives no palette, and 0 at 8 bits means
  // 256.
  const qsizetype n = coloursUsed ? qsizetype(std::min<uint32_t>(coloursUsed, uint32_t(colourTable.size())))
                                  : qsizetype(ColorsForDepth(bits));
  if (n < 3) return {};
  return colourTable.mid(0, n);
}

QImage LoadBitmapImage(const std::string& name, int& width, int& height, QList<QRgb>& palette) {
  width = height = 0;
  palette.clear();
  QFile file(QString::fromStdString(platform::resolvePath(name)));
  // A file that exists but can't be read or decoded gives a null image; the program's bitmap is
  // not tried then.
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodeDib(file.readAll(), width, height, palette);
  }
  return LoadBitmapResource(name, width, height, palette);
}

QImage LoadBitmapResource(const std::string& name, int& width, int& height, QList<QRgb>& palette) {
  width = height = 0;
  palette.clear();
  // Without a folder find_last_of gives npos, and adding 1 wraps to 0, so the whole name is kept.
  // "img\logo.v2.bmp" becomes "logo".
  std::string base = name.substr(name.find_last_of("\\/") + 1);
  base = base.substr(0, base.find('.'));
  QImage image;
  if (auto bytes = ProgramResource("bitmaps", base)) image.loadFromData(*bytes);
  if (image.isNull()) return {};
  width = image.width();
  height = image.height();
  // An image without a colour table has a colour count of 0 and leaves the palette empty.
  if (image.colorCount() >= 3) palette = image.colorTable();
  return image;
}

// Parts of the band that lie outside the source are filled with zero pixels.
QImage CopyBitmapBand(const QImage& source, int width, int height, int x, int y) {
  return source.copy(x, y, width, height);
}

void PrintBitmapStretched(const QImage& bitmap, int x, int y, int width, int height, QPainter& printer) {
  printer.drawImage(QRect(x, y, width, height), bitmap);
}

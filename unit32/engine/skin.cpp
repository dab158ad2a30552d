/*
 * Shapes a form from a bitmap. ApplySkin takes the data from the embedded resources or else the
 * archive, SkinRegion turns it into a window region, and the form then gets picture, mask and
 * fixed size together.
 */
#include "unit32/engine/skin.h"

#include <QBuffer>
#include <QImage>
#include <QRegion>
#include <iterator>

#include "unit32/archive/mergeexe.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/resources.h"

namespace {

// Bits per pixel of a Windows bitmap file; 0 when the data is none.
int BitmapDepth(const QByteArray& bmp) {
  if (bmp.size() < 30 || bmp[0] != 'B' || bmp[1] != 'M') return 0;
  // The depth is a little-endian word at offset 28, so bytes 24 and 0 give 24; the size check
  // above covers both bytes.
  return uint8_t(bmp[28]) | uint8_t(bmp[29]) << 8;
}

// An embedded picture of another format (the programs embed XPM pictures) as a 24-bit bitmap file.
QByteArray AsBitmapFile(const QByteArray& data) {
  if (BitmapDepth(data)) return data;
  QImage image;
  if (!image.loadFromData(data)) return data;
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  // Converted to 24 bits because SkinRegion rejects palette depths.
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  return bmp;
}

std::optional<QByteArray> SkinBitmapData(const std::string& name) {
  if (auto resource = ProgramResource("bitmaps", name)) return AsBitmapFile(*resource);
  std::unique_ptr<std::istream> in = OpenArchivedFile(name + ".Bmp");
  if (!in) return std::nullopt;
  std::string data(std::istreambuf_iterator<char>(*in), {});
  return QByteArray(data.data(), qsizetype(data.size()));
}

}  // namespace

QRegion SkinRegion(const QByteArray& bmp) {
  int depth = BitmapDepth(bmp);
  if (depth != 24 && depth != 32) return {};
  QImage image;
  if (!image.loadFromData(bmp, "BMP")) return {};
  // The alpha byte is masked off, so in a 32-bit bitmap only the colour decides.
  QRgb transparent = image.pixel(0, 0) & 0xFFFFFF;
  QRegion region;
  for (int y = 0; y < image.height(); ++y) {
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && (image.pixel(x, y) & 0xFFFFFF) == transparent) ++x;
      int start = x;
      while (x < image.width() && (image.pixel(x, y) & 0xFFFFFF) != transparent) ++x;
      // One rectangle per run: opaque pixels 3 to 7 of row 0 give start 3 and x 8, so the
      // rectangle begins at (4, 1) and is 5 wide.
      if (x > start) region += QRect(start + 1, y + 1, x - start, 1);
    }
  }
  return region;
}

void ApplySkin(HmiForm* form, const std::string& name) {
  if (name.empty()) {
    form->SkinBitmap = QImage();
    form->clearMask();
    form->SkinName.clear();
    return;
  }
  if (name == form->SkinName) return;
  form->SkinBitmap = QImage();
  form->SetBorderSansCaption(true);
  form->setWindowFlag(Qt::WindowCloseButtonHint, false);
  std::optional<QByteArray> data = SkinBitmapData(name);
  if (!data) {
    // The name is kept although nothing was found, so repeated calls return early without
    // searching again.
    form->SkinName = name;
    return;
  }
  QRegion region = SkinRegion(*data);
  if (region.isEmpty()) return;
  form->SkinBitmap.loadFromData(*data, "BMP");
  form->setMask(region);
  form->setFixedSize(form->SkinBitmap.size());
  form->SkinName = name;
}

// Bitmap files as outside input: the header rules, palettes, truncated and oversized files, the
// program's bitmap when no file exists, bands and stretched printing.
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "unit32/components/dibitmap.h"

namespace {

// Stores the lowest byte first, whatever the byte order of the machine. The array must already
// reach to at + 4.
void Put32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
void Put16(QByteArray& b, int at, uint16_t v) {
  b[at] = char(v);
  b[at + 1] = char(v >> 8);
}

// The case tables below fill this by position, so the order of the fields matters: {8, 3, 2, 40,
// 0, 0, 1} is an 8-bit, 3 x 2 file with one byte dropped.
struct BmpLayout {
  int bits = 8;
  int32_t width = 2, height = 2;
  uint32_t headerSize = 40, coloursUsed = 0, compression = 0;
  int cut = 0;  // bytes dropped from the end
};

// A bottom-up bitmap file; colour i of the table is (i, 2i, 3i); each pixel's index is its x + 1 (its
// row's first pixel on the bottom row is index 1).
QByteArray Bmp(const BmpLayout& s) {
  // Above 8 bits there is no table. A used count below the full number sets its length, so 5 at 8
  // bits gives five entries, and 0 stands for the full 256.
  const int colours = s.bits > 8 ? 0 : s.coloursUsed > 0 && s.coloursUsed < (1u << s.bits) ? int(s.coloursUsed) : 1 << s.bits;
  // Rows are rounded up to 32 bits: nine pixels at 1 bit give (9 + 31) / 32 * 4 = 4 bytes. The
  // 64-bit arithmetic keeps the huge width from overflowing.
  const int64_t stride = (int64_t(s.width) * s.bits + 31) / 32 * 4;
  // At most four rows are written, so the file with the huge height stays small and lacks nearly
  // all its pixels.
  const int64_t rows = std::min<int64_t>(std::abs(s.height), 4);
  QByteArray b(14 + 40 + 4 * colours, '\0');
  b[0] = 'B';
  b[1] = 'M';
  // The array ends with the colour table at this point, so its size is the offset of the pixels.
  Put32(b, 10, uint32_t(b.size()));
  Put32(b, 14, s.headerSize);
  Put32(b, 18, uint32_t(s.width));
  Put32(b, 22, uint32_t(s.height));
  Put16(b, 26, 1);
  Put16(b, 28, uint16_t(s.bits));
  Put32(b, 30, s.compression);
  Put32(b, 46, s.coloursUsed);
  for (int i = 0; i < colours; ++i) {
    b[54 + 4 * i] = char(3 * i);  // blue, green, red
    b[55 + 4 * i] = char(2 * i);
    b[56 + 4 * i] = char(i);
  }
  // Wider rows are left out altogether; the huge width would need gigabytes.
  if (stride <= 64) {
    for (int64_t row = 0; row < rows; ++row) {
      QByteArray line(int(stride), '\0');
      for (int x = 0; x < s.width && s.bits <= 8; ++x) {
        const int index = (x + 1) & ((1 << s.bits) - 1), bit = x * s.bits;
        // The leftmost pixel goes into the highest bits: at 4 bits x = 0 is shifted by 4 and x = 1
        // by 0, so both share one byte.
        line[bit / 8] = char(uint8_t(line[bit / 8]) | index << (8 - s.bits - bit % 8));
      }
      b += line;
    }
  }
  b.chop(s.cut);
  return b;
}

class BitmapTest : public testing::Test {
 protected:
  QImage Load(const BmpLayout& layout, const char* name = "Pic.bmp") {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bmp(layout));
    file.close();
    // Values that no load would give, so the tests can see that LoadBitmapImage sets all three,
    // also when it refuses the file.
    width = height = -1;
    palette = {QRgb(1)};
    return LoadBitmapImage(path.toStdString(), width, height, palette);
  }

  QTemporaryDir folder;
  int width = 0, height = 0;
  QList<QRgb> palette;
};

TEST_F(BitmapTest, DepthsUpToEightLoadWithTheirColourTable) {
  struct Case {
    BmpLayout layout;
    // Differs from the table's length when fewer than three colours are used: the palette is then
    // empty, though the pixels keep their colours.
    qsizetype paletteSize;
  } cases[] = {
      {{1, 9, 3}, 0},          // two colours: no palette
      {{4, 5, 2}, 16},
      {{8, 3, 4}, 256},
      {{8, 3, 2, 40, 5}, 5},   // biClrUsed
      {{4, 1, 2, 40, 2}, 0},   // fewer than three colours used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.bits);
    const QImage image = Load(c.layout);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(width, c.layout.width);
    EXPECT_EQ(height, c.layout.height);
    EXPECT_EQ(palette.size(), c.paletteSize);
    const int mask = (1 << c.layout.bits) - 1;
    for (int x = 0; x < c.layout.width; ++x) {
      // The same index Bmp wrote, wrapped to the depth: at 1 bit the pixels alternate 1, 0, 1. All
      // rows are alike, so the top and bottom rows can be checked against one value.
      const int i = (x + 1) & mask;
      EXPECT_EQ(image.pixel(x, c.layout.height - 1), qRgb(i, 2 * i, 3 * i)) << x;
      EXPECT_EQ(image.pixel(x, 0), qRgb(i, 2 * i, 3 * i)) << x;
    }
  }
}

TEST_F(BitmapTest, FilesTheRulesRefuseGiveNoBitmap) {
  struct Case {
    const char* what;
    BmpLayout layout;
  } cases[] = {
      {"24 bits", {24, 2, 2}},
      {"2 bits", {2, 2, 2}},
      {"header of 12 bytes", {8, 2, 2, 12}},
      {"header of 108 bytes", {8, 2, 2, 108}},
      {"compressed", {8, 2, 2, 40, 0, 1}},
      {"last row cut short", {8, 3, 2, 40, 0, 0, 1}},
      {"colour table cut short", {8, 3, 2, 40, 0, 0, 1000}},
      {"huge width", {8, 0x7FFFFFFF, 1}},
      {"huge height", {1, 8, 0x7FFFFFFF}},
      {"zero width", {8, 0, 2}},
      {"top-down", {8, 2, -2}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Load(c.layout).isNull()) << c.what;
    EXPECT_EQ(width, 0) << c.what;
    EXPECT_EQ(height, 0) << c.what;
    EXPECT_TRUE(palette.isEmpty()) << c.what;
  }
  QFile tiny(folder.filePath("Tiny.bmp"));
  ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
  // Three bytes are not even a whole file header of 14.
  tiny.write("BM\x10");
  tiny.close();
  EXPECT_TRUE(LoadBitmapImage(folder.filePath("Tiny.bmp").toStdString(), width, height, palette).isNull());
}

TEST_F(BitmapTest, WithoutAFileTheProgramsBitmapOfTheBaseNameLoads) {
  // No Logo.bmp was written to the folder, so what loads here comes from the program itself.
  const QImage logo = LoadBitmapImage(folder.filePath("Logo.bmp").toStdString(), width, height, palette);
  ASSERT_FALSE(logo.isNull());
  EXPECT_EQ(QSize(width, height), QSize(4, 2));
  EXPECT_EQ(logo.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(logo.pixel(3, 0), qRgb(255, 255, 255));
  EXPECT_FALSE(LoadBitmapImage("C:\\Pictures\\logo", width, height, palette).isNull()) << "any folder, no extension";
  EXPECT_TRUE(LoadBitmapImage(folder.filePath("Nothing.bmp").toStdString(), width, height, palette).isNull());
  EXPECT_EQ(width, 0);
}

TEST(BitmapDepth, ColoursForEachDepth) {
  for (auto [bits, colours] : {std::pair{1, 2}, {4, 16}, {8, 256}, {0, 0}, {2, 0}, {16, 0}, {24, 0}})
    EXPECT_EQ(ColorsForDepth(bits), colours) << bits;
}

TEST(BitmapBands, ABandIsItsOwnCopyAndPrintingStretchesTheWhole) {
  QImage strip(8, 4, QImage::Format_RGB32);
  strip.fill(Qt::white);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) strip.setPixel(x, y, qRgb(0, 0, 255));
  const QImage band = CopyBitmapBand(strip, 4, 4, 4, 0);
  ASSERT_EQ(band.size(), QSize(4, 4));
  EXPECT_EQ(band.pixel(0, 0), qRgb(0, 0, 255));
  // Repainting the source after the copy would show through if the band still pointed into it.
  strip.fill(Qt::black);
  EXPECT_EQ(band.pixel(3, 3), qRgb(0, 0, 255)) << "the band does not share the strip's pixels";

  QImage page(100, 100, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // The painter lives in its own block because it has to finish before the page's pixels are
    // read.
    QPainter printer(&page);
    PrintBitmapStretched(band, 10, 20, 40, 60, printer);
  }
  EXPECT_EQ(page.pixel(10, 20), qRgb(0, 0, 255));
  // The area starts at (10, 20) and measures 40 x 60, so (49, 79) is its last pixel and (50, 80)
  // the first outside.
  EXPECT_EQ(page.pixel(49, 79), qRgb(0, 0, 255));
  EXPECT_EQ(page.pixel(50, 80), qRgb(255, 255, 255));
}

}  // namespace

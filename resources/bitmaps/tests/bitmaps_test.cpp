// The workbench's pictures as the programs find them by name: each a 16x16 picture that Qt reads; the
// project tree's have a transparent background and no pure white, which the tree takes as transparent.
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

#include "unit32/engine/resources.h"
#include "unit32/engine/transparentcolour.h"

namespace {

QImage Picture(const QString& name) {
  QImage image;
  if (auto bytes = ProgramResource("bitmaps", name.toStdString())) image.loadFromData(*bytes, "XPM");
  return image;
}

QStringList Names(const char* list) { return QString::fromLatin1(list).split(','); }

TEST(Bitmaps, EveryPictureIsA16By16PictureFoundByName) {
  for (const char* list : {MENU_NAMES, TREE_NAMES, TOOLBAR_NAMES})
    for (const QString& name : Names(list)) {
      SCOPED_TRACE(name.toStdString());
      QImage image = Picture(name);
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.size(), QSize(16, 16));
    }
}

TEST(Bitmaps, BothSpellingsOfTheLibraryAreOnePicture) {
  ASSERT_FALSE(Picture("OutProgX").isNull());
  EXPECT_EQ(Picture("OutProgX"), Picture("OutpROGx"));
}

TEST(Bitmaps, TreePicturesKeepTheirPaperWhereWhiteIsTransparent) {
  for (const QString& name : Names(TREE_NAMES)) {
    SCOPED_TRACE(name.toStdString());
    QImage image = Picture(name).convertToFormat(QImage::Format_ARGB32);
    bool transparent = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        QRgb pixel = image.pixel(x, y);
        EXPECT_FALSE(qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) == 0xFFFFFF) << x << "," << y;
        transparent |= qAlpha(pixel) == 0;
      }
    EXPECT_TRUE(transparent);
  }
}

// A bitmap button leaves out the colour of its picture's bottom-left pixel: that pixel is the background,
// transparent or of a colour the drawing never uses, so every drawn pixel stays.
TEST(Bitmaps, ButtonPicturesKeepEveryDrawnPixelOnAButton) {
  for (const QString& name : Names(TOOLBAR_NAMES)) {
    SCOPED_TRACE(name.toStdString());
    const QImage image = Picture(name).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = WithoutCornerColour(image);
    int drawn = 0, lost = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) == 0) continue;
        ++drawn;
        lost += shown.pixel(x, y) != image.pixel(x, y);
      }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(lost, 0);
  }
}

}  // namespace

// The GSD browser's drive drop-down and folder list: owner-drawn items that show their pictures.
#include <QComboBox>

#include "tools/profiset/tests/form/profisetwindow.h"
#include "unit32/controls/owneritems.h"

namespace {

using profiset_test::ProfisetWindow;

// Counts exact matches only: a pixel blended or smoothed by scaling differs from the colour and is
// left out, so the callers test for some or none rather than for a number.
int CountColour(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

TEST_F(ProfisetWindow, TheDriveAndItsFoldersShowTheirPictures) {
  Open();
  auto* drives = qobject_cast<QComboBox*>(Object("Combo1")->Widget());
  ASSERT_TRUE(drives);
  ASSERT_EQ(drives->count(), 1);
  EXPECT_EQ(drives->currentText(), "/") << "the item's text, not its fields";
  // The picture is taken with the list closed, so its pixels come from the box's own face.
  const QImage face = drives->grab().toImage();
  EXPECT_GT(CountColour(face, QColor(0x00, 0xC0, 0x00)), 0) << "the drive's picture in the box's face";
  EXPECT_EQ(CountColour(face, QColor(0x00, 0x00, 0xFF)), 0) << "its blue is transparent";

  auto* folders = qobject_cast<QListWidget*>(Object("ListBox1")->Widget());
  ASSERT_TRUE(folders);
  ASSERT_GT(folders->count(), 2);
  // The role is read on each item, which also covers those scrolled out of view; the grab below
  // shows only the visible ones, but proves that pictures are painted and not merely stored.
  for (int i = 0; i < folders->count(); ++i)
    EXPECT_FALSE(folders->item(i)->data(OwnerPictureRole).value<QImage>().isNull()) << folders->item(i)->text().toStdString();
  const QImage list = folders->grab().toImage();
  EXPECT_GT(CountColour(list, QColor(0xE0, 0xC0, 0x40)), 0) << "folder pictures drawn";
}

}  // namespace

// What a person sees of every figure and control kind: the gallery grabbed offscreen, saved, and
// checked at chosen pixels.
#include <QTest>

#include "gallery.h"
#include "unit32/controls/tvxpbutton.h"
#include "unit32/figures/fextension.h"

namespace {

bool Dark(const QColor& c) { return c.lightness() < 100; }

// The bounding box of the dark pixels inside a rectangle of the image.
QRect Ink(const QImage& image, const QRect& area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Dark(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(GalleryTest, EveryKindDrawsAsItsRecordSays) {
  ASSERT_TRUE(SelectFormObject("Tank"));
  SetObjectValue(150);
  EXPECT_EQ(GetObjectValue(), 100);  // what the bar shows
  ASSERT_TRUE(SelectFormObject("Gauge"));
  SetObjectValue(50);
  ASSERT_TRUE(SelectFormObject("Reading"));
  SetObjectValue(3.14159);
  ASSERT_TRUE(SelectFormObject("ListBox1"));
  AddObjectItem(u"Première");
  AddObjectItem(u"Ωmega ☃");
  ASSERT_TRUE(SelectFormObject("Combo1"));
  AddObjectItem(u"Choix");
  ASSERT_TRUE(SelectFormObject("Switch1"));
  CheckObject();
  QApplication::processEvents();

  QImage shot = gallery->form->Client()->grab().toImage();
  ASSERT_TRUE(shot.save(QString(SCREENSHOT_DIR) + "/gallery.png"));

  EXPECT_EQ(shot.pixelColor(35, 35), QColor(255, 0, 0));     // the filled red rectangle
  EXPECT_EQ(shot.pixelColor(25, 74), QColor(255, 0, 0));     // the vertical bar at 150 shows full:
  EXPECT_EQ(shot.pixelColor(25, 146), QColor(255, 0, 0));    // top and bottom
  EXPECT_EQ(shot.pixelColor(75, 80), QColor(255, 0, 0));     // the horizontal bar at 50: its half,
  const QColor form(0xC0, 0xC0, 0xC0);
  EXPECT_EQ(shot.pixelColor(125, 80), form);                 // not beyond
  // The line with reversed corners runs from the top-right to the bottom-left corner.
  EXPECT_TRUE(Dark(shot.pixelColor(110, 20)));
  EXPECT_TRUE(Dark(shot.pixelColor(80, 50)));
  EXPECT_EQ(shot.pixelColor(80, 20), form);
  EXPECT_EQ(shot.pixelColor(110, 50), form);
  EXPECT_EQ(shot.pixelColor(155, 35), QColor(0, 0, 255));    // the blue rounded rectangle
  EXPECT_EQ(shot.pixelColor(160, 130), QColor(255, 255, 0));  // inside the yellow triangle
  EXPECT_EQ(shot.pixelColor(580, 80), QColor(0, 0, 255));    // the Bmp figure's picture
  // The text at 90 degrees reads upwards: its ink is tall and narrow.
  QWidget* rotated = Widget("Rotated");
  QRect ink = Ink(shot, rotated->geometry());
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.height(), 2 * ink.width());
  EXPECT_GT(ink.height(), 40);
  // Texts, the value and the group's title show ink where they stand.
  EXPECT_FALSE(Ink(shot, Widget("Label")->geometry()).isNull());
  EXPECT_FALSE(Ink(shot, Widget("Reading")->geometry()).isNull());
  EXPECT_FALSE(Ink(shot, QRect(356, 70, 40, 14)).isNull());
  // The tab strip shows on its first page; the text of page 2 does not.
  EXPECT_FALSE(Ink(shot, Widget("Tabs")->geometry()).isNull());
  EXPECT_FALSE(Widget("OnPage2")->isVisible());
  // The XPBUTTON figure became a themed button with the figure's text.
  auto* xp = dynamic_cast<TVXPButton*>(FindFormComponent(gallery->form, "XPButton1"));
  ASSERT_TRUE(xp);
  EXPECT_EQ(xp->text(), "Valider");
  EXPECT_EQ(xp->geometry(), QRect(480, 110, 80, 30));
}

TEST_F(GalleryTest, ClickingATabShowsItsPage) {
  auto* tabs = dynamic_cast<FExtension*>(FindFormComponent(gallery->form, "Tabs"));
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->StyleByte, 3);  // no slot count in the record: one per tab
  int tabWidth = tabs->width() / 3 - 4;
  QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabWidth + tabWidth / 2, 10));
  EXPECT_EQ(GetFormPage(), 2);
  EXPECT_TRUE(Widget("OnPage2")->isVisible());
  QImage shot = gallery->form->Client()->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/gallery_page2.png");
  EXPECT_FALSE(Ink(shot, Widget("OnPage2")->geometry()).isNull());
}

}  // namespace

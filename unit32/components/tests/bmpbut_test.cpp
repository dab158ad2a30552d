// The bitmap button: its glyph strip, its drawing in each state, grouped latching and its stream data.
#include "componentgallery.h"
#include "unit32/components/bmpbut.h"
#include "unit32/figures/fbase.h"

namespace {

using BmpButTest = ComponentGallery;

// Counts exact matches only, so a scaled or blended glyph would lower the number.
int CountColour(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

TEST_F(BmpButTest, AStripWiderThanHighHoldsANormalAndADisabledGlyph) {
  BmpBut* button = Run<BmpBut>("Go");
  Select("Go");
  const struct {
    int width, height, glyphs;
  } cases[] = {{32, 32, 1}, {64, 32, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // SetBmp gets the bare name; the file is found because the fixture made this folder the
    // current one.
    std::string name = "STRIP" + std::to_string(c.width);
    ASSERT_TRUE(GlyphStrip(c.width, c.height).save(folder.filePath(QString::fromStdString(name) + ".Bmp"), "BMP"));
    button->SetBmp(name);
    EXPECT_EQ(button->GlyphCount, c.glyphs);
  }
  button->SetBmp("NOSUCH");
  EXPECT_EQ(button->GlyphCount, 0);

  // Bitmap files of more than 8 bits a pixel give no glyph.
  ASSERT_TRUE(GlyphStrip(64, 32).convertToFormat(QImage::Format_RGB32).save(folder.filePath("DEEP.Bmp"), "BMP"));
  button->SetBmp("DEEP");
  EXPECT_EQ(button->GlyphCount, 0);
}

TEST_F(BmpButTest, DisabledButtonDrawsItsDisabledGlyph) {
  QWidget* host = Widget("Go");
  QImage enabled = host->grab().toImage();
  // GlyphStrip paints its square from 8 to 23 both ways, hence 16 x 16 pixels, drawn unscaled.
  EXPECT_EQ(CountColour(enabled, Qt::blue), 16 * 16);
  EXPECT_EQ(CountColour(enabled, Qt::magenta), 0) << "the strip's bottom-left colour is transparent";

  // Setting the field does not touch the host by itself; the cycles run by Steps carry it over.
  Run<BmpBut>("Go")->ButtonEnabled = 0;
  Steps(2);
  EXPECT_FALSE(host->isEnabled()) << "the host follows at the next cycle";
  QImage disabled = host->grab().toImage();
  EXPECT_EQ(CountColour(disabled, Qt::blue), 0);
  EXPECT_EQ(CountColour(disabled, QColor(0x60, 0x60, 0x60)), 16 * 16);

  Run<BmpBut>("Go")->ButtonEnabled = 1;
  Steps(2);
  EXPECT_TRUE(host->isEnabled());
}

TEST_F(BmpButTest, GlyphSitsLeftOfTheCaptionAndMovesWhenPressed) {
  HmiObject* host = Select("Go");
  // Searches column by column from the left, so the first hit is the top left corner of the blue
  // square, 8 pixels right of and below the glyph's own corner.
  auto glyphLeft = [&] {
    QImage shot = host->Widget()->grab().toImage();
    for (int x = 0; x < shot.width(); ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (shot.pixelColor(x, y) == Qt::blue) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  // Glyph (32), one pixel, caption: centred together in the 100 x 40 button.
  int tw = QFontMetrics(host->Widget()->font()).horizontalAdvance("Go");
  QPoint up = glyphLeft();
  EXPECT_EQ(up.x(), (100 - (32 + 1 + tw) + 1) / 2 + 8);
  EXPECT_EQ(up.y(), (40 - 32 + 1) / 2 + 8);
  SetObjectPressed(true);
  EXPECT_EQ(glyphLeft(), up + QPoint(1, 1));
  SetObjectPressed(false);
  // The caption now comes first, so the glyph moves right by the caption's width and the one pixel
  // between them. The button was released before, or the pressed shift would be added.
  Run<BmpBut>("Go")->GlyphAlignment = "Right";
  EXPECT_EQ(glyphLeft().x(), (100 - (32 + 1 + tw) + 1) / 2 + tw + 1 + 8);
}

TEST_F(BmpButTest, ThreeGroupedButtonsLatchAndPressingOneClearsTheOthers) {
  for (const char* name : {"Opt1", "Opt2", "Opt3"}) {
    EXPECT_TRUE(Object(name)->Latching) << name;
    EXPECT_TRUE(Run<BmpBut>(name)->Grouped) << name;
  }
  EXPECT_FALSE(Run<BmpBut>("Go")->Grouped);
  // A click presses and releases. The latching button stays down after it, and a click on another
  // button of the group lets it up again.
  Click("Opt1");
  EXPECT_TRUE(Object("Opt1")->PressedLook) << "latched after the release";
  Click("Opt3");
  EXPECT_TRUE(Object("Opt3")->PressedLook);
  EXPECT_FALSE(Object("Opt1")->PressedLook);
  EXPECT_FALSE(Object("Opt2")->PressedLook);
  EXPECT_TRUE(dynamic_cast<FBase*>(Object("Opt3"))->Filled) << "the unfilled grouped host fills while pressed";
  EXPECT_FALSE(dynamic_cast<FBase*>(Object("Opt1"))->Filled);
}

TEST_F(BmpButTest, TenCharacterNameStaysInMemoryButTheStreamKeepsEight) {
  BmpBut* button = Run<BmpBut>("Go");
  Select("Go");
  button->SetBmp("ABCDEFGHIJ");
  EXPECT_EQ(button->Bmp(), "ABCDEFGHIJ");
  std::string name, value;
  button->GetProperty(1, name, value);
  EXPECT_EQ(value, "ABCDEFGHIJ");
  FormWriter out;
  button->Save(out);
  const std::vector<uint8_t>& bytes = out.data();
  // 273 bytes in all. The name takes the first nine, a length byte and eight characters, so a
  // longer name does not shift what follows.
  ASSERT_EQ(bytes.size(), 9u + 256 + 7 + 1);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 9), "ABCDEFGH");

  // In memory a name is cut at 50 characters.
  button->SetBmp(std::string(60, 'N'));
  EXPECT_EQ(button->Bmp().size(), 50u);
}

TEST_F(BmpButTest, SelfDrawnButtonPutsTheCaptionOnTheNamedSide) {
  // Switched on before the first grab and off again at the end, so that other tests see the usual
  // drawing.
  BmpButSelfDrawn = true;
  HmiObject* host = Select("Go");
  BmpBut* button = Run<BmpBut>("Go");
  QImage square(20, 20, QImage::Format_RGB32);
  square.fill(Qt::red);
  ASSERT_TRUE(square.convertToFormat(QImage::Format_Indexed8).save(folder.filePath("SQUARE.Bmp"), "BMP"));
  button->SetBmp("SQUARE");
  // Row 20 is the middle of the 40 pixel high button and crosses the image wherever it stands.
  auto redLeft = [&] {
    QImage shot = host->Widget()->grab().toImage();
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, 20) == Qt::red) return x;
    return -1;
  };
  // "Left": caption at d, image at tw + 2d, d = (width - tw - iw) div 3; a square image is copied opaque.
  int tw = QFontMetrics(host->Widget()->font()).horizontalAdvance("Go");
  // The free width is split into three gaps. For a caption of 16 pixels d is 64 / 3 = 21, so the
  // image starts at 16 + 42 = 58 for "Left" and at 21 for "Right".
  int d = (100 - tw - 20) / 3;
  EXPECT_EQ(redLeft(), tw + 2 * d);
  button->GlyphAlignment = "Right";
  EXPECT_EQ(redLeft(), d);
  button->ButtonCaption.clear();
  EXPECT_EQ(redLeft(), (100 - 20) / 2) << "without a caption the image is centred";
  BmpButSelfDrawn = false;
}

}  // namespace

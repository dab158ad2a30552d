// Figures made from records on an offscreen form: numbers, bars, texts, tabs, pictures, rotation, the
// level fill and the buttons' pressed look.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "unit32/engine/tests/harness.h"
#include "unit32/figures/fextension.h"
#include "unit32/figures/ftracepoint.h"
#include "unit32/figures/valuetext.h"

namespace {

// Gives each test a fresh 400 x 300 form with a white client area, so a white pixel in a shot
// means that the figure drew nothing there or drew white. Record describes a figure, Make creates
// and shows it, and Shot grabs what is then visible.
class Figures : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    form = new HmiForm;
    form->resize(400, 300);
    QPalette p = form->Client()->palette();
    p.setColor(QPalette::Window, Qt::white);
    form->Client()->setPalette(p);
    form->show();
  }
  AttributsFig Record(uint8_t kind, QRect bounds) {
    AttributsFig r;
    r.kind = kind;
    r.left = int16_t(bounds.left());
    r.top = int16_t(bounds.top());
    // QRect::right() is left + width - 1, while a record's right edge is exclusive, so it is
    // computed from the width: QRect(10, 10, 200, 40) gives right 210 and bottom 50.
    r.right = int16_t(bounds.left() + bounds.width());
    r.bottom = int16_t(bounds.top() + bounds.height());
    r.penWidth = 1;
    r.fontName = "Liberation Sans";
    r.fontHeight = -13;
    return r;
  }
  // The kind is set before the record is loaded. The client widget is the Qt parent and owns the
  // figure, so tests never delete it.
  template <typename Figure>
  Figure* Make(const AttributsFig& r) {
    auto* f = new Figure(form->Client());
    f->SetKind(r.kind);
    f->Load(r);
    f->show();
    return f;
  }
  // What the figure shows over its parent's background.
  QImage Shot(QWidget* w) { return w->parentWidget()->grab(w->geometry()).toImage(); }

  HmiForm* form = nullptr;
};

TEST(ValueText, FixedNotationRoundsHalvesToEven) {
  const struct {
    long double value;
    int decimals;
    const char* text;
  } cases[] = {{2.6L, 0, "3"},   {-0.5L, 1, "-0.5"}, {2.5L, 0, "2"},       {3.5L, 0, "4"},
               {0.125L, 2, "0.12"}, {0.375L, 2, "0.38"}, {3.14159L, 2, "3.14"}, {-0.4L, 0, "0"},
               {1234567.0L, 1, "1234567.0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << double(c.value);
}

TEST_F(Figures, ValueShowsItsDecimalsAndTakesTheSizeOfItsText) {
  AttributsFig r = Record(KindValue, QRect(10, 10, 200, 40));
  r.style = 1;
  auto* value = Make<FExtension>(r);
  value->SetValue(-0.5L);
  EXPECT_EQ(value->ValueText(), u"-0.5");
  // No decimals from here on, so 2.6 rounds to "3" and the figure shrinks to that single digit,
  // keeping its top-left corner.
  value->StyleByte = 0;
  value->SetValue(2.6L);
  EXPECT_EQ(value->ValueText(), u"3");
  EXPECT_EQ(value->size(), QSize(int(std::ceil(QFontMetricsF(value->font()).horizontalAdvance("3"))),
                                 int(std::ceil(QFontMetricsF(value->font()).height()))));
  EXPECT_EQ(value->pos(), QPoint(10, 10));
}

TEST_F(Figures, BarsClampTheirLevelAndRoundItsHeightHalfToEven) {
  AttributsFig r = Record(KindBarV, QRect(10, 10, 20, 81));
  r.backColor = 0x0000FF;
  r.filled = 1;
  auto* bar = Make<FTracePoint>(r);
  EXPECT_TRUE(bar->Direction);  // corners in normal order: the bar grows downwards
  bar->SetValue(150);
  EXPECT_EQ(bar->FigureValue, 100);
  bar->SetValue(-5);
  EXPECT_EQ(bar->FigureValue, 0);
  // Draw gets level 40, and box() takes one off for the outline, so the bar covers rows 0 to 39:
  // row 38 is fill, row 39 the outline and row 40 background.
  bar->SetValue(50);  // 81 * 50% = 40.5: 40 rows
  QImage shot = Shot(bar);
  EXPECT_EQ(shot.pixelColor(10, 38), QColor(255, 0, 0));
  EXPECT_NE(shot.pixelColor(10, 39), QColor(Qt::white));  // the bar's edge
  EXPECT_EQ(shot.pixelColor(10, 40), QColor(Qt::white));
  // Together with the 40.5 above this tells half-to-even from the other roundings: always up would
  // give 41 there, always down would give 41 here.
  bar->resize(20, 83);  // 41.5: 42 rows
  shot = Shot(bar);
  EXPECT_NE(shot.pixelColor(10, 41), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(10, 42), QColor(Qt::white));

  // The height is still 100, so 25% is 25 rows at the bottom, 75 to 99: row 90 is inside the bar
  // and row 10 far above it.
  r.top = 200, r.bottom = 100;  // reversed: the bar grows upwards
  auto* rising = Make<FTracePoint>(r);
  EXPECT_FALSE(rising->Direction);
  rising->SetValue(25);
  shot = Shot(rising);
  EXPECT_EQ(shot.pixelColor(10, 90), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(Figures, TextsTakeTheSizeOfTheirTextUnlessTheyHoldAHash) {
  auto* text = Make<FExtension>(Record(KindText, QRect(10, 10, 200, 60)));
  text->SetText(u"AB");
  QFontMetricsF m(text->font());
  EXPECT_EQ(text->width(), int(std::ceil(m.horizontalAdvance("AB"))));
  auto* centred = Make<FExtension>(Record(KindText, QRect(10, 100, 200, 60)));
  // With a hash in its text the figure keeps the 200 x 60 of its record instead of shrinking to
  // the text.
  centred->SetText(u"A#B");
  EXPECT_EQ(centred->size(), QSize(200, 60));
  QImage shot = Shot(centred);
  int left = 200, right = 0;  // the ink is centred across the figure
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x)
      if (shot.pixelColor(x, y).lightness() < 100) left = std::min(left, x), right = std::max(right, x);
  EXPECT_NEAR((left + right) / 2.0, 100, 3);

  // Angles wrap at a full turn: 370 - 360 = 10.
  text->SetAngle(370);
  EXPECT_EQ(text->Angle, 10);
  text->SetAngle(90);
  EXPECT_EQ(text->width(), int(std::ceil(m.height())));  // turned upright: as wide as a line is high
  EXPECT_GT(text->height(), text->width());
}

TEST_F(Figures, TabStripDividesItsWidthAndTheLastTabOnABorderWins) {
  AttributsFig r = Record(KindTabSet, QRect(0, 0, 240, 20));
  r.page = 1;
  r.pageCount = 3;
  auto* tabs = Make<FExtension>(r);
  EXPECT_EQ(tabs->StyleByte, 3);
  EXPECT_EQ(form->CurrentPage, 1);  // loading a tab strip shows its first page
  // Each of the three tabs is 240 / 3 - 4 = 76 wide, so the first border is at x = 76 and the tabs
  // end at 228.
  int w = 240 / 3 - 4;
  // x = 76 belongs to both the first and the second tab; page 2 shows that the later one is taken.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(w, 10));  // the border between the first two
  EXPECT_EQ(tabs->TabWidth, w);
  EXPECT_EQ(form->CurrentPage, 2);
  // x = 230 lies past the last tab but still inside the 240 wide strip, so the click arrives and
  // must leave the page alone.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(3 * w + 2, 10));  // beyond the tabs
  EXPECT_EQ(form->CurrentPage, 2);
}

// A placeable metafile 200 x 100 units large (96 to the inch) that fills its right half in blue,
// without an outline, and draws nothing on its left half.
QByteArray HalfBlueMetafile() {
  std::vector<uint16_t> records;
  auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) {
    // A record's length counts 16-bit words and includes its own header, two words of length and
    // one of function: SetWindowOrg with two parameters is 5 words long.
    const uint32_t words = 3 + uint32_t(params.size());
    records.insert(records.end(), {uint16_t(words), uint16_t(words >> 16), function});
    records.insert(records.end(), params);
  };
  record(0x020B, {0, 0});                 // SetWindowOrg
  record(0x020C, {100, 200});             // SetWindowExt: height, width
  // The colour is stored low word first. Objects take the first free slot as they are created, so
  // this brush is 0 and the pen below is 1, the numbers SelectObject uses.
  record(0x02FC, {0, 0x0000, 0x00FF, 0});  // CreateBrushIndirect: solid, COLORREF 0x00FF0000 (blue)
  record(0x012D, {0});                    // SelectObject
  record(0x02FA, {5, 0, 0, 0, 0});        // CreatePenIndirect: PS_NULL
  record(0x012D, {1});
  record(0x041B, {100, 200, 0, 100});     // Rectangle: bottom, right, top, left
  record(0x0000, {});                     // end of file
  // The file size is also in words and includes the standard header's 9, but not the placeable
  // header's 11.
  const uint32_t size = 9 + uint32_t(records.size());
  // The key comes low word first, then a handle, the frame's left, top, right and bottom, the
  // units per inch and two reserved words.
  std::vector<uint16_t> words = {0xCDD7, 0x9AC6, 0, 0, 0, 200, 100, 96, 0, 0};  // placeable header
  // The checksum is the XOR of the ten words before it; with it the header is 22 bytes long, the
  // least that PlaceableFrame accepts.
  uint16_t checksum = 0;
  for (uint16_t w : words) checksum ^= w;
  words.push_back(checksum);
  // Standard header: the 2 is the number of objects, and the 8 is the longest record in words, the
  // pen's 3 + 5.
  words.insert(words.end(), {1, 9, 0x0300, uint16_t(size), uint16_t(size >> 16), 2, 8, 0, 0});
  words.insert(words.end(), records.begin(), records.end());
  QByteArray bytes;
  // Low byte first, whatever the byte order of the machine running the test.
  for (uint16_t w : words) bytes.append(char(w & 0xFF)).append(char(w >> 8));
  return bytes;
}

TEST_F(Figures, AMetafileIsStretchedOverTheFigureAndDrawsNothingWhereItHasNothing) {
  QTemporaryDir dir;
  QString previous = QDir::currentPath();
  // The record holds a bare name, so the lookup depends on the current folder; it is put back at
  // the end for the tests that follow.
  QDir::setCurrent(dir.path());
  // The letter case differs from the ".Wmf" of the candidate table, so the lookup must also match
  // names regardless of case.
  QFile file(dir.filePath("tank.WMF"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(HalfBlueMetafile());
  file.close();
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(dir.filePath("tank.png"), "PNG"));  // after the metafile

  AttributsFig r = Record(KindBmp, QRect(0, 0, 120, 60));
  r.text = "tank";
  auto* picture = Make<FExtension>(r);
  ASSERT_EQ(picture->Picture.format, FigurePicture::Metafile);
  ASSERT_TRUE(picture->Picture.metafile) << "libwmf did not read the metafile";
  EXPECT_EQ(picture->size(), QSize(120, 60));  // a metafile is stretched: the figure keeps its size
  const QImage shot = Shot(picture);
  shot.save(QString(SCREENSHOT_DIR) + "/metafile.png");
  // The blue half starts at 100 of 200 units, x = 60 on a figure 120 wide. The samples stay at
  // least three pixels from that edge and from the border, clear of blended pixels.
  for (QPoint blue : {QPoint(64, 2), QPoint(90, 30), QPoint(117, 57)}) EXPECT_EQ(shot.pixelColor(blue), QColor(Qt::blue)) << blue.x();
  // Hiding the figure and grabbing the same area gives the background to compare with, whatever
  // its colour is.
  picture->hide();
  const QImage behind = Shot(picture);
  for (QPoint clear : {QPoint(2, 2), QPoint(30, 30), QPoint(56, 57)})
    EXPECT_EQ(shot.pixelColor(clear), behind.pixelColor(clear)) << clear.x();
  QDir::setCurrent(previous);
}

TEST_F(Figures, PicturesAreLookedUpInTheirOrderAndDrawnByTheirKind) {
  QTemporaryDir dir;
  QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  QImage green(12, 8, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(red.save(dir.filePath("valve.JPG"), "JPG"));
  ASSERT_TRUE(green.save(dir.filePath("VALVE.png"), "PNG"));

  AttributsFig r = Record(KindBmp, QRect(0, 0, 100, 100));
  // The lookup cuts the name at its first dot, so ".old" plays no part and valve.JPG is found.
  r.text = "d:\\pictures\\valve.old";
  auto* picture = Make<FExtension>(r);
  EXPECT_EQ(picture->SourceText, u"valve.old");  // the folder is dropped
  EXPECT_EQ(picture->Picture.format, FigurePicture::Jpeg);  // .JPG comes before .PNG
  EXPECT_EQ(picture->size(), QSize(30, 20));                 // at natural size, the figure takes it
  // JPEG is lossy, so the colour is tested by ranges and not for equality.
  QColor shown = Shot(picture).pixelColor(15, 10);
  EXPECT_GT(shown.red(), 200);
  EXPECT_LT(shown.green(), 60);

  picture->SetPictureMode(1);  // stretched: the figure keeps its size
  picture->resize(60, 40);
  EXPECT_EQ(Shot(picture).size(), QSize(60, 40));
  // (50, 35) lies outside the 30 x 20 picture, so it can be red only if the picture was stretched.
  EXPECT_GT(Shot(picture).pixelColor(50, 35).red(), 200);

  // The JPEG held is kept only when no candidate exists; here the PNG does, so the new text
  // switches to it.
  QFile::remove(dir.filePath("valve.JPG"));
  picture->SetText(u"valve");
  EXPECT_EQ(picture->Picture.format, FigurePicture::Png);
  EXPECT_EQ(picture->size(), QSize(12, 8));  // a PNG picture is always at natural size

  // An empty file is enough: it exists, so the search ends there, and it gives neither an SVG
  // drawing nor an image.
  QFile(dir.filePath("valve.wmf")).open(QIODevice::WriteOnly);
  picture->SetText(u"valve.x");
  EXPECT_EQ(picture->Picture.format, FigurePicture::Metafile);  // found before the PNG, but unreadable
  EXPECT_TRUE(picture->Picture.image.isNull());

  QImage blue(10, 10, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  blue.setPixel(0, 9, qRgb(255, 255, 255));  // the bottom-left colour is the transparent one
  // A second white pixel away from the corner shows that the colour is taken out across the whole
  // bitmap.
  blue.setPixel(5, 5, qRgb(255, 255, 255));
  ASSERT_TRUE(blue.save(dir.filePath("Dot.BMP"), "BMP"));
  AttributsFig b = Record(KindBmp, QRect(200, 0, 10, 10));
  b.text = "dot.bmp";
  b.filled = 1;
  auto* dot = Make<FExtension>(b);
  // Yellow occurs nowhere in the bitmap, so a yellow pixel can only be the form seen through it.
  QPalette p = form->Client()->palette();
  p.setColor(QPalette::Window, Qt::yellow);
  form->Client()->setPalette(p);
  QImage shot = Shot(dot);
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::yellow));  // transparent
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::blue));

  QDir::setCurrent(previous);
}

TEST_F(Figures, RotatedPolylineTurnsAboutItsCentreAndTheFigureFollows) {
  auto* line = new FExtension(form->Client());
  line->SetKind(KindPolyLine);
  // The record brings no points; the line and its saved bounds are set by hand below, before the
  // first rotation.
  line->Load(Record(KindPolyLine, QRect(50, 50, 0, 0)));
  line->PointCount = 2;
  line->Points[0] = QPoint(0, 0);
  line->Points[1] = QPoint(40, 0);
  line->DesignBounds = QRect(50, 50, 50, 10);
  line->setGeometry(line->DesignBounds);
  line->RotatePoints(90);
  // Equal x and an unchanged length of 40 show a true quarter turn, without distortion from
  // rounding.
  EXPECT_EQ(line->Points[0].x(), line->Points[1].x());  // now vertical
  EXPECT_EQ(std::abs(line->Points[1].y() - line->Points[0].y()), 40);
  EXPECT_GE(line->height(), 50);
  // The angle replaces the earlier one instead of adding to it, so 0 restores the horizontal line.
  line->RotatePoints(0);  // absolute: back to the saved points
  EXPECT_EQ(line->Points[0].y(), line->Points[1].y());
  EXPECT_EQ(line->Points[1].x() - line->Points[0].x(), 40);
}

TEST_F(Figures, LevelFillsTheSurfaceUpToItsPercentage) {
  AttributsFig r = Record(KindRectang, QRect(10, 10, 40, 41));
  auto* box = Make<FTracePoint>(r);
  // Colours hold red in the low byte, so 0xFF0000 is blue. Half of 41 rows is filled from the
  // bottom: row 35 is inside, row 10 above.
  box->SetLevel(50, 0xFF0000);  // blue
  QImage shot = Shot(box);
  EXPECT_EQ(shot.pixelColor(20, 35), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(20, 10), QColor(Qt::white));
  box->SetLevel(100, 0xFF0000);
  EXPECT_EQ(Shot(box).pixelColor(20, 5), QColor(Qt::blue));
  box->SetLevel(0, 0xFF0000);
  EXPECT_EQ(Shot(box).pixelColor(20, 35), QColor(Qt::white));
}

TEST_F(Figures, ButtonsShowPressedWhileHeldUnlessLatching) {
  AttributsFig r = Record(KindButton, QRect(10, 10, 80, 30));
  r.backColor = clBtnFace;
  r.filled = 1;
  auto* button = Make<FExtension>(r);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(button->PressedLook);
  EXPECT_EQ(Shot(button).pixelColor(1, 5), QColor(0x80, 0x80, 0x80));  // the pressed edge
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(button->PressedLook);
  EXPECT_EQ(Shot(button).pixelColor(0, 5), QColor(Qt::white));  // raised again
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  // A move carries no button of its own but reports the left one as still held; x = 200 is beyond
  // the 80 wide button.
  QMouseEvent away(QEvent::MouseMove, QPointF(200, 10), button->mapToGlobal(QPointF(200, 10)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(button, &away);
  EXPECT_FALSE(button->PressedLook);  // leaving cancels it
  // Ends the press begun above, so the latching part starts with no button held.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 10));

  button->SetLatching(true);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(button->PressedLook);  // a latching button toggles on the press
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(button->PressedLook);

  // Unfilled, the button has no frame until the pointer enters; x = 78 is on the right edge of its
  // 80 pixels, where the frame appears and later vanishes.
  button->SetFilled(false);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->Hover);
  EXPECT_EQ(Shot(button).pixelColor(78, 5), QColor(0x80, 0x80, 0x80));  // the frame shows while hovered
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(Shot(button).pixelColor(78, 5), QColor(Qt::white));  // the form's background
}

}  // namespace

// The AVI reader and the animation control playing its video.
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "avitestfile.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/components/avireader.h"
#include "unit32/components/tsanimate.h"

namespace {

// Magenta is not in kPalette, so a pixel that no frame has drawn shows up as '.' in Rows and
// cannot be mistaken for a drawn one.
const QRgb kBackground = qRgb(255, 0, 255);
// The colours have to stay distinct: the search in Rows does not stop at its first match, so of
// two equal colours the later letter would win.
const std::map<char, QRgb> kColours = {{'.', kBackground},        {'R', qRgb(255, 0, 0)}, {'G', qRgb(0, 255, 0)},
                                       {'B', qRgb(0, 0, 255)},    {'Y', qRgb(255, 255, 0)}, {'W', qRgb(255, 255, 255)},
                                       {'K', qRgb(0, 0, 0)}};
// Palette indexes of the colours above.
const std::vector<QRgb> kPalette = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};

// Appends byte by byte, so zero bytes inside the codes are kept, and takes int so that values
// above 127 can be listed without a cast.
QByteArray Codes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b += char(v);
  return b;
}

// Rows from the top, one letter per pixel.
std::vector<std::string> Rows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      // A colour missing from kColours stays '?', which makes the comparison fail instead of
      // passing for a near match.
      char letter = '?';
      for (auto [l, c] : kColours)
        if (c == (image.pixel(x, y) | 0xFF000000)) letter = l;
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

// Frame 0: a run, an absolute run (odd, padded), end of line, a move, end of picture; frame 1 moves to
// the top row and changes two pixels over frame 0.
AviLayout RleLayout() {
  // Size, depth and compression are the AviLayout defaults: 6 x 4, 8 bits, RLE8. RLE rows run
  // upwards, so the first codes draw what Rows returns last.
  AviLayout s;
  s.palette = kPalette;
  // A pair (count, index) is a run. After a zero, 0 ends the line, 1 ends the picture, 2 moves by
  // the next two bytes, and 3 or more is that many literal indexes, padded to an even length: 0,
  // 3, 2, 3, 2, 0 draws green, blue, green and skips the last zero.
  s.frames = {Codes({6, 1, 0, 0,                      // bottom row: six red
                     0, 3, 2, 3, 2, 0, 3, 4, 0, 0,    // green blue green (padded), three yellow
                     0, 2, 2, 0, 2, 3, 0, 0,          // two to the right, two blue
                     0, 1}),                          // the top row stays as it was
              Codes({0, 2, 4, 3, 2, 2, 0, 1})};
  return s;
}

const std::vector<std::string> kRleFrame0 = {"......", "..BB..", "GBGYYY", "RRRRRR"};
// The codes 0, 2, 4, 3 move from the bottom left four to the right and three up, and 2, 2 draws
// two green pixels there; the other rows must survive from frame 0.
const std::vector<std::string> kRleFrame1 = {"....GG", "..BB..", "GBGYYY", "RRRRRR"};

}  // namespace

TEST(AviReader, Rle8FramesDrawOverThePreviousPicture) {
  // Depth 0 puts the frame chunks straight into the movi list, depth 1 wraps each in a 'rec '
  // list; both must read alike.
  for (int depth : {0, 1}) {
    AviLayout layout = RleLayout();
    layout.recordDepth = depth;
    std::optional<AviVideo> video = ReadAvi(MakeAvi(layout));
    ASSERT_TRUE(video) << depth;
    EXPECT_EQ(video->frames.size(), 2u);
    EXPECT_EQ(video->microsPerFrame, 20000u);
    QImage canvas(6, 4, QImage::Format_RGB32);
    // The codes skip pixels and a new QImage is uninitialised, so without the fill the untouched
    // pixels would be undefined.
    canvas.fill(kBackground);
    ASSERT_TRUE(DecodeAviFrame(*video, 0, canvas));
    EXPECT_EQ(Rows(canvas), kRleFrame0);
    ASSERT_TRUE(DecodeAviFrame(*video, 1, canvas));
    EXPECT_EQ(Rows(canvas), kRleFrame1);
  }
}

TEST(AviReader, UncompressedDepthsAndRowOrders) {
  const std::vector<std::string> picture = {"RGB", "YWK"};
  for (int bits : {8, 24, 32}) {
    for (bool topDown : {false, true}) {
      AviLayout layout;
      layout.width = 3;
      // A negative height marks rows stored from the top; a positive one, rows stored from the
      // bottom.
      layout.height = topDown ? -2 : 2;
      layout.bitCount = bits;
      layout.compression = 0;
      std::vector<QRgb> palette = {kColours.at('R'), kColours.at('G'), kColours.at('B'), kColours.at('Y'),
                                   kColours.at('W'), kColours.at('K')};
      if (bits == 8) layout.palette = palette;
      QByteArray frame;
      for (int r = 0; r < 2; ++r) {
        // Bottom-up files store the last row first: for r = 0 this takes picture[1], "YWK".
        const std::string& row = picture[size_t(topDown ? r : 1 - r)];
        QByteArray line;
        for (char letter : row) {
          QRgb c = kColours.at(letter);
          // At 8 bits a pixel is its position in the palette, so 'B' becomes 2. The deeper formats
          // store blue, green, red, and at 32 bits a fourth byte that must not affect the colour.
          if (bits == 8) line += char(std::find(palette.begin(), palette.end(), c) - palette.begin());
          else line += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + (bits == 32 ? "\x7f" : "");
        }
        while (line.size() % 4) line += '\xEE';
        frame += line;
      }
      layout.frames = {frame};
      std::optional<AviVideo> video = ReadAvi(MakeAvi(layout));
      ASSERT_TRUE(video) << bits << " " << topDown;
      QImage canvas(3, 2, QImage::Format_RGB32);
      ASSERT_TRUE(DecodeAviFrame(*video, 0, canvas));
      EXPECT_EQ(Rows(canvas), picture) << bits << " " << topDown;
    }
  }
}

// Sizes that the file cannot back are refused, and so is every cut of a good file.
TEST(AviReader, DamagedFilesAreRefused) {
  QByteArray good = MakeAvi(RleLayout());
  ASSERT_TRUE(ReadAvi(good));
  // Starts with an empty file and ends one byte short, where the sizes in the headers just exceed
  // the data.
  for (qsizetype n = 0; n < good.size(); ++n) EXPECT_FALSE(ReadAvi(good.left(n))) << "cut at " << n;

  // Overwrites four bytes, counted from the first place where the fourcc stands: offset 4 is a
  // chunk's size, offset 8 the start of its body. The fourcc must occur in the file, as the search
  // result is used unchecked.
  auto patched = [](QByteArray avi, const char* fourcc, int offset, uint32_t value) {
    qsizetype at = avi.indexOf(fourcc);
    qToLittleEndian(value, avi.data() + at + offset);
    return avi;
  };
  AviLayout huge = RleLayout();
  // 400 million pixels are claimed by frames of 24 and 8 bytes.
  huge.width = huge.height = 20000;
  AviLayout shortFrame;
  shortFrame.width = 3, shortFrame.height = 2, shortFrame.bitCount = 24, shortFrame.compression = 0;
  shortFrame.frames = {QByteArray(23, 0)};  // two rows of 12 bytes
  AviLayout rle4 = RleLayout();
  rle4.compression = 2;
  AviLayout sixteen = shortFrame;
  sixteen.bitCount = 16;
  // Two rows of six bytes, each padded to eight, make 16, so the length fits and only the depth is
  // left to refuse.
  sixteen.frames = {QByteArray(16, 0)};
  AviLayout emptyFrames = RleLayout();
  emptyFrames.frames = {QByteArray(), QByteArray()};
  AviLayout nested = RleLayout();
  // One level of 'rec ' lists is accepted by the RLE8 test above; two are not.
  nested.recordDepth = 2;

  std::vector<std::pair<const char*, QByteArray>> refused = {
      {"picture larger than its RLE codes can fill", MakeAvi(huge)},
      {"uncompressed frame shorter than the picture", MakeAvi(shortFrame)},
      {"RLE4", MakeAvi(rle4)},
      {"16-bit", MakeAvi(sixteen)},
      {"only empty frames", MakeAvi(emptyFrames)},
      {"bitmap header longer than its chunk", patched(good, "strf", 8, 1000)},
      {"frame chunk longer than its list", patched(good, "00dc", 4, 0x7FFFFFF0)},
      {"negative width", patched(good, "strf", 12, uint32_t(-6))},
      {"no video stream", patched(good, "vids", 0, 0x73647561)},
      {"lists nested too deep", MakeAvi(nested)},
  };
  for (auto& [what, avi] : refused) EXPECT_FALSE(ReadAvi(avi)) << what;
}

TEST(AviReader, PaletteTakesOnlyTheEntriesItsChunkHolds) {
  AviLayout layout = RleLayout();
  layout.palette = {kColours.at('R'), kColours.at('G')};
  // The header claims 4294967295 colours while the chunk holds two. Index 1 is now green, and
  // indexes 2 to 4, which have no entry, draw black.
  layout.colorsUsed = 0xFFFFFFFF;
  std::optional<AviVideo> video = ReadAvi(MakeAvi(layout));
  ASSERT_TRUE(video);
  EXPECT_EQ(video->palette.size(), 2u);
  QImage canvas(6, 4, QImage::Format_RGB32);
  canvas.fill(kBackground);
  ASSERT_TRUE(DecodeAviFrame(*video, 0, canvas));
  EXPECT_EQ(Rows(canvas), (std::vector<std::string>{"......", "..KK..", "KKKKKK", "GGGGGG"}));
}

TEST(AviReader, CutRleCodesFailTheFrame) {
  // An absolute run of five with two indexes, a move without its second byte, and a run without
  // its colour.
  for (QByteArray codes : {Codes({0, 5, 1, 2}), Codes({0, 2, 1}), Codes({3})}) {
    AviLayout layout = RleLayout();
    // The two red pixels come first, so the test can tell a frame drawn up to the damage from one
    // not drawn at all. ReadAvi still accepts the file; the cut shows only on decoding.
    layout.frames = {Codes({2, 1}) + codes};
    std::optional<AviVideo> video = ReadAvi(MakeAvi(layout));
    ASSERT_TRUE(video);
    QImage canvas(6, 4, QImage::Format_RGB32);
    canvas.fill(kBackground);
    EXPECT_FALSE(DecodeAviFrame(*video, 0, canvas)) << codes.toHex().toStdString();
    EXPECT_EQ(Rows(canvas)[3], "RR....");  // what came before the damage is drawn
  }
}

class AnimationControl : public testing::Test {
protected:
  // The control is a widget, and Qt needs an application object before the first widget is made.
  void SetUp() override { App(); }
};

TEST_F(AnimationControl, PlaysTheVideoInALoopOnItsTimer) {
  TSAnimate control(nullptr);
  control.resize(6, 4);  // the frame fills the control
  control.SetColor(kBackground);
  ASSERT_TRUE(control.OpenData(MakeAvi(RleLayout())));
  EXPECT_EQ(control.FrameCount(), 2);
  EXPECT_FALSE(control.IsActive());
  EXPECT_EQ(Rows(control.grab().toImage()), kRleFrame0);

  control.SetActive(true);
  // The wait runs the event loop, which the timer needs. Nothing processes events between its end
  // and the grab, so the frame cannot change in between.
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.CurrentFrame() == 1; }, 20000));
  EXPECT_EQ(Rows(control.grab().toImage()), kRleFrame1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.CurrentFrame() == 0; }, 20000));
  control.SetActive(false);
  EXPECT_EQ(Rows(control.Picture()), kRleFrame0) << "the loop starts again from a clear picture";
}

TEST_F(AnimationControl, DamagedVideoIsRefusedOrStopsWhereItBreaks) {
  TSAnimate control(nullptr);
  control.SetColor(kBackground);
  control.SetCommonAvi(3);
  AviLayout badFirst = RleLayout();
  // An absolute run of nine with a single index. Unlike ReadAvi, OpenData has to refuse a video
  // whose first frame does not decode.
  badFirst.frames[0] = Codes({0, 9, 1});
  EXPECT_FALSE(control.OpenData(MakeAvi(badFirst)));
  EXPECT_FALSE(control.OpenData(MakeAvi(RleLayout()).left(100)));
  EXPECT_FALSE(control.OpenFile("/nonexistent/file.avi"));
  EXPECT_EQ(control.FrameCount(), 12) << "the built-in animation stays";

  AviLayout badSecond = RleLayout();
  badSecond.frames[1] = Codes({0, 9, 1});
  ASSERT_TRUE(control.OpenData(MakeAvi(badSecond)));
  control.SetActive(true);
  // Steps by hand instead of waiting for the timer. The broken frame stops the playing, yet it
  // counts as the current one.
  control.NextFrame();
  EXPECT_FALSE(control.IsActive());
  EXPECT_EQ(control.CurrentFrame(), 1);
}

// Pages of program text: where a page ends, and the marked lines' font.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "unit32/projectui/drawtextpage.h"

namespace {

QImage Blank() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QFont PageFont() {
  QFont font("Courier New");
  font.setPixelSize(11);
  return font;
}

// Draws with DrawTextPage; its result in `next`.
QImage Page(const QString& text, int first, const QString& marker, int bottom, int* next = nullptr) {
  QImage image = Blank();
  QPainter p(&image);
  p.setFont(PageFont());
  int n = DrawTextPage(p, text, first, marker, bottom, 10, 20);
  if (next) *next = n;
  return image;
}

TEST(DrawTextPage, ReturnsTheFirstLineThatDidNotFit) {
  const int h = QFontMetrics(PageFont()).height();
  QString text = "L0\nL1\r\nL2\nL3\nL4\nL5";
  int next = 0;
  Page(text, 0, "", 100 * h, &next);
  EXPECT_EQ(next, -1);
  Page(text, 0, "", 5 * h, &next);  // room for three lines: 5 - 2
  EXPECT_EQ(next, 3);
  Page(text, 3, "", 5 * h, &next);  // the last three lines end the text
  EXPECT_EQ(next, -1);
  Page(text, 9, "", 5 * h, &next);
  EXPECT_EQ(next, -1);
}

TEST(DrawTextPage, MarkedLinesAreBoldAndUnderlined) {
  const QFont regular = PageFont();
  QFont marked = regular;
  marked.setBold(true);
  marked.setUnderline(true);
  const QFontMetrics m(regular);
  QImage expected = Blank();
  {
    QPainter p(&expected);
    p.setFont(marked);
    p.drawText(QPoint(20, 10 + m.height() + QFontMetrics(marked).ascent()), "PROG1:");
    p.setFont(regular);
    p.drawText(QPoint(20, 10 + m.height() + QFontMetrics(marked).height() + m.ascent()), "Count:=1;");
  }
  EXPECT_EQ(Page("PROG1:\nCount:=1;", 0, "PROG", 1000), expected);
  EXPECT_NE(Page("PROG1:\nCount:=1;", 0, "", 1000), expected);
  EXPECT_NE(Page("PROG1:\nCount:=1;", 0, "prog", 1000), expected);  // the marker's case counts
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Source preview and printing: pages, the first line drawn, keyword and comment colours, and the
// PDF written where no printer exists.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>

#include "editors/source/sourceprint.h"
#include "editors/source/tests/sourcetesting.h"
#include "unit32/projectui/printpages.h"

namespace {

const PageMetrics kA4{4961, 7016, 210, 297, 600, 1 << 24};

class SourcePrintTest : public SourceEditorTest {
 protected:
  QStringList Images() { return QDir(project.filePath("Prints")).entryList({"*.jpg"}, QDir::Files, QDir::Name); }
};

TEST_F(SourcePrintTest, PrintLinesColoursKeywordsAndComments) {
  SetLines({"Begin { c } End", "If BeginX Then", "x := 1; Begin;"});
  QImage page(800, 200, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter canvas(&page);
  QFont font("Courier New");
  font.setPixelSize(20);
  canvas.setFont(font);
  EXPECT_EQ(PrintLines(canvas, *editor, 0, 1000, 0, 10), -1);
  const QFontMetrics m(font);
  const int w = m.horizontalAdvance('A'), h = m.height();
  // Columns from..to of a line; text starts one line down.
  auto cells = [&](int line, int from, int to) { return QRect(10 + from * w, (line + 1) * h, (to - from) * w, h); };
  struct Case {
    int line, from, to;
    Ink ink;
  } cases[] = {
      {0, 0, 5, Ink::Navy}, {0, 6, 11, Ink::Navy}, {0, 12, 15, Ink::Navy},
      {1, 0, 2, Ink::Blue}, {1, 3, 9, Ink::Black}, {1, 10, 14, Ink::Blue},
      {2, 0, 7, Ink::Black}, {2, 8, 13, Ink::Navy},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InkIn(page, cells(c.line, c.from, c.to)), c.ink) << c.line << ":" << c.from;

  // A page ends two lines above its bottom.
  EXPECT_EQ(PrintLines(canvas, *editor, 0, 4 * h, 0, 10), 2);
  EXPECT_EQ(PrintLines(canvas, *editor, 2, 4 * h, 0, 10), -1);
}

TEST_F(SourcePrintTest, PreviewWritesOneImagePerPage) {
  QDir().mkpath(project.filePath("Prints"));
  QFile old(project.filePath("Prints/APLad1.jpg"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  SetLines({"Begin { first line } End", "x := 1;"});
  editor->SourceName = "Prog1.pas";
  ASSERT_TRUE(PreviewSource(*editor, 4, project.filePath("Prints"), kA4));
  EXPECT_EQ(Images(), QStringList{"Source1.jpg"});

  // Line 1 is drawn at the top of the text area, below the title block when it is at the top.
  const PrintArea area = PreviewArea(kA4, 4);
  QImage image(project.filePath("Prints/Source1.jpg"));
  ASSERT_FALSE(image.isNull());
  QFont font("Courier New");
  font.setPixelSize(21);  // 10 points at 600 dpi, drawn at 1/4
  const int lineHeight = QFontMetrics(font).height();
  const QRect firstLine(area.OriginX, area.OriginY + lineHeight, area.Width / 2, lineHeight);
  EXPECT_EQ(InkIn(image, firstLine), Ink::Navy);
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("Apercu.jpg")));

  for (int i = 0; i < 120; ++i) editor->AddLine(QString("line %1;").arg(i));
  ASSERT_TRUE(PreviewSource(*editor, 4, project.filePath("Prints"), kA4));
  EXPECT_EQ(Images(), (QStringList{"Source1.jpg", "Source2.jpg"}));

  // Another folder: its images go, its pages come, the Prints folder stays as it was.
  const QString other = project.filePath("Other");
  QDir().mkpath(other);
  QFile stale(other + "/Old.jpg");
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  SetLines({"x := 1;"});
  ASSERT_TRUE(PreviewSource(*editor, 4, other, kA4));
  EXPECT_EQ(QDir(other).entryList({"*.jpg"}, QDir::Files, QDir::Name), QStringList{"Source1.jpg"});
  EXPECT_EQ(Images(), (QStringList{"Source1.jpg", "Source2.jpg"}));
}

TEST_F(SourcePrintTest, WithoutAPrinterThePrintIsAPdfInPrints) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
  SetLines({"unit Prog1;", "end."});
  editor->SourceName = "Prog1.pas";
  ASSERT_TRUE(PrintSource(*editor));
  QFile pdf(project.filePath("Prints/Kalvero - Prog1.pas.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_TRUE(PromptLog().back().text.contains(pdf.fileName()));
}

}  // namespace

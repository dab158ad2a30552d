// The print layer: commands painted on 600 dpi image pages, and a real job written as a PDF.
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QRegularExpression>

#include "tools/shared/tests/printkit.h"

namespace {

// Queues texts, fonts, rules and page breaks through the print calls, then checks either the
// queued commands or what they leave on paper. ImagePages::Print takes the commands, empties the
// queue and paints them on 600 dpi images, where Ink finds the dark pixels to compare with the
// measured text sizes. The queue is shared by all these calls, so a test that looks at the
// commands must do so before printing. The last tests run PrintQueue itself, which writes PDF
// files here, and check the measuring functions.
int LineHeight() { return TextHeightFor("A", "Arial", 10); }

TEST_F(PrintTest, TextsWithoutLineFeedShareTheLineThatAnEmptyLineEnds) {
  PrintText("A");
  PrintText("B");
  PrintLine("");
  PrintLine("C");
  ImagePages pages;
  pages.Print();
  const int h = LineHeight(), widthA = TextWidthFor("A", "Arial", 10);
  // Line n covers the rows from n * h up to (n + 1) * h, so each band holds the ink of one printed
  // line.
  const QRect first = pages.Ink(0, 0, h), second = pages.Ink(0, h, 2 * h);
  EXPECT_LT(first.left(), widthA);
  EXPECT_GT(first.right(), widthA) << "B follows A on the first line";
  EXPECT_LE(first.right(), TextWidthFor("AB", "Arial", 10));
  EXPECT_FALSE(second.isEmpty()) << "C on the second line";
  EXPECT_LT(second.right(), widthA + 10);
  EXPECT_TRUE(pages.Ink(0, 2 * h).isEmpty());
}

TEST_F(PrintTest, AnOriginPlacesTheTextsThatFollowAndStaysForTheNextJob) {
  SetOrigin(150);
  PrintLine("X");
  ImagePages pages;
  pages.Print();
  // Two pixels of tolerance, as a letter's ink need not begin exactly where its text is placed.
  EXPECT_NEAR(pages.Ink(0).left(), 150, 2);

  PrintLine("X");  // a new job: the origin is still 150
  ImagePages next;
  next.Print();
  EXPECT_NEAR(next.Ink(0).left(), 150, 2);
}

TEST_F(PrintTest, StylesAddUpAndOneOrTwoClearThem) {
  struct Case {
    std::vector<int> codes;
    bool bold, italic, underline, strikeOut;
  } cases[] = {
      {{3, 4}, true, true, false, false},
      {{3, 4, 1}, false, false, false, false},
      {{5, 6}, false, false, true, true},
      {{3, 5, 2}, false, false, false, false},
      {{4, 7}, false, true, false, false},
  };
  for (const Case& c : cases) {
    // Codes 3 and 4 add up to bold italic, and a following 1 clears both; 7 leaves the italic of 4
    // as it is. No text is needed, since the painter's font at the end of the job is what gets
    // checked.
    for (int code : c.codes) PrintFontStyle(code);
    ImagePages pages;
    pages.Print();
    SCOPED_TRACE(testing::PrintToString(c.codes));
    EXPECT_EQ(pages.font.bold(), c.bold);
    EXPECT_EQ(pages.font.italic(), c.italic);
    EXPECT_EQ(pages.font.underline(), c.underline);
    EXPECT_EQ(pages.font.strikeOut(), c.strikeOut);
  }
}

TEST_F(PrintTest, SizeAndNameChangeTheFontAndTheLineHeight) {
  PrintFontSize(20);
  PrintFontName("Courier New");
  PrintLine("M");
  PrintLine("M");
  ASSERT_EQ(QueuedPrintCommands()[0].Value, -20) << "sizes are queued negative";
  ImagePages pages;
  pages.Print();
  EXPECT_EQ(pages.font.pointSize(), 20);
  EXPECT_EQ(pages.font.family(), "Courier New");
  // Measured at 20 points: with the size ignored, two 10-point lines would take up about the first
  // h rows and leave the next band empty.
  const int h = TextHeightFor("A", "Courier New", 20);
  EXPECT_FALSE(pages.Ink(0, h, 2 * h).isEmpty()) << "the second line one 20-point line down";
}

TEST_F(PrintTest, RulesUseTheirPenAndNewPagesStartAtTheTop) {
  PrintLine("first");
  PrintRule(100, 400, 600, 0, 400);
  NewPage();
  PrintLine("Y");
  ASSERT_EQ(QueuedPrintCommands()[1].PenWidth, 1) << "pen width 0 becomes 1";
  ImagePages pages;
  pages.Print();
  ASSERT_EQ(pages.Pages.size(), 2u);
  // Starting at row 300 leaves out the text "first" at the top. The box includes both end points,
  // so its height of one row also shows the pen width.
  EXPECT_EQ(pages.Ink(0, 300), QRect(QPoint(100, 400), QPoint(600, 400)));
  const QRect top = pages.Ink(1);
  EXPECT_LT(top.top(), LineHeight());
  EXPECT_LT(top.bottom(), LineHeight());
}

TEST_F(PrintTest, AnEmptyQueueStartsNoJob) {
  EXPECT_TRUE(PrintQueue("Tesker.Cfg"));
  EXPECT_TRUE(PromptLog().empty());
  // A Prints folder may exist, as long as it is empty.
  EXPECT_FALSE(QDir(project.filePath("Prints")).exists() && !QDir(project.filePath("Prints")).isEmpty());
}

// Without a printer each print-out is a PDF in Prints named after its program and its document, and the
// box that follows says where: a print never replaces another program's print-out, nor another
// document's.
TEST_F(PrintTest, WithoutAPrinterEachPrintOutIsAPdfNamedAfterItsProgramAndDocumentAndTold) {
  const char* const saved = PrintingProgram;
  const struct {
    const char* program;
    const char* document;
    int pages;
  } prints[] = {{"Serlink", "Serlink.Cfg", 2}, {"Tesker", "Tesker.Cfg", 1}, {"Serlink", "MVarglob.pas", 3}};
  for (const auto& p : prints) {
    PrintingProgram = p.program;
    for (int page = 1; page <= p.pages; ++page) {
      // Breaks go between pages only: three pages take two NewPage calls.
      if (page > 1) NewPage();
      PrintLine(QString("page %1").arg(page));
    }
    ClearPromptLog();
    ASSERT_TRUE(PrintQueue(p.document));
    EXPECT_TRUE(QueuedPrintCommands().empty());
    ASSERT_EQ(PromptLog().size(), 1u);
    EXPECT_TRUE(PromptLog()[0].text.contains(project.filePath(QString("Prints/%1 - %2.pdf").arg(p.program, p.document))))
        << PromptLog()[0].text.toStdString();
  }
  PrintingProgram = saved;
  // Read back only after all three prints, so that a later one replacing an earlier file would
  // show as a wrong page count. Serlink prints two documents and must keep both.
  for (const auto& p : prints) {
    QFile file(project.filePath(QString("Prints/%1 - %2.pdf").arg(p.program, p.document)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after /Page must not be an s, which keeps the PDF's /Pages tree nodes out of
    // the count.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")), p.pages)
        << "each print-out as it was printed: " << file.fileName().toStdString();
  }
  EXPECT_EQ(QDir(project.filePath("Prints")).entryList(QDir::Files).size(), 3);
}

TEST_F(PrintTest, MeasuresOnA600DpiPage) {
  const int a4 = QPageSize(QPageSize::A4).sizePixels(600).height();
  EXPECT_EQ(PrintPageHeight(), a4) << "A4 at 600 dpi without a printer";
  const int h = TextHeightFor("A", "Arial", 10);
  // A point is 1/72 inch, so 10 points make 10 * 600 / 72 = 83 pixels; the font's own line spacing
  // may differ from that by up to 20.
  EXPECT_NEAR(h, 10 * 600 / 72, 20);
  EXPECT_EQ(LinesPerPage("Arial", 10), a4 / h);
  EXPECT_EQ(TextHeightFor("A", "Arial", -10), h) << "the size's sign does not count";
  EXPECT_GT(LinesPerPage("Arial", 0), 0) << "no size measures as the smallest";
  // 1000 points are about 8333 pixels, more than the height of an A4 page at 600 dpi, so the
  // whole-number division gives 0.
  EXPECT_EQ(LinesPerPage("Arial", 1000), 0) << "not one line fits";
  EXPECT_GT(TextWidthFor("WW", "Arial", 10), TextWidthFor("W", "Arial", 10));
}

}  // namespace

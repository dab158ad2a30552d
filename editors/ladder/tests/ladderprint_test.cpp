// Ladder preview and printing: pages of whole segments, the program code pages, the page numbers of a
// print started from a previewed page, and the grid given back at zoom level 2 with its undo history.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <vector>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/print/ladderprint.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"
#include "unit32/figures/fbase.h"
#include "unit32/projectui/pagecounter.h"
#include "unit32/projectui/printpages.h"
#include "unit32/projectui/tests/pagerecorder.h"
#include "unit32/prompt/prompt.h"

namespace {

namespace fs = std::filesystem;

// The cells drawn, in order; each cell is filled red.
std::vector<int> painted;
// Drawing callback handed to the preview and the print. It records the order of the cells, and the
// solid red lets the tests find drawn areas by looking at single pixels.
void FillCell(QPainter& p, const TCadreLad&, int index, QRect rect) {
  painted.push_back(index);
  p.fillRect(rect, Qt::red);
}

// The limits are loose because the pages are JPEG files, whose compression shifts colours
// slightly.
bool IsRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }

// Segments of the given numbers of rows under their header rows.
void Build(TCadreLad& g, std::initializer_list<int> segments) {
  // Every segment takes one row more than its number, for the header: {2, 2, 5} gives headers at
  // rows 0, 3 and 6 and 12 rows in all.
  g.ClearGrid();
  for (int rows : segments) {
    g.AddRow(false, false);
    g.CellAt(g.RowCount - 1, 0)->Kind = lk::SegmentStart;
    for (int r = 0; r < rows; ++r) g.AddRow(false, false);
  }
  g.SetCurrent(g.Cells.front().get());
  g.Relayout();
}

// Takes a segment counted from 0 and returns the index of its header's first cell in Cells, the
// unit that PageStarts and PageCellCount use. For {2, 2, 5}, segment 1 starts at row 3, so with 12
// columns the result is 36. The counter advances on header rows only; -1 means there is no such
// segment.
int HeaderCell(const TCadreLad& g, int segment) {
  for (int r = 0, n = 0; r < g.RowCount; ++r)
    if (g.CellAt(r, 0)->Kind == lk::SegmentStart && n++ == segment) return r * g.ColumnCount;
  return -1;
}

class LadderPrintTest : public ::testing::Test {
 protected:
  // The project folder, the prompt log, the painted list and the title block's position are
  // globals shared by all tests, so each test starts by resetting them.
  void SetUp() override {
    ASSERT_TRUE(project.isValid() && work.isValid());
    ProjectFolder = project.path().toStdString();
    previous = QDir::currentPath();
    QDir::setCurrent(work.path());  // Apercu.jpg goes to the current folder
    ClearPromptLog();
    painted.clear();
    CartoucheAtTop = false;
    grid.FileName = ProjectFolder + "/Conveyor.Lad";
  }
  // The working folder has to be left before the fixture's temporary folders are deleted along
  // with it.
  void TearDown() override { QDir::setCurrent(previous); }

  QString Prints(const QString& name) const { return project.filePath("Prints/" + name); }

  QTemporaryDir project, work;
  QString previous;
  TCadreLad grid;
};

TEST_F(LadderPrintTest, APageHoldsWholeSegmentsThatFit) {
  struct Case {
    std::initializer_list<int> segments;
    int height, firstSegment, rows;
  } cases[] = {
      {{2, 2, 5}, 500, 0, 12},  // 3 + 3 + 6 rows of 40 = 480
      {{2, 2, 5}, 479, 0, 6},   // the third segment no longer fits
      {{2, 2, 5}, 500, 1, 9},
      {{20, 2}, 500, 0, 21},    // taller than the page: alone
      {{20, 2}, 500, 1, 3},
  };
  for (const Case& c : cases) {
    Build(grid, c.segments);
    // Overwritten after Build so that the sums come out in round numbers whatever the font: a
    // segment of 2 rows is 3 * 40 = 120 high.
    for (auto& cell : grid.Cells) cell->Height = 40;
    // The result counts cells, not rows: 12 rows of 12 columns are 144. A first segment that does
    // not fit is returned whole, so a page is never empty while cells remain.
    EXPECT_EQ(PageCellCount(grid, c.height, HeaderCell(grid, c.firstSegment)), c.rows * grid.ColumnCount)
        << "height " << c.height << " from segment " << c.firstSegment;
  }
  // Starting past the last cell gives 0.
  EXPECT_EQ(PageCellCount(grid, 500, static_cast<int>(grid.Cells.size())), 0);
}

TEST_F(LadderPrintTest, PreviewWritesJpegPagesAndTheProgramCodePages) {
  Build(grid, {3, 3, 3, 3, 3, 3, 3, 3});
  Cellule* box = grid.CellAt(2, 3);
  box->Kind = lk::ProgramBox;
  box->ProgramNumber = 1;
  box->Operand = "\tCount := Count + 1;";
  grid.CellAt(6, 3)->Kind = lk::ProgramBox;  // no code: not listed
  grid.CellAt(6, 3)->ProgramNumber = 2;
  grid.CellAt(6, 3)->Operand = "  ";
  QDir().mkpath(Prints(""));
  // Left over from a longer preview; the new one has to remove it, or page 9 would seem to belong
  // to this diagram.
  QFile stale(Prints("APLad9.jpg"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();

  ASSERT_TRUE(PreviewLadder(grid, 4, FillCell));

  // Cells 3 text lines high in Arial of 9 points at 600 / 4 dpi, on a drawing 1518 pixels high: as
  // many segments of 4 rows as fit, then the rest of the 8.
  QFont font("Arial");
  font.setPixelSize(19);
  const int segmentsPerPage = 1518 / (3 * QFontMetrics(font).height()) / 4;
  // With 8 segments, 4 to 7 on the first page leave 1 to 4 for the second. These bounds guarantee
  // exactly two diagram pages whatever the installed font measures.
  ASSERT_GE(segmentsPerPage, 4);
  ASSERT_LT(segmentsPerPage, 8);
  ASSERT_EQ(grid.PageStarts.size(), 2u);
  // PageStarts is keyed by page number from 1 and holds the index of the first cell on each page.
  EXPECT_EQ(grid.PageStarts[1], 0);
  EXPECT_EQ(grid.PageStarts[2], HeaderCell(grid, segmentsPerPage));
  QImage first(Prints("APLad1.jpg"));
  ASSERT_FALSE(first.isNull());
  // A4 at 150 dots per inch, a quarter of 600.
  EXPECT_EQ(first.size(), QSize(1240, 1754));
  EXPECT_TRUE(IsRed(first.pixelColor(100, 100)));
  EXPECT_FALSE(first.isGrayscale());
  EXPECT_FALSE(QImage(Prints("APLad2.jpg")).isNull());
  EXPECT_FALSE(QFile::exists(Prints("APLad9.jpg")));
  EXPECT_TRUE(QFile::exists(work.filePath("Apercu.jpg")));
  // The code page continues the numbering after the two diagram pages, but its name is in
  // capitals, which matters on a file system that tells case apart.
  EXPECT_FALSE(QImage(Prints("APLAD3.jpg")).isNull());
  EXPECT_FALSE(QFile::exists(Prints("APLAD4.jpg")));
  QFile texts(Prints("Progs.Txt"));
  ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
  // The tab has become eight spaces, lines end in CR LF, and a line with a single space closes the
  // entry. Box 2 is missing because its operand is blank.
  EXPECT_EQ(texts.readAll(), QByteArray("PROG1:\r\n        Count := Count + 1;\r\n \r\n"));
}

TEST_F(LadderPrintTest, WithoutProgramCodeThereIsNoTextPage) {
  Build(grid, {2});
  QDir().mkpath(Prints(""));
  // A text file from an earlier preview has to go when the new diagram has no program code.
  QFile old(Prints("Progs.Txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  ASSERT_TRUE(PreviewLadder(grid, 4, FillCell));
  EXPECT_TRUE(QFile::exists(Prints("APLad1.jpg")));
  EXPECT_FALSE(QFile::exists(Prints("Progs.Txt")));
  EXPECT_FALSE(QFile::exists(Prints("APLAD2.jpg")));
}

TEST_F(LadderPrintTest, ATallSegmentIsCutAtTheDrawingsBottom) {
  Build(grid, {30, 2});
  ASSERT_TRUE(PreviewLadder(grid, 4, FillCell));
  // The second page starts at the next header, so the rows cut off from the tall segment are not
  // continued there.
  EXPECT_EQ(grid.PageStarts[2], HeaderCell(grid, 1));
  const PrintArea area = PreviewArea(PreviewPageMetrics(), 4);
  QImage page(Prints("APLad1.jpg"));
  ASSERT_FALSE(page.isNull());
  // One column of pixels is checked at three heights: red just above the drawing's bottom edge,
  // and no red in the title block or at the foot of the page.
  const int x = area.OriginX + area.Width / 4;  // between the date and the title
  EXPECT_TRUE(IsRed(page.pixelColor(x, area.OriginY + area.Height - 4)));
  EXPECT_FALSE(IsRed(page.pixelColor(x, area.TitleY + area.TitleHeight / 2)));
  EXPECT_FALSE(IsRed(page.pixelColor(x, area.PageHeight - 4)));
}

TEST_F(LadderPrintTest, MonochromePagesAreGreyScale) {
  Build(grid, {2});
  PageMetrics mono = PreviewPageMetrics();
  // Two colours select grey output; the unchanged preview metrics give a colour page, as the test
  // of the JPEG pages shows.
  mono.Colours = 2;
  ASSERT_TRUE(PreviewLadder(grid, 4, FillCell, mono));
  EXPECT_TRUE(QImage(Prints("APLad1.jpg")).isGrayscale());
}

TEST_F(LadderPrintTest, PrintingFromAPreviewedPageNumbersItsPages) {
  Build(grid, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
  ASSERT_TRUE(PreviewLadder(grid, 4, FillCell));
  ASSERT_GE(grid.PageStarts.size(), 4u);
  const int start = grid.PageStarts[2];

  PageRecorder printer;
  // Drops the cells drawn by the preview, so that the first entry is the first cell printed.
  painted.clear();
  FBase counter(nullptr);  // the main window's page counter shows the page being printed
  PageCounterFigure = &counter;
  // Starts at previewed page 2 and prints two pages, numbered 2 and 3. The counter is left showing
  // 3, the last page printed.
  ASSERT_TRUE(PrintLadder(grid, 2, 2, FillCell, &printer));
  // The global points at a local figure, so it is reset before that figure goes out of scope.
  PageCounterFigure = nullptr;
  EXPECT_EQ(counter.FigureValue, 3);
  ASSERT_EQ(printer.Pages.size(), 2u);
  EXPECT_TRUE(printer.Pages[0].contains("2")) << printer.Pages[0].join("|").toStdString();
  EXPECT_TRUE(printer.Pages[1].contains("3")) << printer.Pages[1].join("|").toStdString();
  EXPECT_TRUE(printer.Pages[0].contains("Conveyor"));
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.front(), start);

  // Every page, from 1.
  PageRecorder all;
  // With -1 as the start, printing begins at the first cell and the numbering at 1.
  ASSERT_TRUE(PrintLadder(grid, -1, 255, FillCell, &all));
  ASSERT_GE(all.Pages.size(), 2u);
  EXPECT_TRUE(all.Pages[0].contains("1"));
  EXPECT_TRUE(all.Pages[1].contains("2"));
}

TEST_F(LadderPrintTest, ProgramCodeIsPrintedAfterTheDiagram) {
  Build(grid, {2});
  grid.CellAt(1, 0)->Kind = lk::ProgramBox;
  grid.CellAt(1, 0)->ProgramNumber = 3;
  grid.CellAt(1, 0)->Operand = "Lamp := True;";
  PageRecorder printer;
  ASSERT_TRUE(PrintLadder(grid, -1, 255, FillCell, &printer));
  ASSERT_EQ(printer.Pages.size(), 2u);
  // The heading uses the box's own number, 3, although it is the only box. The page number goes on
  // from the diagram's single page.
  EXPECT_TRUE(printer.Pages[1].contains("PROG3:"));
  EXPECT_TRUE(printer.Pages[1].contains("Lamp := True;"));
  EXPECT_TRUE(printer.Pages[1].contains("2"));
}

TEST_F(LadderPrintTest, WithoutAPrinterThePrintIsAPdfInPrints) {
  // Has to be set before the printers are first queried. It stays set for the tests that run later
  // in this process.
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
  Build(grid, {2});
  ASSERT_TRUE(PrintLadder(grid, -1, 255, FillCell));
  EXPECT_TRUE(QFile::exists(Prints("Kalvero - Conveyor.Lad.pdf")));
  ASSERT_FALSE(PromptLog().empty());
  // The user is told the full path of the file. The log was emptied in SetUp, so the message comes
  // from this print.
  EXPECT_TRUE(PromptLog().back().text.contains(Prints("Kalvero - Conveyor.Lad.pdf")));
}

// The grid comes back at zoom level 2 with the user's full undo history, also when a page cannot be
// written (Prints is then a file).
TEST_F(LadderPrintTest, TheGridComesBackAtZoomTwoWithItsUndoHistory) {
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "Prints cannot be written" : "written");
    fs::remove_all(project.filePath("Prints").toStdString());
    if (blocked) {
      // An ordinary file now has the name the folder needs, so no page can be written below it.
      ASSERT_TRUE(QFile(project.filePath("Prints")).open(QIODevice::WriteOnly));
    }
    ClearPromptLog();
    grid.NewLadder();
    grid.FileName = ProjectFolder + "/Conveyor.Lad";
    // Entry n is the grid after n edits, so entry 3 is the content the preview has to give back.
    std::vector<std::string> states{grid.StateBytes()};
    for (int column = 0; column < 3; ++column) {  // three edits fill the history
      Cellule* cell = grid.CellAt(1, column);
      ASSERT_TRUE(grid.PlaceElement(lk::OpenContact, cell, true));
      states.push_back(grid.StateBytes());
    }
    ASSERT_EQ(grid.UndoCount(), 3u);
    // Moves away from level 2, so that finding level 2 afterwards shows it was set and not merely
    // left alone.
    grid.ZoomIn();
    ASSERT_EQ(grid.ZoomLevel, 3);
    grid.Modified = false;

    EXPECT_EQ(PreviewLadder(grid, 4, FillCell), !blocked);
    EXPECT_EQ(PromptLog().size(), blocked ? 1u : 0u);
    EXPECT_EQ(grid.ZoomLevel, 2);
    EXPECT_TRUE(grid.StateBytes() == states[3]);
    EXPECT_FALSE(grid.Modified);
    EXPECT_EQ(grid.Cells[0]->Height, InitialZoomGeometry(2).CellHeight);
    EXPECT_EQ(grid.UndoCount(), 3u);
    // Three undos have to lead through the states after 2, 1 and 0 edits. A state added or used up
    // by the preview would shift this sequence.
    for (int back = 2; back >= 0; --back) {
      grid.Undo();
      EXPECT_TRUE(grid.StateBytes() == states[back]) << "undo to state " << back;
    }
  }
}

}  // namespace

// The platform is chosen before QApplication is constructed, because Qt reads the variable at that
// point; a value already set is respected. Tests defined below main run too, as they register
// themselves during static initialisation.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace {

// "Segment : n" is printed whole in the page's font, in a box as wide as the label and a "W": on the
// preview page (9 points at a quarter of 600 dpi) and on paper (10 points, not condensed).
TEST_F(LadderPrintTest, SegmentLabelsKeepThePagesFontSize) {
  Build(grid, {2, 2});
  ASSERT_TRUE(PreviewLadder(grid, 4));
  const PageMetrics metrics = PreviewPageMetrics();
  const PrintArea area = PreviewArea(metrics, 4);
  QFont font("Arial");
  // 9 points at 600 dpi are 75 pixels, and a quarter of that is 18.75, rounded to 19.
  font.setPixelSize(qRound(9 * metrics.DpiY / 72.0 / 4));
  const QFontMetrics m(font);
  const int label = m.horizontalAdvance("Segment : 1"), box = m.horizontalAdvance("Segment : 1W");
  const int middle = area.OriginY + 3 * m.height() / 2;  // the header row's mid-line
  const QImage page(Prints("APLad1.jpg"));
  ASSERT_FALSE(page.isNull());
  // Looks for a dark pixel between two distances from the drawing's left edge. The band is one
  // text line high, less 3 pixels above and below, so the cell's horizontal borders do not count.
  auto inkBetween = [&](int from, int to) {
    for (int y = middle - m.height() / 2 + 3; y <= middle + m.height() / 2 - 3; ++y)
      for (int x = area.OriginX + from; x <= area.OriginX + to; ++x)
        if (qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  // The label starts 5 pixels in. Ink in the last 15 percent of its full width shows that it was
  // neither cut off nor drawn in a smaller font.
  EXPECT_TRUE(inkBetween(5 + label * 85 / 100, 5 + label - 1)) << "the label's last characters";
  EXPECT_TRUE(inkBetween(box - 1, box + 1)) << "the box's right edge";
  EXPECT_FALSE(inkBetween(box + 3, box + 20)) << "nothing right of the box";

  PageRecorder printer;
  ASSERT_TRUE(PrintLadder(grid, -1, 255, DrawPrintedLadderCell, &printer));
  ASSERT_FALSE(printer.Pages.empty());
  const QStringList& texts = printer.Pages[0];
  const int at = int(texts.indexOf("Segment : 2"));
  ASSERT_GE(at, 0) << texts.join("|").toStdString();
  // Fonts runs parallel to the texts of all pages in sequence, so an index into the first page's
  // texts fits it directly.
  const QFont printed = printer.Fonts[size_t(at)];  // the first page's texts come first
  EXPECT_EQ(printed.family(), "Arial");
  EXPECT_EQ(printed.pointSize(), 10);
  // In QFont both 0 (any stretch) and 100 (unstretched) mean that the text is not condensed.
  EXPECT_TRUE(printed.stretch() == 0 || printed.stretch() == 100) << printed.stretch();
}

TEST_F(LadderPrintTest, PagesDrawTheCellsAsTheEditorDoes) {
  // Dark pixels in the upper quarter of the first preview page's drawing.
  auto darkPixels = [&] {
    const PrintArea area = PreviewArea(PreviewPageMetrics(), 4);
    QImage page(Prints("APLad1.jpg"));
    int dark = 0;
    for (int y = area.OriginY; y < area.OriginY + area.Height / 4; ++y)
      for (int x = area.OriginX; x < area.OriginX + area.Width; ++x)
        if (qGray(page.pixel(x, y)) < 96) ++dark;
    return dark;
  };
  // Both previews use a grid of the same size, so borders, label and wiring rails count equally in
  // each. Only the contact, its operand and the coil can add dark pixels.
  Build(grid, {2});
  ASSERT_TRUE(PreviewLadder(grid, 4));
  const int empty = darkPixels();
  Build(grid, {2});
  grid.CellAt(1, 1)->Kind = lk::OpenContact;
  grid.CellAt(1, 1)->Operand = "Start";
  grid.CellAt(1, grid.ColumnCount - 2)->Kind = lk::Coil;
  grid.Relayout();
  ASSERT_TRUE(PreviewLadder(grid, 4));
  // The margin of 50 pixels keeps small differences in the JPEG files from passing as drawn
  // symbols.
  EXPECT_GT(darkPixels(), empty + 50);
}

}  // namespace

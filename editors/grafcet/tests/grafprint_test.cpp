// Grafcet preview and printing: pages of rows, transitions labelled TR1, TR2 ..., the step and
// transition lists, and the grid given back at zoom level 2 with its undo history.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/grafcet/cadregraf.h"
#include "editors/grafcet/print/grafprint.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/tests/pagerecorder.h"
#include "unit32/prompt/prompt.h"

namespace {

using grafcet::Cellule;

// Gives each test a fresh grid and two separate temporary folders. ProjectFolder points at one and
// the current directory is the other, so a test can tell what lands under the project's Prints
// from what lands in the working directory.
class GrafcetPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.isValid() && work.isValid());
    ProjectFolder = project.path().toStdString();
    previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    ClearPromptLog();
    CartoucheAtTop = false;
    grid.NewGrafcet();
    grid.FileName = ProjectFolder + "/Filling.Gr7";
  }
  // The work folder is deleted when the fixture is destroyed, after this call, so the process must
  // have left it by then.
  void TearDown() override { QDir::setCurrent(previous); }

  // Only adds rows: a grid that already has more than count keeps them.
  void Rows(int count) {
    while (grid.RowCount < count) grid.AddRow(false);
  }
  // A chain down the first column: a step on even rows, a transition on odd rows.
  void Chain(int rows, bool withTexts) {
    // Cells are written directly, without PlaceCell, so no grammar check runs and no undo state is
    // pushed. Texts count from 0 and printed labels from 1: row 3 holds "Level1" and is labelled
    // TR2, row 4 is step 2.
    Rows(rows);
    for (int r = 0; r < rows; ++r) {
      Cellule* c = grid.CellAt(r, 0);
      if (r % 2 == 0) {
        c->Kind = r == 0 ? gkInitialStep : gkStep;
        c->StepNumber = r / 2;
        c->StepNumberText = std::to_string(r / 2);
        if (withTexts) c->Text = "Valve" + std::to_string(r / 2) + ":=True;";
      } else {
        c->Kind = gkTransition;
        if (withTexts) c->Text = "Level" + std::to_string(r / 2);
      }
    }
  }
  // A missing file reads as "<missing>", which keeps it distinct from a file that exists but is
  // empty.
  std::string Read(const QString& name) const {
    QFile f(project.filePath("Prints/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
  }
  QString Prints(const QString& name) const { return project.filePath("Prints/" + name); }

  QTemporaryDir project, work;
  QString previous;
  TCadreGraf grid;
};

TEST_F(GrafcetPrintTest, PagesHoldTheRowsThatFitDownToTheLastRowUsed) {
  Chain(30, false);
  Rows(35);  // empty rows after the chart are not printed
  for (auto& c : grid.Cells) c->Height = 40;
  const int perRow = grid.ColCount;
  struct Case {
    int firstRow, rows;
  } cases[] = {{0, 12}, {12, 12}, {24, 6}, {30, 0}, {35, 0}};
  // The height of 519 holds 12 rows of 40 and is one short of a 13th. The third argument is a cell
  // index, hence the row times ColCount. From row 24 only rows 24 to 29 remain in use, giving 6;
  // row 35 starts just past the last cell.
  for (const Case& c : cases)
    EXPECT_EQ(PageCellCount(grid, 12 * 40 + 39, c.firstRow * perRow), c.rows * perRow) << "from row " << c.firstRow;
}

TEST_F(GrafcetPrintTest, PreviewWritesTheDrawingAndBothLists) {
  Chain(7, true);
  // Row 3 is the second transition. It still uses up its number, so the list goes from TR1 to TR3.
  grid.CellAt(3, 0)->Text = " \t";  // a condition of blanks is not listed
  ASSERT_TRUE(PreviewGrafcet(grid, 4));

  EXPECT_EQ(Read("Steps.Txt"),
            "ETAPE0:\r\nValve0:=True;\r\n \r\nETAPE1:\r\nValve1:=True;\r\n \r\n"
            "ETAPE2:\r\nValve2:=True;\r\n \r\nETAPE3:\r\nValve3:=True;\r\n \r\n");
  // TR3 labels the third transition in cell order.
  EXPECT_EQ(Read("Transi.Txt"), "TR1:\r\nLevel0\r\n \r\nTR3:\r\nLevel2\r\n \r\n");
  for (const char* page : {"APGraf1.jpg", "APGraf2.jpg", "APGraf3.jpg"}) {
    QImage image(Prints(page));
    EXPECT_FALSE(image.isNull()) << page;
    EXPECT_EQ(image.size(), QSize(1240, 1754)) << page;
  }
  EXPECT_FALSE(QFile::exists(Prints("APGraf4.jpg")));
  EXPECT_TRUE(QFile::exists(work.filePath("Apercu.jpg")));
  // Only the drawing page has an entry, from page 1 to cell 0; the two list pages add none.
  EXPECT_EQ(grid.PageStarts, (std::map<int, int>{{1, 0}}));
}

TEST_F(GrafcetPrintTest, PrintedTransitionsShowTheirLabels) {
  Chain(7, true);
  PageRecorder printer;
  ASSERT_TRUE(PrintGrafcet(grid, -1, 255, &printer));
  ASSERT_EQ(printer.Pages.size(), 3u);  // drawing, steps, transitions
  const QStringList& drawing = printer.Pages[0];
  for (const char* label : {"TR1", "TR2", "TR3"}) EXPECT_TRUE(drawing.contains(label)) << label;
  // The drawing carries the label in place of the condition, whose text belongs to the transition
  // list.
  EXPECT_FALSE(drawing.contains("Level0"));
  EXPECT_TRUE(drawing.contains("Filling"));
  EXPECT_TRUE(printer.Pages[1].contains("ETAPE2:"));
  EXPECT_TRUE(printer.Pages[2].contains("TR3:"));
  EXPECT_TRUE(printer.Pages[2].contains("3"));  // the page number
}

TEST_F(GrafcetPrintTest, WithoutStepTextsAStepPageHoldsOnlyTheTitleBlock) {
  Chain(5, false);
  QDir().mkpath(Prints(""));
  // A list left by an earlier print must be removed, or its old conditions would be printed as a
  // third page.
  QFile stale(Prints("Transi.Txt"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("TR1:\r\nOld\r\n");
  stale.close();

  PageRecorder printer;
  ASSERT_TRUE(PrintGrafcet(grid, -1, 255, &printer));
  EXPECT_EQ(Read("Steps.Txt"), "");
  EXPECT_FALSE(QFile::exists(Prints("Transi.Txt")));
  ASSERT_EQ(printer.Pages.size(), 2u);
  const QStringList& steps = printer.Pages[1];
  EXPECT_TRUE(steps.contains("2"));
  EXPECT_TRUE(steps.contains("Filling"));
  EXPECT_EQ(steps.filter("ETAPE").size(), 0);
}

TEST_F(GrafcetPrintTest, PrintingFromAPreviewedPageStartsAtItsFirstCell) {
  Chain(100, false);
  ASSERT_TRUE(PreviewGrafcet(grid, 4));
  ASSERT_GE(grid.PageStarts.size(), 2u);
  // Indexing the map would insert a missing page 2 with value 0, so the size is checked before and
  // the value after.
  const int start = grid.PageStarts[2];
  ASSERT_GT(start, 0);
  // The first text drawn on the page is its first row's: a step number or a transition label.
  const int row = start / grid.ColCount;
  // A start in row 24 expects "12", the step number; a start in row 25 expects "TR13".
  const std::string expected = row % 2 == 0 ? std::to_string(row / 2) : "TR" + std::to_string((row + 1) / 2);

  PageRecorder printer;
  ASSERT_TRUE(PrintGrafcet(grid, 2, 1, &printer));
  ASSERT_GE(printer.Pages.size(), 1u);
  const QStringList& page = printer.Pages[0];
  ASSERT_FALSE(page.isEmpty());
  EXPECT_EQ(page.front().toStdString(), expected);
  // The page keeps its number from the preview although it is the first one printed.
  EXPECT_TRUE(page.contains("2"));
}

// The grid comes back at zoom level 2 with the user's full undo history, also when a page cannot be
// written (Prints is then a file).
TEST_F(GrafcetPrintTest, TheGridComesBackAtZoomTwoWithItsUndoHistory) {
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "Prints cannot be written" : "written");
    QDir(project.filePath("Prints")).removeRecursively();
    if (blocked) {
      // The temporary QFile creates an empty file and closes it at once; its name then stands in
      // the way of the folder.
      ASSERT_TRUE(QFile(project.filePath("Prints")).open(QIODevice::WriteOnly));
    }
    ClearPromptLog();
    grid.NewGrafcet();
    Rows(4);
    // states[n] is the grid after n symbols, with states[0] the empty chart.
    std::vector<std::string> states{grid.StateBytes()};
    const uint8_t kinds[] = {gkInitialStep, gkTransition, gkStep};
    for (int row = 0; row < 3; ++row) {
      // Three symbols fill the undo history, which holds three states. One extra state pushed by
      // the preview would drop the oldest, and the last Undo below would miss states[0].
      ASSERT_TRUE(grid.PlaceCell(kinds[row], grid.CellAt(row, 0), true));
      states.push_back(grid.StateBytes());
    }
    ASSERT_EQ(grid.UndoCount(), 3u);
    // Leaves level 2 first, so that coming back to it can be seen.
    grid.ZoomOut();
    ASSERT_EQ(grid.Zoom, 1);
    grid.Modified = false;

    EXPECT_EQ(PreviewGrafcet(grid, 4), !blocked);
    EXPECT_EQ(PromptLog().size(), blocked ? 1u : 0u);
    EXPECT_EQ(grid.Zoom, 2);
    EXPECT_EQ(grid.Cells[0]->Height, GrafZoomLevel(2).CellHeight);
    // Comparing inside EXPECT_TRUE keeps the raw state bytes out of a failure message.
    EXPECT_TRUE(grid.StateBytes() == states[3]);
    EXPECT_FALSE(grid.Modified);
    EXPECT_EQ(grid.UndoCount(), 3u);
    for (int back = 2; back >= 0; --back) {
      grid.Undo();
      EXPECT_TRUE(grid.StateBytes() == states[back]) << "undo to state " << back;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform when constructed. Offscreen lets the
  // tests run without a display, and a platform already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The print target where no printer exists, and the layout of diagram pages.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printpages.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/prompt/prompt.h"

namespace {

class PrintTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ClearPromptLog();
  }
  QTemporaryDir project;
};

TEST_F(PrintTargetTest, WithoutAPrinterAPdfIsWrittenInPrintsAndItsNameTold) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
  PrintJob job("Ladder1");
  QPainter painter;
  ASSERT_TRUE(job.Begin(painter));
  painter.drawText(100, 100, "first");
  job.NewPage();
  painter.drawText(100, 100, "second");
  job.End(painter);

  const QString pdf = project.filePath("Prints/Kalvero - Ladder1.pdf");
  EXPECT_EQ(job.PdfPath(), pdf);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_TRUE(PromptLog().back().text.contains(pdf));
}

TEST_F(PrintTargetTest, APdfThatCannotBeWrittenIsReported) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
  // Prints is a file: neither the folder nor the document can be made.
  QFile blocker(project.filePath("Prints"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  PrintJob job("Out");
  QPainter painter;
  EXPECT_FALSE(job.Begin(painter));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_TRUE(PromptLog().back().text.contains(project.filePath("Prints/Kalvero - Out.pdf")));
  EXPECT_TRUE(PrintsFolder().isEmpty());
}

TEST(PrintArea, MarginsAndTitleBlockFromTheSettings) {
  // A4 at 600 dpi: 4961 x 7016 pixels, 210 x 297 mm.
  PageMetrics a4{4961, 7016, 210, 297, 600, 1 << 24};
  struct Case {
    bool top;
    int scale;  // 0: the printer's layout
    PrintArea expected;
  } cases[] = {
      // 10 mm at 1/4: 59 px; 20 mm: 118 px.
      {false, 4, {59, 59, 1122, 1518, 118, 59 + 1518, 1240, 1754}},
      {true, 4, {59, 59 + 118, 1122, 1518, 118, 59, 1240, 1754}},
      // Print: 10 mm = 236 px across, 236 x 4961 / 7016 = 167 px down; 20 mm = 472 px.
      {false, 0, {236, 167, 4961 - 472, 7016 - 334 - 472, 472, 167 + 7016 - 334 - 472, 4961, 7016}},
  };
  for (const Case& c : cases) {
    CartoucheAtTop = c.top;
    PrintArea a = c.scale ? PreviewArea(a4, c.scale) : PrinterArea(a4);
    const PrintArea& e = c.expected;
    EXPECT_EQ(std::tie(a.OriginX, a.OriginY, a.Width, a.Height, a.TitleHeight, a.TitleY, a.PageWidth, a.PageHeight),
              std::tie(e.OriginX, e.OriginY, e.Width, e.Height, e.TitleHeight, e.TitleY, e.PageWidth, e.PageHeight))
        << "top " << c.top << " scale " << c.scale;
  }
  CartoucheAtTop = false;
}

}  // namespace

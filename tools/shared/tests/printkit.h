#pragma once
// Print tests: pages drawn on images at 600 dpi, read back by their dark pixels; no printer, so jobs go
// to PDF files in a project folder of the test's own.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tools/shared/printqueue.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/project/projectfolder.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/prompt/prompt.h"

// The PDF file that the last box naming one told the user of (its last line); empty when none did.
inline QString PrintOutTold() {
  for (auto box = PromptLog().rbegin(); box != PromptLog().rend(); ++box)
    if (box->text.endsWith(".pdf")) return box->text.section('\n', -1);
  return {};
}

// A print-out that another program left in the project's Prints folder, to see that a print leaves it
// alone.
class OtherPrintOut {
 public:
  explicit OtherPrintOut(const QString& fileName) : path_(QString::fromStdString(ProjectFolder) + "/Prints/" + fileName) {
    QDir().mkpath(QFileInfo(path_).path());
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(Content) == Content.size());
  }
  bool Intact() const {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) && file.readAll() == Content;
  }

 private:
  static inline const QByteArray Content = "another program's print-out";
  QString path_;
};

// After a print: the box told of the PDF file pdf, which was written, and the other program's
// print-out stayed as it was.
inline void ExpectPrintOutTold(const QString& pdf, const OtherPrintOut& other) {
  EXPECT_EQ(PrintOutTold(), pdf);
  QFile printed(pdf);
  EXPECT_TRUE(printed.open(QIODevice::ReadOnly) && printed.readAll().startsWith("%PDF")) << pdf.toStdString();
  EXPECT_TRUE(other.Intact());
}

// Image pages of a 600 dpi printer, smaller than a sheet.
struct ImagePages {
  std::vector<QImage> Pages;

  void Print(int width = 1200, int height = 800) {
    auto blank = [&] {
      QImage page(width, height, QImage::Format_RGB32);
      page.setDotsPerMeterX(qRound(600 / 0.0254));
      page.setDotsPerMeterY(qRound(600 / 0.0254));
      page.fill(Qt::white);
      Pages.push_back(page);
    };
    blank();
    QPainter painter(&Pages.back());
    const std::vector<PrintCommand> commands = QueuedPrintCommands();
    ClearPrintQueue();
    PaintPrintCommands(commands, painter, [&] {
      painter.end();
      blank();
      painter.begin(&Pages.back());
    });
    font = painter.font();
  }
  // The bounding box of the dark pixels of a page within rows [top, bottom); empty when none.
  QRect Ink(size_t page, int top = 0, int bottom = -1) const {
    const QImage& image = Pages.at(page);
    if (bottom < 0) bottom = image.height();
    QRect box;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
  }

  QFont font;  // the painter's font when the commands ended
};

// The body lines of queued commands (page numbers and blank lines left out), each found to end within
// the page, as far from its right edge as it starts from the left one.
inline QStringList LinesWithinPage(const std::vector<PrintCommand>& commands) {
  QStringList lines;
  int origin = 0;
  for (const PrintCommand& c : commands) {
    if (c.Kind == PrintKind::Origin) origin = c.Value;
    if (c.Kind != PrintKind::Line || c.Text.trimmed().isEmpty() || c.Text.startsWith("Page")) continue;
    EXPECT_LE(origin + TextWidthFor(c.Text, "Courier New", 10), PrintPageWidth() - origin) << c.Text.toStdString();
    lines << c.Text;
  }
  return lines;
}

class PrintTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ClearPromptLog();
    ClearPrintQueue();
    SetOrigin(0);  // the origin stays between jobs: a job of its own sets it back
    ImagePages().Print();
  }

  QTemporaryDir project;
};

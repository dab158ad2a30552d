#pragma once
// Print tests: pages drawn on images at 600 dpi, read back by their dark pixels; no printer, so jobs go
// to PDF files in a project folder of the test's own.
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tools/shared/printqueue.h"
#include "unit32/project/projectfolder.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/prompt/prompt.h"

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

#include "tools/profiset/profisetprint.h"

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"

namespace {

void PageHeader(int& page, const QString& title) {
  ++page;
  PrintFontStyle(1);
  PrintFontName("Arial");
  PrintFontSize(8);
  SetOrigin((PrintPageWidth() - TextWidthFor(title, "Arial", 8)) / 2);
  PrintText(title);
  const QString number = QString("Page : %1").arg(page, 2);
  SetOrigin(PrintPageWidth() - TextWidthFor(number, "Arial", 8));
  PrintLine(number);
  PrintRule(150, 0, PrintPageWidth(), 2, 0);
  PrintLine(" ");
  SetOrigin(150);
  PrintFontSize(10);
  PrintFontStyle(1);
  PrintFontName("Courier New");
}

void BodyStart() {
  SetOrigin(200);
  PrintFontSize(10);
  PrintFontName("Courier New");
  PrintLine(" ");
}

}  // namespace

void QueueSlaveTablePrint(const SlaveSheet& sheet, const SlaveTitles& titles, const QString& pageTitle,
                          int linesPerPage) {
  int page = 0;
  PageHeader(page, pageTitle);
  BodyStart();
  int lines = 0;
  auto item = [&](int row, int col) {
    const std::string& cell = sheet.Cell(col, row);
    if (cell.empty()) return QString();
    const bool blankAfter = col != ColBytes && col != ColComment && col != ColParams;
    return titles[size_t(col)] + ":" + QString::fromStdU16String(platform::ansiToWide(cell)) + (blankAfter ? " " : "");
  };
  auto line = [&](int row, std::initializer_list<int> cols) {
    QString text;
    for (int col : cols) text += item(row, col);
    PrintLine(text);
    ++lines;
  };
  for (int row = 1; row <= SlaveTable::Rows; ++row) {
    if (sheet.Cell(ColStation, row).empty()) continue;
    if (sheet.HeadRow(row)) {
      PrintFontStyle(3);
      SetOrigin(200);
      line(row, {ColStation, ColDescription, ColBytes, ColWord, ColCommand, ColWatchdog, ColParams});
      PrintFontStyle(1);
    } else {
      PrintFontStyle(1);
      SetOrigin(250);
      line(row, {ColDescription, ColType, ColBytes});
      line(row, {ColWord, ColCommand, ColWatchdog, ColComment});
    }
    if (lines > linesPerPage) {
      NewPage();
      PageHeader(page, pageTitle);
      BodyStart();
      lines = 0;
    }
  }
}

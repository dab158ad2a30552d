#include "tools/profiset/profisetprint.h"

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/printsource.h"

namespace {

void BodyStart() {
  SetOrigin(200);
  PrintFontSize(10);
  PrintFontName("Courier New");
  PrintLine(" ");
}

}  // namespace

void QueueSlaveTablePrint(const SlaveSheet& sheet, const SlaveTitles& titles, const QString& pageTitle,
                          int linesPerPage) {
  ResetPrintedPageNumber();
  PrintPageHeader(pageTitle);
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
      PrintPageHeader(pageTitle);
      BodyStart();
      lines = 0;
    }
  }
}

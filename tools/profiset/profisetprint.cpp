/*
 * Turns the filled rows of the slave sheet into lines for the print layer, page by page.
 * QueueSlaveTablePrint builds the text of one row from titled cells, has PageLines break it to the
 * page width, and counts the pieces before printing them. That count decides whether a new page
 * starts first, and BodyStart then sets up the body below each page header.
 */
#include "tools/profiset/profisetprint.h"

#include <vector>

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/printsource.h"

namespace {

constexpr int HeadLeft = 200, ModuleLeft = 250;
const QString TextFont = QStringLiteral("Courier New");
constexpr int TextSize = 10;

void BodyStart() {
  SetOrigin(HeadLeft);
  PrintFontSize(TextSize);
  PrintFontName(TextFont);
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
  // The printed lines of one grid line, broken where it would pass the page's right edge.
  auto printed = [&](int row, std::initializer_list<int> cols, int left) {
    QString text;
    for (int col : cols) text += item(row, col);
    // The breaks are worked out for the font and size that BodyStart sets, so the two must change
    // together.
    return PageLines(text, left, TextFont, TextSize);
  };
  for (int row = 1; row <= SlaveTable::Rows; ++row) {
    if (sheet.Cell(ColStation, row).empty()) continue;
    const bool head = sheet.HeadRow(row);
    std::vector<QStringList> rowLines;
    if (head) {
      rowLines.push_back(printed(row, {ColStation, ColDescription, ColBytes, ColWord, ColCommand, ColWatchdog, ColParams},
                                 HeadLeft));
    } else {
      rowLines.push_back(printed(row, {ColDescription, ColType, ColBytes}, ModuleLeft));
      rowLines.push_back(printed(row, {ColWord, ColCommand, ColWatchdog, ColComment}, ModuleLeft));
    }
    // The whole row is counted before any piece is printed: a module whose first line breaks in
    // two and whose second fits counts 3.
    int count = 0;
    for (const QStringList& pieces : rowLines) count += int(pieces.size());
    if (RowStartsNewPage(lines, count, linesPerPage)) {
      NewPage();
      PrintPageHeader(pageTitle);
      BodyStart();
      lines = 0;
    }
    PrintFontStyle(head ? 3 : 1);
    SetOrigin(head ? HeadLeft : ModuleLeft);
    for (const QStringList& pieces : rowLines)
      for (const QString& piece : pieces) PrintLine(piece);
    // Keeps a head's style from carrying over into whatever is printed next.
    PrintFontStyle(1);
    lines += count;
  }
}

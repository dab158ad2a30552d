/*
 * Lays out the station table as pages on the shared print queue; sending the queue to a printer is
 * left to the caller. Each row is first broken into the pieces that fit the width, then a page
 * change is decided for all of them together.
 */
#include "tools/stavio/stationprint.h"

#include <QString>

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/printsource.h"

namespace {

constexpr int TableLeft = 200;

QString Text(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }

// Origin and font are set again for each page, after its header.
void StartPage() {
  PrintPageHeader(QStringLiteral("Interface PC5412"));
  SetOrigin(TableLeft);
  PrintFontSize(10);
  PrintFontName(QStringLiteral("Courier New"));
  PrintLine(QStringLiteral(" "));
}

}  // namespace

void QueueStationTable(const StationTable& table) {
  ClearPrintQueue();
  const int linesPerPage = LinesPerPage(QStringLiteral("Arial"), 10);
  ResetPrintedPageNumber();
  StartPage();
  int lines = 0;
  for (int row = 1; row <= TableRows; ++row) {
    if (table.Cell(row, IoColumn).empty()) continue;
    // The font and left edge must match those of StartPage, or the breaks would not fit the
    // printed width.
    const QStringList printed =
        PageLines(QString::number(StationOfRow(row)) + ": " + Text(table.Cell(row, IoColumn)) + "=" +
                      Text(table.Cell(row, BytesColumn)) + "Bytes " + Text(table.Cell(row, WordsColumn)) + "     " +
                      Text(table.Cell(row, CommentColumn)),
                  TableLeft, QStringLiteral("Courier New"), 10);
    // Asked before printing, with the row's piece count, so the page changes between rows and not
    // within one.
    if (RowStartsNewPage(lines, int(printed.size()), linesPerPage - 5)) {
      NewPage();
      StartPage();
      lines = 0;
    }
    for (const QString& piece : printed) PrintLine(piece);
    lines += int(printed.size());
  }
}

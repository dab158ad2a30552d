/*
 * Builds one text line per row, breaks it to the page width and queues the pieces, starting a new
 * page when the running count of lines calls for it. StartPage has to follow each NewPage, as it
 * queues the header, origin and font again.
 */
#include "tools/shared/fieldprint.h"

#include <QString>

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/printsource.h"
#include "unit32/dictionary/traduit.h"

namespace {

constexpr int TextLeft = 200;

void StartPage(const QString& title) {
  PrintPageHeader(title);
  SetOrigin(TextLeft);
  PrintFontName(QStringLiteral("Courier New"));
  PrintFontSize(10);
  PrintFontStyle(1);
  PrintLine(QStringLiteral(" "));
}

}  // namespace

void QueueFieldLines(const std::string& frenchTitle, const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows) {
  const QString title = QString::fromStdString(TranslateUtf8(frenchTitle));
  ClearPrintQueue();
  const int perPage = LinesPerPage(QStringLiteral("Arial"), 10) - 5;
  ResetPrintedPageNumber();
  StartPage(title);
  int lines = 0;
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    // Titles A, B, C with texts 1, 2, 3 give "A:1    B:2 C:3"; a short row ends at its last cell.
    for (size_t field = 0; field < titles.size() && field < row.size(); ++field)
      line += (field == 1 ? "    " : field > 1 ? " " : "") + titles[field] + ":" + row[field];
    // Cut before the conversion, while a character is still one byte.
    if (line.size() > 255) line.resize(255);
    const QStringList printed = PageLines(QString::fromStdU16String(platform::ansiToWide(line)), TextLeft,
                                          QStringLiteral("Courier New"), 10);
    if (RowStartsNewPage(lines, int(printed.size()), perPage)) {
      NewPage();
      StartPage(title);
      lines = 0;
    }
    for (const QString& piece : printed) PrintLine(piece);
    // A broken row counts as all its pieces.
    lines += int(printed.size());
  }
}

#include "tools/tesker/teskerprint.h"

#include <QString>

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/printsource.h"

namespace {

constexpr int TextLeft = 200;

void StartPage() {
  PrintPageHeader(QStringLiteral("Paramétrage Omron"));
  SetOrigin(TextLeft);
  PrintFontName(QStringLiteral("Courier New"));
  PrintFontSize(10);
  PrintFontStyle(1);
  PrintLine(QStringLiteral(" "));
}

}  // namespace

void QueueOmronRequests(const OmronGrid& grid, const std::string (&titles)[6]) {
  ClearPrintQueue();
  const int perPage = LinesPerPage(QStringLiteral("Arial"), 10) - 5;
  ResetPrintedPageNumber();
  StartPage();
  int lines = 0;
  for (size_t row = 1; row <= 255 && row < grid.size(); ++row) {
    const OmronRow& r = grid[row];
    if (r[1].empty()) continue;
    std::string line;
    for (size_t col = 0; col < 6; ++col) line += (col == 1 ? "    " : col > 1 ? " " : "") + titles[col] + ":" + r[col];
    if (line.size() > 255) line.resize(255);
    PrintLine(QString::fromStdU16String(platform::ansiToWide(line)));
    if (++lines > perPage) {
      NewPage();
      StartPage();
      lines = 0;
    }
  }
}

void PrintOmronRequests(const OmronGrid& grid, const std::string (&titles)[6]) {
  QueueOmronRequests(grid, titles);
  PrintQueue();
}

#include "tools/serlink/serlinkprint.h"

#include <QString>

#include "platform/codepage.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/printsource.h"

namespace {

constexpr int TextLeft = 200;

void StartPage() {
  PrintPageHeader(QStringLiteral("Paramétrage Modbus"));
  SetOrigin(TextLeft);
  PrintFontName(QStringLiteral("Courier New"));
  PrintFontSize(10);
  PrintFontStyle(1);
  PrintLine(QStringLiteral(" "));
}

}  // namespace

void QueueModbusRequests(const RequestGrid& grid, const std::string (&titles)[8]) {
  ClearPrintQueue();
  const int perPage = LinesPerPage(QStringLiteral("Arial"), 10) - 5;
  ResetPrintedPageNumber();
  StartPage();
  int lines = 0;
  for (size_t row = 1; row < 150 && row < grid.size(); ++row) {
    const RequestRow& r = grid[row];
    if (r[1].empty()) continue;
    std::string line;
    for (int col = 1; col <= 7; ++col)
      line += (col == 2 ? "    " : col > 2 ? " " : "") + titles[col] + ":" + r[size_t(col)];
    if (line.size() > 255) line.resize(255);
    PrintLine(QString::fromStdU16String(platform::ansiToWide(line)));
    if (++lines > perPage) {
      NewPage();
      StartPage();
      lines = 0;
    }
  }
}

void PrintModbusRequests(const RequestGrid& grid, const std::string (&titles)[8]) {
  QueueModbusRequests(grid, titles);
  PrintQueue();
}

/*
 * Filling the queue and printing it are separate steps, so the lines can be queued without a
 * printout.
 */
#include "tools/serlink/serlinkprint.h"

#include "tools/shared/fieldprint.h"
#include "tools/shared/printqueue.h"

void QueueModbusRequests(const RequestGrid& grid, const std::string (&titles)[8]) {
  std::vector<std::vector<std::string>> rows;
  for (size_t row = 1; row < 150 && row < grid.size(); ++row)
    if (!grid[row][1].empty()) rows.emplace_back(grid[row].begin() + 1, grid[row].end());
  // Column 0 is left out of titles and cells alike, so each text keeps its own title.
  QueueFieldLines("Paramétrage Modbus", {titles + 1, titles + 8}, rows);
}

void PrintModbusRequests(const RequestGrid& grid, const std::string (&titles)[8]) {
  QueueModbusRequests(grid, titles);
  PrintQueue(QStringLiteral("Serlink.Cfg"));
}

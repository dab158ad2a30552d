/*
 * Keeps the rows whose second cell is filled and hands all six cells of each to the shared print
 * queue.
 */
#include "tools/tesker/teskerprint.h"

#include "tools/shared/fieldprint.h"
#include "tools/shared/printqueue.h"

void QueueOmronRequests(const OmronGrid& grid, const std::string (&titles)[6]) {
  std::vector<std::vector<std::string>> rows;
  // Row 0 is skipped, and the size test stops at the end of a shorter grid.
  for (size_t row = 1; row <= 255 && row < grid.size(); ++row)
    if (!grid[row][1].empty()) rows.emplace_back(grid[row].begin(), grid[row].end());
  QueueFieldLines("Paramétrage Omron", {titles, titles + 6}, rows);
}

void PrintOmronRequests(const OmronGrid& grid, const std::string (&titles)[6]) {
  QueueOmronRequests(grid, titles);
  PrintQueue(QStringLiteral("Tesker.Cfg"));
}

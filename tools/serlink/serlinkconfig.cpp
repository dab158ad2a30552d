/*
 * Converts the settings and request grid to flat text and back, with load and save adding the file
 * access. A line's position alone says which cell it holds, so writer and reader must keep the
 * same order.
 */
#include "tools/serlink/serlinkconfig.h"

#include "platform/replacefile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/textlines.h"

std::string SerlinkConfigText(const SerlinkSettings& settings, const RequestGrid& grid) {
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\r\n"; };
  line(settings.speed);
  line(settings.port);
  line(settings.parity);
  line(settings.stop);
  // Rows the grid lacks are still written, as empty lines, so the line count stays fixed.
  for (int row = 1; row <= SerlinkConfigRows; ++row)
    for (int column = 1; column <= 7; ++column)
      line(size_t(row) < grid.size() ? grid[size_t(row)][size_t(column)] : std::string());
  return text;
}

void ParseSerlinkConfig(const std::string& text, SerlinkSettings& settings, RequestGrid& grid) {
  const std::vector<std::string> lines = SplitLines(text);
  auto at = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  settings = {at(0), at(1), at(2), at(3)};
  if (grid.size() < SerlinkConfigRows + 1) grid.resize(SerlinkConfigRows + 1);
  // Line index 11 gives 7 / 7 + 1 = row 2, 7 % 7 + 1 = column 1; lines from index 1054 on are
  // ignored.
  for (size_t i = 4; i < lines.size() && i < 4 + 7 * SerlinkConfigRows; ++i)
    grid[(i - 4) / 7 + 1][(i - 4) % 7 + 1] = lines[i];
}

bool LoadSerlinkConfig(const std::string& path, SerlinkSettings& settings, RequestGrid& grid) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  ParseSerlinkConfig(text, settings, grid);
  return true;
}

bool SaveSerlinkConfig(const std::string& path, const SerlinkSettings& settings, const RequestGrid& grid) {
  if (platform::replaceFile(path, SerlinkConfigText(settings, grid)) != 0) return false;
  // Reached only after the replace succeeded.
  RescuedWorkSaved(path);
  return true;
}

/*
 * Turns the settings and the grid into the flat line list of Tesker.Cfg and back by position
 * alone, so writer and parser must keep the same order.
 */
#include "tools/tesker/teskerconfig.h"

#include "platform/replacefile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/textlines.h"

std::string TeskerConfigText(const TeskerSettings& settings, const OmronGrid& grid) {
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\r\n"; };
  for (const std::string* s : {&settings.speed, &settings.port, &settings.parity, &settings.stop, &settings.data})
    line(*s);
  for (size_t row = 1; row <= TeskerConfigRows; ++row)
    for (size_t col = 0; col < 6; ++col) line(row < grid.size() ? grid[row][col] : std::string());
  return text;
}

void ParseTeskerConfig(const std::string& text, TeskerSettings& settings, OmronGrid& grid) {
  const std::vector<std::string> lines = SplitLines(text);
  auto at = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  settings = {at(0), at(1), at(2), at(3), at(4)};
  grid.assign(TeskerConfigRows + 1, OmronRow());
  // Line index 5 + i goes to row i / 6 + 1, column i % 6: i = 8 reads index 13 into row 2, column
  // 2.
  for (size_t i = 0; i < 6 * TeskerConfigRows; ++i) grid[i / 6 + 1][i % 6] = at(5 + i);
}

bool LoadTeskerConfig(const std::string& path, TeskerSettings& settings, OmronGrid& grid) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  ParseTeskerConfig(text, settings, grid);
  return true;
}

bool SaveTeskerConfig(const std::string& path, const TeskerSettings& settings, const OmronGrid& grid) {
  if (platform::replaceFile(path, TeskerConfigText(settings, grid)) != 0) return false;
  // Reached only once the file is replaced, so a failed save does not report its rescued work as
  // saved.
  RescuedWorkSaved(path);
  return true;
}

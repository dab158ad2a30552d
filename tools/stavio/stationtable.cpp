/*
 * Reads the meaning of the table's cells and moves the table to and from its file. The byte count
 * functions share one parser, so what counts as a number is decided once. The file carries no row
 * or column marks: saving and loading must walk the cells in the same order.
 */
#include "tools/stavio/stationtable.h"

#include <fstream>
#include <optional>

#include "platform/paths.h"
#include "platform/replacefile.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

namespace {

// The integer of an NB Bytes text; nothing for any other text.
std::optional<long long> ByteCountValue(const std::string& text) {
  const std::string number = Trimmed(text);
  size_t at = number.empty() || (number[0] != '-' && number[0] != '+') ? 0 : 1;
  // Empty text and a lone sign have no digits and give nothing.
  if (at == number.size()) return std::nullopt;
  long long value = 0;
  for (; at < number.size(); ++at) {
    // The limit is tested before the multiplication, so value stays near ten thousand million at
    // most and cannot overflow.
    if (number[at] < '0' || number[at] > '9' || value > 1000000000) return std::nullopt;
    value = value * 10 + (number[at] - '0');
  }
  return number[0] == '-' ? -value : value;
}

}  // namespace

bool IsByteCountText(const std::string& text) { return ByteCountValue(text).has_value(); }

int ByteCount(const std::string& text) {
  const long long value = ByteCountValue(text).value_or(0);
  // The second modulo lifts negative remainders: 300 gives 44, 256 gives 0 and -1 gives 255.
  return int(((value % 256) + 256) % 256);
}

bool RowInUse(const StationTable& table, int row) {
  return !Trimmed(table.Cell(row, IoColumn)).empty() && !Trimmed(table.Cell(row, WordsColumn)).empty() &&
         ByteCount(table.Cell(row, BytesColumn)) != 0;
}

std::string StationTableText(const StationTable& table) {
  std::string text;
  // Empty cells are written too, as a cell is known only by its line's position.
  for (const auto& row : table.Cells)
    for (const std::string& cell : row) text += cell + "\r\n";
  return text;
}

int SaveStationTable(const std::string& path, const StationTable& table) {
  return platform::replaceFile(platform::resolvePath(path), StationTableText(table));
}

bool LoadStationTable(const std::string& path, StationTable& table) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) return false;
  // Cleared only once the file is open, so a failed open leaves the caller's table as it was.
  table = {};
  std::string line;
  for (auto& row : table.Cells)
    for (std::string& cell : row) {
      if (!std::getline(in, line)) return true;
      // Binary mode keeps the CR; removing it here lets lines ended by LF alone load too.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      cell = line;
    }
  return true;
}

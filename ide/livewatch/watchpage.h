#pragma once
// The watch page file <name>.Vis: the simulation page's bindings and the watch grid's variable column.
// Binary, little-endian, no header: 32 LED, 32 button, 16 display and 16 forcing names in 256-byte
// slots (a length byte and up to 255 Windows-1252 characters, the unused bytes zero), the int32 row
// count N of the grid (its header row included), then the names of rows 1 to N-1 in such slots.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct WatchPage {
  std::array<std::string, 32> LedNames;
  std::array<std::string, 32> ButtonNames;
  std::array<std::string, 16> DisplayNames;
  std::array<std::string, 16> ForceNames;
  int32_t RowCount = 10;
  std::vector<std::string> RowNames;  // rows 1 to RowCount - 1
};

constexpr size_t WatchSlotSize = 256;
constexpr size_t WatchRowsOffset = 24580;  // the slots of the four tables and the row count

// The file's bytes; names longer than 255 characters are cut.
std::string WatchPageBytes(const WatchPage& page);
// Writes the page to path, replacing the file; false (errno kept) when it cannot be written.
bool SaveWatchPage(const std::string& path, const WatchPage& page);
// Reads the page; false, and page left as it was, for a file that is missing, shorter than its tables,
// holds a row count below 1 or more rows than it has bytes for.
bool LoadWatchPage(const std::string& path, WatchPage& page);

/*
 * Converts the slave table to and from its file image, 255 raw records back to back with one flag
 * byte behind them, and holds the record's text write and clearing.
 */
#include "tools/profiset/slavetable.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/replacefile.h"

void SlaveRecord::SetStr(size_t at, const std::string& s) {
  size_t n = std::min<size_t>(s.size(), 255);
  raw_[at] = static_cast<uint8_t>(n);
  std::memcpy(&raw_[at + 1], s.data(), n);
}

void SlaveRecord::Clear() {
  SetHead(false);
  SetStation(0);
  SetParamCount(0);
  SetIdentNumber(0);
  SetInputs(0);
  SetOutputs(0);
  // A length byte of 0 empties a text. The GSD path at 521 is not in the list, and the interval
  // and the watchdog stay too.
  for (size_t at : {size_t(7), size_t(263), size_t(777), size_t(1037), size_t(1293), size_t(1551)}) raw_[at] = 0;
}

std::string SlaveTablePath(const std::string& folder) { return folder + "/Profiset.DP"; }

bool LoadSlaveTable(const std::string& path, SlaveTable& table) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes(SlaveTable::FileSize);
  size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // 4000 bytes read give 4000 / 1807 = 2 records; the last 386 bytes are dropped.
  size_t whole = std::min<size_t>(n / SlaveRecord::Size, SlaveTable::Rows);
  for (size_t r = 0; r < whole; ++r)
    std::memcpy(table.records[r].Bytes(), &bytes[r * SlaveRecord::Size], SlaveRecord::Size);
  // False can therefore come back with leading records already replaced.
  if (n < SlaveTable::FileSize) return false;
  table.chained = bytes.back();
  return true;
}

std::string SlaveTableBytes(const SlaveTable& table) {
  std::string bytes;
  bytes.reserve(SlaveTable::FileSize);
  for (const SlaveRecord& r : table.records) bytes.append(reinterpret_cast<const char*>(r.Bytes()), SlaveRecord::Size);
  bytes.push_back(static_cast<char>(table.chained));
  return bytes;
}

bool SaveSlaveTable(const std::string& path, const SlaveTable& table) {
  return platform::replaceFile(path, SlaveTableBytes(table)) == 0;
}

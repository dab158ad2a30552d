/*
 * Stores a Modbus TCP configuration as two text files, reads it back and lists the configurations
 * of a folder. Values are found by line position alone, so saving and loading must keep the same
 * order and the same number of lines per row. Loading fills a fresh configuration and hands it
 * over at the end.
 */
#include "ide/openmodbus/modbustcpconfig.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/files/textlines.h"

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string FilePath(const std::string& folder, const std::string& name, const char* extension) {
  return platform::resolvePath(folder + "/" + name + extension);
}

// A line break inside a value would shift the values after it, so it becomes a blank.
void AddLine(std::string& text, std::string value) {
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  text += value + "\r\n";
}

}  // namespace

bool SaveModbusTcpConfig(const std::string& folder, const std::string& name, const ModbusTcpConfig& config) {
  std::string text;
  AddLine(text, config.address);
  AddLine(text, config.port);
  for (int row = 0; row < ModbusTcpRows; ++row) {
    for (const std::string& cell : config.rows[size_t(row)]) AddLine(text, cell);
    // The first row is followed by 2, the last by an empty line, so each row takes eight lines.
    AddLine(text, row + 1 < ModbusTcpRows ? std::to_string(row + 2) : std::string());
  }
  std::string tick;
  AddLine(tick, config.tick);
  return platform::replaceFile(FilePath(folder, name, ".TCP"), text) == 0 &&
         platform::replaceFile(FilePath(folder, name, ".TCK"), tick) == 0;
}

bool LoadModbusTcpConfig(const std::string& folder, const std::string& name, ModbusTcpConfig& config) {
  std::vector<std::string> lines;
  if (!ReadFileLines(FilePath(folder, name, ".TCP"), lines)) return false;
  ModbusTcpConfig read;
  // Keeps the caller's tick for when there is no .TCK file to read.
  read.tick = config.tick;
  auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  read.address = line(0);
  read.port = line(1);
  for (size_t row = 0; row < size_t(ModbusTcpRows); ++row)
    for (size_t cell = 0; cell < size_t(CellsPerRow); ++cell) read.rows[row][cell] = line(2 + 8 * row + cell);
  std::vector<std::string> tick;
  if (ReadFileLines(FilePath(folder, name, ".TCK"), tick) && !tick.empty()) read.tick = tick[0];
  config = read;
  return true;
}

std::vector<std::string> ModbusTcpConfigNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(platform::resolvePath(folder), ec)) {
    const fs::path& p = entry.path();
    if (entry.is_regular_file(ec) && Upper(p.extension().string()) == ".TCP")
      names.push_back(Upper(p.stem().string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

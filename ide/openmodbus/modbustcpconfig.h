#pragma once
// A Modbus TCP configuration as the window POPENMODBUS edits it, and its files in the project folder:
// <name>.TCP (the address, the port, then for each of the 399 rows its seven cells and the number of
// the next row, one value a line) and <name>.TCK (the tick). Texts are in the ANSI code page.
#include <array>
#include <string>
#include <vector>

constexpr int ModbusTcpRows = 399;
enum ModbusTcpCell { CellType, CellAddress, CellCount, CellVariables, CellCommand, CellSlave, CellComment, CellsPerRow };

struct ModbusTcpConfig {
  std::string address;
  std::string port = "502";
  std::string tick = "30";
  std::array<std::array<std::string, CellsPerRow>, ModbusTcpRows> rows;  // grid rows 1 to 399
};

// <folder>/<name>.TCP and <name>.TCK replaced; false when either cannot be written. Line breaks in a
// value are written as blanks (each value is one line).
bool SaveModbusTcpConfig(const std::string& folder, const std::string& name, const ModbusTcpConfig& config);
// Reads <folder>/<name>.TCP into config (rows past an early end of the file left empty), and the tick
// from <name>.TCK when it exists; false, config untouched, when the .TCP file does not exist.
bool LoadModbusTcpConfig(const std::string& folder, const std::string& name, ModbusTcpConfig& config);

// The names, upper-cased without extension, of the .TCP files of folder, sorted.
std::vector<std::string> ModbusTcpConfigNames(const std::string& folder);

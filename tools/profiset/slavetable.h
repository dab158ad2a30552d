#pragma once
// The DP slave table: 255 records of 1807 bytes kept as their raw bytes (the bytes behind a short
// string's length stay as they were), stored in the project folder as Profiset.DP followed by the
// chained-communications flag. Texts are Windows-1252 bytes.
#include <array>
#include <cstdint>
#include <string>

class SlaveRecord {
 public:
  static constexpr size_t Size = 1807;

  bool Head() const { return raw_[0] != 0; }
  void SetHead(bool head) { raw_[0] = head ? 1 : 0; }
  int MinSlaveInterval() const { return I16(1); }
  void SetMinSlaveInterval(int v) { SetU16(1, v); }
  int Station() const { return U16(3); }
  void SetStation(int v) { SetU16(3, v); }
  int ParamCount() const { return I16(5); }
  void SetParamCount(int v) { SetU16(5, v); }
  std::string ParamText() const { return Str(7); }
  void SetParamText(const std::string& s) { SetStr(7, s); }
  std::string ConfigText() const { return Str(263); }
  void SetConfigText(const std::string& s) { SetStr(263, s); }
  int IdentNumber() const { return U16(519); }
  void SetIdentNumber(int v) { SetU16(519, v); }
  std::string GsdPath() const { return Str(521); }
  void SetGsdPath(const std::string& s) { SetStr(521, s); }
  std::string Description() const { return Str(777); }
  void SetDescription(const std::string& s) { SetStr(777, s); }
  int Inputs() const { return U16(1033); }
  void SetInputs(int v) { SetU16(1033, v); }
  int Outputs() const { return U16(1035); }
  void SetOutputs(int v) { SetU16(1035, v); }
  std::string Command() const { return Str(1037); }
  void SetCommand(const std::string& s) { SetStr(1037, s); }
  std::string PlcWord() const { return Str(1293); }
  void SetPlcWord(const std::string& s) { SetStr(1293, s); }
  int Watchdog() const { return I16(1549); }
  void SetWatchdog(int v) { SetU16(1549, v); }
  std::string Comment() const { return Str(1551); }
  void SetComment(const std::string& s) { SetStr(1551, s); }

  // Empties the fields a cleared row loses; the other bytes stay.
  void Clear();

  uint8_t* Bytes() { return raw_.data(); }
  const uint8_t* Bytes() const { return raw_.data(); }

 private:
  int U16(size_t at) const { return raw_[at] | (raw_[at + 1] << 8); }
  int I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  void SetU16(size_t at, int v) {
    raw_[at] = static_cast<uint8_t>(v);
    raw_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Texts past 255 bytes are cut: callers refuse them before.
  std::string Str(size_t at) const { return std::string(reinterpret_cast<const char*>(&raw_[at + 1]), raw_[at]); }
  void SetStr(size_t at, const std::string& s);

  std::array<uint8_t, Size> raw_{};
};
static_assert(sizeof(SlaveRecord) == SlaveRecord::Size);

struct SlaveTable {
  static constexpr int Rows = 255;
  static constexpr size_t FileSize = Rows * SlaveRecord::Size + 1;
  std::array<SlaveRecord, Rows> records;  // row r is records[r - 1]
  uint8_t chained = 0;  // 1: chained communications (the byte as read is kept)

  SlaveRecord& Row(int r) { return records[static_cast<size_t>(r - 1)]; }
  const SlaveRecord& Row(int r) const { return records[static_cast<size_t>(r - 1)]; }
};

// <folder>/Profiset.DP.
std::string SlaveTablePath(const std::string& folder);
// Reads the file into the table: false when it cannot be read whole. A short file fills only the
// records it holds completely (the others and the flag stay as they were).
bool LoadSlaveTable(const std::string& path, SlaveTable& table);
// The file's bytes: the 255 records and the flag.
std::string SlaveTableBytes(const SlaveTable& table);
// Replaces the file by the 255 records and the flag through the one replacing write
// (platform/replacefile.h); false when it cannot be written, and the file then holds its former table.
bool SaveSlaveTable(const std::string& path, const SlaveTable& table);

/*
 * Turns the slave table into the test's grid rows and those rows into each station's slices of the
 * shared buffers, converts bytes to and from cell texts, and repeats an exchange until it is done
 * or its calls run out. TestStations needs the rows in TestRows' order, since a slice starts where
 * the bytes of the rows before it end. ParseTestByte checks typed text before BinaryTextToByte,
 * which itself refuses nothing.
 */
#include "tools/profiset/testgrid.h"

#include <cstdlib>

#include "unit32/files/gestfile.h"

std::string ByteToBinaryText(uint8_t b) {
  std::string text = " ";
  for (int bit = 7; bit >= 0; --bit) text += (b >> bit) & 1 ? '1' : '0';
  return text;
}

uint8_t BinaryTextToByte(const std::string& text) {
  std::string bits;
  for (char c : text)
    if (c != ' ') bits += c;
  if (bits.size() > 8) bits.erase(0, bits.size() - 8);
  uint8_t b = 0;
  // For 101 the characters from the right add 1 and 4, giving 5; a character other than 1 counts
  // as 0.
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[bits.size() - 1 - i] == '1') b = uint8_t(b | 1u << i);
  return b;
}

std::string FormatTestByte(uint8_t b, ByteFormat format) {
  static const char hex[] = "0123456789ABCDEF";
  switch (format) {
    case ByteFormat::Hexadecimal: return {hex[b >> 4], hex[b & 15]};
    case ByteFormat::Binary: return ByteToBinaryText(b);
    case ByteFormat::Decimal: break;
  }
  return std::to_string(b);
}

std::optional<uint8_t> ParseTestByte(const std::string& text, ByteFormat format) {
  std::string t = TrimBlanks(text);
  if (!t.empty() && t[0] == '$') t.erase(0, 1);
  if (format == ByteFormat::Binary) {
    std::string bits;
    for (char c : t)
      if (c != ' ') bits += c;
    if (bits.empty() || bits.size() > 8 || bits.find_first_not_of("01") != std::string::npos) return std::nullopt;
    return BinaryTextToByte(bits);
  }
  const bool hex = format == ByteFormat::Hexadecimal;
  // Three characters at most keep strtoul far from overflow: 0FF passes as 255, while hexadecimal
  // 100 is 256 and is refused below.
  if (t.empty() || t.size() > 3 || t.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return std::nullopt;
  const unsigned long v = std::strtoul(t.c_str(), nullptr, hex ? 16 : 10);
  if (v > 255) return std::nullopt;
  return uint8_t(v);
}

std::vector<TestRow> TestRows(const SlaveTable& table) {
  std::vector<TestRow> rows;
  for (const SlaveRecord& r : table.records) {
    if (r.Station() == 0) continue;
    rows.insert(rows.end(), size_t(r.Inputs()), TestRow{r.Station(), true});
    rows.insert(rows.end(), size_t(r.Outputs()), TestRow{r.Station(), false});
  }
  return rows;
}

std::vector<TestStation> TestStations(const std::vector<TestRow>& rows) {
  std::vector<TestStation> stations;
  size_t outputs = 0, inputs = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = int(i) + 1;
    // A station that comes back after another one starts a new run: stations 2, 3, 2 give three
    // entries, each with its own slices.
    if (stations.empty() || stations.back().station != rows[i].station || stations.back().lastRow != row - 1) {
      TestStation s;
      s.station = rows[i].station;
      s.firstRow = row;
      s.firstOutput = outputs;
      s.firstInput = inputs;
      stations.push_back(s);
    }
    TestStation& s = stations.back();
    s.lastRow = row;
    if (rows[i].input) ++s.inputs, ++inputs;
    else ++s.outputs, ++outputs;
  }
  return stations;
}

bool ExchangeWithinBound(DpMaster& master, DpClock& clock, unsigned station, const uint8_t* outputs,
                         uint8_t* inputs) {
  for (unsigned call = 0; call < MaxExchangeCalls; ++call) {
    // No pause comes before the first call, so 30 calls wait 29 times, 290 ms in all.
    if (call > 0) clock.Pause(10);
    if (master.ExchangeStation(station, outputs, inputs)) return true;
  }
  return false;
}

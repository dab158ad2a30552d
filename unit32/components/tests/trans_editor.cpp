// A stand-in for the chart's design-time editors: reads "Trans" from the current folder and writes it
// back changed. Pens (52 bytes): pen 1 turns cyan, pen 3 comes into use in yellow. Print settings
// (14 bytes): the flag is cleared and each word grows by 1. Any other size is left as it is.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

int main() {
  std::string bytes;
  {
    std::ifstream in("Trans", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
  };
  if (bytes.size() == 52) {
    put32(12, 0x00FFFF00);
    bytes[2] = 1;
    put32(12 + 8, 0x0000FFFF);
  } else if (bytes.size() == 14) {
    bytes[0] = 0;
    for (size_t at = 2; at < 14; at += 2) {
      uint16_t v = uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8) + 1;
      bytes[at] = char(v), bytes[at + 1] = char(v >> 8);
    }
  } else {
    return 1;
  }
  std::ofstream("Trans", std::ios::binary | std::ios::trunc) << bytes;
  return 0;
}

/*
 * Writes and reads integers low byte first, whatever the machine's byte order. Each read goes
 * through Take, which alone advances the position and latches failure, so callers may read a whole
 * record and check Ok once afterwards.
 */
#include "unit32/files/bytestream.h"

void ByteWriter::Int32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
}

void ByteWriter::String(const std::string& s) {
  Int32(static_cast<int32_t>(s.size()));
  out_ += s;
}

bool ByteReader::Take(size_t n, std::string_view& bytes) {
  // pos_ never exceeds the size, so the subtraction cannot wrap, whereas pos_ + n could for a huge
  // n.
  if (!ok_ || n > data_.size() - pos_) {
    ok_ = false;
    return false;
  }
  bytes = data_.substr(pos_, n);
  pos_ += n;
  return true;
}

uint8_t ByteReader::Byte() {
  std::string_view b;
  return Take(1, b) ? static_cast<uint8_t>(b[0]) : 0;
}

int32_t ByteReader::Int32() {
  std::string_view b;
  if (!Take(4, b)) return 0;
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(b[i]);
  return static_cast<int32_t>(u);
}

std::string ByteReader::String() {
  int32_t n = Int32();
  std::string_view b;
  if (n <= 0 || !Take(static_cast<size_t>(n), b)) return {};
  return std::string(b);
}

std::string ByteReader::ShortString() {
  uint8_t n = Byte();
  std::string_view b;
  if (n == 0 || !Take(n, b)) return {};
  return std::string(b);
}

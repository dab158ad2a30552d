/*
 * Moves numbers and byte runs between memory and form streams, low byte first. The reader calls
 * need before it touches or passes any byte, so a read that throws leaves the position where it
 * was.
 */
#include "unit32/forms/formstream.h"

#include <cstring>

void FormReader::need(size_t count) const {
  // Compared with what remains instead of adding to pos_, since a huge count could wrap the sum
  // round. pos_ never exceeds the size, so remaining() cannot wrap either.
  if (count > remaining())
    throw FormStreamError("form stream ends at byte " + std::to_string(bytes_.size()) + ", " +
                          std::to_string(count) + " bytes wanted at byte " + std::to_string(pos_));
}

void FormReader::seek(size_t pos) {
  // The end itself is allowed; the next read of a byte then throws.
  if (pos > bytes_.size()) throw FormStreamError("seek past the end of the form stream");
  pos_ = pos;
}

uint8_t FormReader::u8() {
  need(1);
  return bytes_[pos_++];
}

uint16_t FormReader::u16() {
  need(2);
  uint16_t v = uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
  pos_ += 2;
  return v;
}

uint32_t FormReader::u32() {
  need(4);
  uint32_t v = uint32_t(bytes_[pos_]) | uint32_t(bytes_[pos_ + 1]) << 8 | uint32_t(bytes_[pos_ + 2]) << 16 |
               uint32_t(bytes_[pos_ + 3]) << 24;
  pos_ += 4;
  return v;
}

void FormReader::read(void* target, size_t count) {
  need(count);
  if (count) std::memcpy(target, bytes_.data() + pos_, count);
  pos_ += count;
}

std::string FormReader::bytes(size_t count) {
  need(count);
  std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), count);
  pos_ += count;
  return s;
}

void FormReader::skip(size_t count) {
  need(count);
  pos_ += count;
}

void FormWriter::u16(uint16_t v) {
  out_.push_back(uint8_t(v));
  out_.push_back(uint8_t(v >> 8));
}

void FormWriter::u32(uint32_t v) {
  // 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
}

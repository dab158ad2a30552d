#pragma once
// Little-endian reading and writing of form streams held in memory. Every read is checked against the
// bytes that remain, so a damaged or truncated description fails cleanly instead of reading past its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A form stream ended before the data it announces, or holds data that cannot be written.
class FormStreamError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class FormReader {
public:
  explicit FormReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t position() const { return pos_; }
  size_t size() const { return bytes_.size(); }
  size_t remaining() const { return bytes_.size() - pos_; }
  bool atEnd() const { return pos_ == bytes_.size(); }
  void seek(size_t pos);

  uint8_t u8();
  uint16_t u16();
  int16_t i16() { return int16_t(u16()); }
  uint32_t u32();
  int32_t i32() { return int32_t(u32()); }
  void read(void* target, size_t count);
  std::string bytes(size_t count);
  void skip(size_t count);

private:
  void need(size_t count) const;
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

class FormWriter {
public:
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v);
  void i16(int16_t v) { u16(uint16_t(v)); }
  void u32(uint32_t v);
  void i32(int32_t v) { u32(uint32_t(v)); }
  void bytes(std::string_view data) { out_.insert(out_.end(), data.begin(), data.end()); }
  void bytes(std::span<const uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
  void zeros(size_t count) { out_.insert(out_.end(), count, 0); }

  size_t size() const { return out_.size(); }
  const std::vector<uint8_t>& data() const { return out_; }

private:
  std::vector<uint8_t> out_;
};

#pragma once
// Little-endian fields of the editors' files (ladder, grafcet): bytes, 32-bit integers, strings with a
// 32-bit length and (version 1) short strings with a length byte. The reader never reads past its data:
// a count or length larger than the bytes that remain fails it, and every later read fails too.
#include <cstdint>
#include <string>
#include <string_view>

class ByteWriter {
 public:
  void Byte(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Bool(bool v) { Byte(v ? 1 : 0); }
  void Int32(int32_t v);
  void String(const std::string& s);
  const std::string& Bytes() const { return out_; }
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}
  uint8_t Byte();
  bool Bool() { return Byte() != 0; }
  int32_t Int32();
  std::string String();
  std::string ShortString();
  size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  bool Take(size_t n, std::string_view& bytes);
  std::string_view data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

/*
 * Builds Modbus RTU request frames and checks the replies to them, keeping no state between calls.
 * RequestFrame and CheckReply take the function code and data size from the same Request through
 * Function and DataBytes, so both directions agree. Neither checks ranges, so Valid must have
 * passed first. ReplyLength tells a caller gathering bytes when the reply is ready for CheckReply.
 */
#include "runtime/natives/modbusframe.h"

#include <cstring>

namespace modbus {

namespace {

void Put16(std::string& s, int value) {
  s += char((value >> 8) & 0xFF);
  s += char(value & 0xFF);
}

int Get16(const std::string& s, size_t at) { return (uint8_t(s[at]) << 8) | uint8_t(s[at + 1]); }

int WriteFunction(const Request& r) { return r.bits ? 15 : 16; }
// A write ignores r.function: its code follows from bits alone.
int Function(const Request& r) { return r.read ? r.function : WriteFunction(r); }
// Bits round up to whole bytes: 10 bits take 2 bytes, 10 words take 20.
size_t DataBytes(const Request& r) { return r.bits ? size_t(r.count + 7) / 8 : size_t(r.count) * 2; }

}  // namespace

int MaxCount(const Request& r) {
  if (r.bits) return r.read ? 2000 : 1968;
  return r.read ? 125 : 123;
}

bool Valid(const Request& r) {
  bool functionFits = !r.read || (r.bits ? (r.function == 1 || r.function == 2) : (r.function == 3 || r.function == 4));
  // The range may end at 0x10000 but not pass it: address 65535 allows only a count of 1.
  return functionFits && r.slave >= 1 && r.slave <= 247 && r.address >= 0 && r.count >= 1 &&
         r.count <= MaxCount(r) && r.address + r.count <= 0x10000;
}

uint16_t Crc16(const uint8_t* data, size_t size) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

std::string WithCrc(std::string bytes) {
  uint16_t crc = Crc16(bytes);
  bytes += char(crc & 0xFF);
  bytes += char(crc >> 8);
  return bytes;
}

std::string RequestFrame(const Request& r, const uint8_t* data) {
  std::string f;
  f += char(r.slave);
  f += char(Function(r));
  Put16(f, r.address);
  Put16(f, r.count);
  if (!r.read) {
    f += char(DataBytes(r));
    if (r.bits) {
      // Element i goes to bit i % 8 of byte i / 8, so element 9 is bit 1 of the second byte;
      // unused bits stay 0.
      std::string packed(DataBytes(r), '\0');
      for (int i = 0; i < r.count; ++i)
        if (data[i]) packed[size_t(i / 8)] = char(uint8_t(packed[size_t(i / 8)]) | (1 << (i % 8)));
      f += packed;
    } else {
      for (int i = 0; i < r.count; ++i) {
        uint16_t word;
        std::memcpy(&word, data + 2 * i, 2);
        Put16(f, word);
      }
    }
  }
  return WithCrc(f);
}

size_t GoodReplyLength(const Request& r) { return r.read ? 5 + DataBytes(r) : 8; }

size_t ReplyLength(const Request& r, const std::string& received) {
  if (received.size() < 2) return 0;
  return uint8_t(received[1]) == (Function(r) | 0x80) ? 5 : GoodReplyLength(r);
}

Reply CheckReply(const Request& r, const std::string& reply, uint8_t* data) {
  // A CRC taken over a frame that ends in its own CRC, low byte first, comes to 0.
  if (reply.size() < 5 || Crc16(reply) != 0 || uint8_t(reply[0]) != r.slave) return Reply::Bad;
  int function = uint8_t(reply[1]);
  if (function == (Function(r) | 0x80)) return reply.size() == 5 ? Reply::Exception : Reply::Bad;
  if (function != Function(r) || reply.size() != GoodReplyLength(r)) return Reply::Bad;
  if (!r.read) return Get16(reply, 2) == r.address && Get16(reply, 4) == r.count ? Reply::Good : Reply::Bad;
  if (uint8_t(reply[2]) != DataBytes(r)) return Reply::Bad;
  // Reached only after every check, so a bad or exception reply leaves data untouched.
  for (int i = 0; i < r.count; ++i) {
    if (r.bits) {
      data[i] = (uint8_t(reply[3 + size_t(i / 8)]) >> (i % 8)) & 1;
    } else {
      uint16_t word = uint16_t(Get16(reply, 3 + 2 * size_t(i)));
      std::memcpy(data + 2 * i, &word, 2);
    }
  }
  return Reply::Good;
}

}  // namespace modbus

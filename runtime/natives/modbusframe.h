#pragma once
// Modbus RTU frames of the serial driver: the request of a read (functions 1 to 4) or a write (15 for
// bits, 16 for words), and the check of its reply (slave, function, byte count or echo, CRC, exception).
// The PLC data is a run of Word cells (word requests) or of Boolean bytes (bit requests).
#include <cstddef>
#include <cstdint>
#include <string>

namespace modbus {

struct Request {
  bool read = true;
  bool bits = false;
  int function = 3;  // of a read: 1 coils, 2 discrete inputs, 3 holding registers, 4 input registers
  int address = 0;
  int count = 1;
  int slave = 1;
  bool operator==(const Request&) const = default;
};

// The largest count of each kind of request, so that every frame fits 256 bytes.
int MaxCount(const Request& r);
// True when the request's numbers are within Modbus ranges.
bool Valid(const Request& r);

uint16_t Crc16(const uint8_t* data, size_t size);
inline uint16_t Crc16(const std::string& bytes) {
  return Crc16(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
// bytes followed by their CRC, low byte first.
std::string WithCrc(std::string bytes);

// The request frame; a write takes its values from data.
std::string RequestFrame(const Request& r, const uint8_t* data);
// The length of a good reply.
size_t GoodReplyLength(const Request& r);
// The length the reply will have once its first two bytes are known (an exception reply is 5 bytes);
// 0 while fewer bytes came.
size_t ReplyLength(const Request& r, const std::string& received);

enum class Reply { Good, Exception, Bad };
// Checks a complete reply; a good reply to a read stores its values into data.
Reply CheckReply(const Request& r, const std::string& reply, uint8_t* data);

}  // namespace modbus

/*
 * Advances one Modbus exchange per serial port through repeated calls of Exec, keeping its
 * progress in the port's Line. One call sends the request after the line's silence, later calls
 * gather bytes until ReplyLength is met or the deadline passes, and Over ends the exchange and
 * starts the next silence. The caller must repeat the same request and data pointer, as both
 * identify the pending exchange.
 */
#include "runtime/natives/modbusmaster.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/serialport.h"

namespace modbus {

namespace {

using Clock = std::chrono::steady_clock;

struct Line {
  bool pending = false;
  Request request;
  uint8_t* data = nullptr;
  std::string reply;
  Clock::time_point deadline;
  Clock::time_point quietUntil;  // the silence that separates frames
};

Line lines[17];

// Time of count bytes on the line at the port's speed, with a floor for fast lines.
std::chrono::microseconds LineTime(size_t count, uint32_t baud) {
  // Counts 11 bits a byte: 8 bytes at 9600 baud take 9166 microseconds.
  return std::chrono::microseconds(baud ? uint64_t(count) * 11'000'000 / baud : 0);
}

bool Over(Line& line, bool& ok, bool success, uint32_t baud) {
  ok = success;
  line.pending = false;
  // Four bytes at 9600 baud give 4583 microseconds; at 115200 they give 381, so the floor of 1750
  // applies.
  line.quietUntil = Clock::now() + std::max(LineTime(4, baud), std::chrono::microseconds(1750));
  return true;
}

}  // namespace

bool Exec(int port, const Request& r, uint8_t* data, bool& ok) {
  if (port < 1 || port > 16 || !data || !Valid(r) || !platform::serialIsOpen(port)) {
    if (port >= 1 && port <= 16) lines[port].pending = false;
    ok = false;
    return true;
  }
  Line& line = lines[port];
  uint32_t baud = platform::serialBaud(port);
  if (line.pending && (!(line.request == r) || line.data != data)) line.pending = false;
  if (!line.pending) {
    if (Clock::now() < line.quietUntil) return false;
    // Late bytes of an abandoned or overdue reply would otherwise be taken for the start of this
    // one.
    platform::serialPurgeInput(port);
    std::string frame = RequestFrame(r, data);
    if (!platform::serialSend(port, frame)) return Over(line, ok, false, baud);
    line.pending = true;
    line.request = r;
    line.data = data;
    line.reply.clear();
    line.deadline = Clock::now() + LineTime(frame.size() + GoodReplyLength(r), baud) +
                    std::chrono::milliseconds(kReplyTimeoutMs);
    return false;
  }
  uint8_t buffer[256];
  while (size_t n = platform::serialReadAvailable(port, buffer, sizeof buffer))
    line.reply.append(reinterpret_cast<char*>(buffer), n);
  size_t length = ReplyLength(r, line.reply);
  if (length && line.reply.size() >= length) {
    // CheckReply wants the exact length, so surplus bytes are cut off.
    line.reply.resize(length);
    return Over(line, ok, CheckReply(r, line.reply, data) == Reply::Good, baud);
  }
  if (Clock::now() > line.deadline) return Over(line, ok, false, baud);
  return false;
}

}  // namespace modbus

/*
 * Plays the PLC end of a serial line on a thread of its own. The loop gathers bytes up to a CR and
 * passes them to a receiving step, which joins split commands and hands out the waiting frames of
 * a split answer. A complete command is then decoded, run against the memory map and answered. One
 * mutex covers the memory, units, fault, frame log and split state. It is held from the arrival of
 * a frame until its answer is built, so a setting made by the test applies to whole commands.
 */
#include "tools/shared/tests/hostlinkpeer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

bool IsHex(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A decimal field; -1 when it holds anything but digits.
int Number(const std::string& text) {
  if (text.empty()) return -1;
  for (char c : text)
    if (!isdigit(static_cast<unsigned char>(c))) return -1;
  // Callers pass at most four characters, so the value fits an int.
  return atoi(text.c_str());
}

std::string Hex4(uint16_t value) {
  char text[8];
  snprintf(text, sizeof text, "%04X", value);
  return text;
}

}  // namespace

HostLinkPeer::HostLinkPeer() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  grantpt(master_);
  unlockpt(master_);
  device_ = ptsname(master_);
  termios mode{};
  if (tcgetattr(master_, &mode) == 0) {
    // Raw mode turns off echo and CR/NL translation, so the CR that ends each frame arrives
    // unchanged.
    cfmakeraw(&mode);
    tcsetattr(master_, TCSANOW, &mode);
  }
  thread_ = std::thread([this] { Serve(); });
}

HostLinkPeer::~HostLinkPeer() {
  // The loop looks at stop_ at least every 20 ms or so. The join comes before the close, so the
  // thread never polls a closed descriptor.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) close(master_);
}

void HostLinkPeer::ServeUnits(std::set<int> units) {
  std::lock_guard<std::mutex> hold(lock_);
  units_ = std::move(units);
}

void HostLinkPeer::SetWord(char area, int address, uint16_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  memory_[{area, address}] = value;
}

uint16_t HostLinkPeer::Word(char area, int address) {
  std::lock_guard<std::mutex> hold(lock_);
  // A lookup with find leaves no entry behind; an address never written reads as 0.
  auto found = memory_.find({area, address});
  return found == memory_.end() ? 0 : found->second;
}

void HostLinkPeer::SetFault(Fault fault, const std::string& endCode) {
  std::lock_guard<std::mutex> hold(lock_);
  fault_ = fault;
  endCode_ = endCode;
}

std::vector<std::string> HostLinkPeer::Frames() {
  std::lock_guard<std::mutex> hold(lock_);
  return frames_;
}

std::string HostLinkPeer::Mode() {
  std::lock_guard<std::mutex> hold(lock_);
  return mode_;
}

std::string HostLinkPeer::Fcs(const std::string& bytes) {
  unsigned sum = 0;
  for (unsigned char c : bytes) sum ^= c;
  char text[4];
  snprintf(text, sizeof text, "%02X", sum & 0xFF);
  return text;
}

// Reads bytes until CR and answers each frame. While the other end is closed the master reads EIO: the
// loop then waits and tries again.
void HostLinkPeer::Serve() {
  std::string frame;
  while (!stop_) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, 20) <= 0 || !(ready.revents & POLLIN)) {
      // A hang-up makes poll return at once, so without this pause the loop would spin.
      if (ready.revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    char bytes[256];
    ssize_t n = read(master_, bytes, sizeof bytes);
    if (n <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // One read may hold part of a frame or several frames; frame keeps an unfinished one for the
    // next read.
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] != '\r') {
        // Bytes past 4096 are dropped until a CR ends the frame.
        if (frame.size() < 4096) frame += bytes[i];
        continue;
      }
      std::string answer = Receive(frame);
      frame.clear();
      if (!answer.empty() && write(master_, answer.data(), answer.size()) < 0) continue;
    }
  }
}

std::string HostLinkPeer::Receive(const std::string& frame) {
  std::lock_guard<std::mutex> hold(lock_);
  if (frame.empty()) {
    if (rest_.empty()) return "";
    std::string next = rest_.front();
    rest_.erase(rest_.begin());
    return next;
  }
  frames_.push_back(frame);
  // A new frame gives up whatever was left of the previous answer.
  rest_.clear();
  const bool last = frame.back() == '*';
  if (frame[0] == '@') command_.clear(), commandBad_ = false;  // a new command
  // Whole commands, stray continuations and frames too short for a check sequence go straight to
  // Answer, which does its own checks. Only an opening "@" frame without "*", or a continuation of
  // one, goes on to the joining below.
  if (frame.size() < (last ? 3u : 2u) || (command_.empty() && (last || frame[0] != '@'))) {
    command_.clear();
    return Answer(frame);
  }
  const size_t size = frame.size() - (last ? 3 : 2);
  commandBad_ = commandBad_ || Fcs(frame.substr(0, size)) != frame.substr(size, 2);
  command_ += frame.substr(0, size);
  if (!last) return "\r";
  std::string whole = command_;
  std::string sum = Fcs(whole);
  // Answer sees the joined command as one frame. A bad part is passed on as a sum that cannot
  // match: "00", or "01" when the right one is "00".
  if (commandBad_) sum = sum == "00" ? "01" : "00";
  command_.clear();
  commandBad_ = false;
  return Answer(whole + sum + "*");
}

// The answer to one whole command (without its CR); empty for none.
std::string HostLinkPeer::Answer(const std::string& frame) {
  // Receive already holds lock_, which is not recursive, so Word and SetWord must not be called
  // from here. Anything before the "@" is skipped. The shortest frame taken has 9 characters: "@",
  // unit, header, one character of data, check sequence and "*".
  size_t at = frame.find('@');
  if (at == std::string::npos || frame.size() < at + 9 || frame.back() != '*') return "";
  std::string text = frame.substr(at, frame.size() - at - 3);
  std::string fcs = frame.substr(frame.size() - 3, 2);
  int unit = Number(text.substr(1, 2));
  if (unit < 0 || (!units_.empty() && !units_.count(unit)) || fault_ == Fault::Silent) return "";
  std::string header = text.substr(3, 2), data = text.substr(5);
  std::string code = "00", reply;

  auto words = [&](char area, const std::string& rest) {
    // "01000002" reads 2 words from address 100.
    int address = Number(rest.substr(0, 4)), count = rest.size() >= 8 ? Number(rest.substr(4, 4)) : -1;
    if (address < 0 || count < 0) return std::string("14");
    for (int i = 0; i < count; ++i) {
      auto found = memory_.find({area, address + i});
      uint16_t value = found == memory_.end() ? 0 : found->second;
      reply += area == 'G' ? std::string(1, value ? '1' : '0') : Hex4(value);
    }
    return std::string("00");
  };
  auto write = [&](char area, const std::string& rest) {
    int address = Number(rest.substr(0, 4));
    if (address < 0) return std::string("14");
    size_t width = area == 'G' ? 1 : 4;
    std::string values = rest.substr(4);
    if (values.empty() || values.size() % width) return std::string("18");
    for (size_t i = 0; i < values.size(); i += width) {
      std::string one = values.substr(i, width);
      if (!IsHex(one)) return std::string("14");
      // "00070042FFFF" stores 0x42 at 7 and 0xFFFF at 8; for 'G' each character is one flag.
      memory_[{area, address + int(i / width)}] = uint16_t(strtoul(one.c_str(), nullptr, 16));
    }
    return std::string("00");
  };

  // The sum is checked first, so a damaged command changes neither memory nor mode.
  if (Fcs(text) != fcs) {
    code = "13";
  } else if (header == "TS") {
    // The test command echoes its data with no end code in front.
    code = "";
    reply = data;
  } else if (header == "SC") {
    mode_ = data;
  } else if (header == "R#" || header == "W#") {
    // The first four characters are not looked at: "CNT 00120500" stores 0x0500 as preset 12.
    int number = data.size() >= 8 ? Number(data.substr(4, 4)) : -1;
    if (number < 0) {
      code = "14";
    } else if (header == "R#") {
      reply = Hex4(memory_[{'#', number}]);
    } else if (data.size() == 12 && IsHex(data.substr(8))) {
      memory_[{'#', number}] = uint16_t(strtoul(data.substr(8).c_str(), nullptr, 16));
    } else {
      code = "14";
    }
  } else if (header.size() == 2 && (header[0] == 'R' || header[0] == 'W') &&
             std::string("DRHJLCG").find(header[1]) != std::string::npos) {
    char area = header[1];
    code = header[0] == 'R' ? words(area, data) : write(area, data);
    if (code != "00") reply.clear();
  } else {
    code = "16";
  }

  // The command has already run here, so a write takes effect even when its answer is spoiled.
  // Fault::Silent returned earlier, before anything ran.
  switch (fault_) {
    case Fault::EndCode: code = endCode_, reply.clear(); break;
    case Fault::WrongUnit: unit = (unit + 1) % 100; break;
    case Fault::WrongHeader: header = header == "RD" ? "RR" : "RD"; break;
    case Fault::Short: return "@0*\r";
    case Fault::Garbled: return "x@*?" + std::string(3, char(0xFF)) + "\r";
    case Fault::Long: return "@" + std::string(299, '0') + "\r";
    default: break;
  }
  char unitText[12];
  snprintf(unitText, sizeof unitText, "%02d", unit);
  std::string answer = "@" + std::string(unitText) + header + code + reply;
  std::vector<std::string> frames;
  // at moves on by the old size before size becomes 124. A read of 40 words gives 7 + 160 = 167
  // characters, cut into 127 and 40.
  for (size_t at = 0, size = 127; at < answer.size(); at += size, size = 124) frames.push_back(answer.substr(at, size));
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string sum = Fcs(frames[i]);
    if (fault_ == Fault::BadFcs) sum = sum == "00" ? "01" : "00";
    frames[i] += sum + (i + 1 == frames.size() ? "*\r" : "\r");
  }
  // The answer starts with "@", so there is at least one frame. The others wait for the lone CRs
  // that Receive answers.
  rest_.assign(frames.begin() + 1, frames.end());
  return frames[0];
}

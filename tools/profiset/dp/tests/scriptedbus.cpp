/*
 * Cuts the master's byte stream into telegrams and queues the scripted slaves' replies. Transmit
 * collects bytes in in_ and hands each whole telegram to Answer, which appends any reply to out_;
 * Receive drains that queue. After ServeSocket a thread makes the same two calls under lock_, so a
 * test must hold Guard() to touch the slaves.
 */
#include "tools/profiset/dp/tests/scriptedbus.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

ScriptedBus::~ScriptedBus() {
  stop_ = true;
  // The thread still polls listenFd_, so it is joined before the descriptor is closed.
  if (server_.joinable()) server_.join();
  if (listenFd_ >= 0) close(listenFd_);
}

// The checksum is the byte sum modulo 256; a bad one starts from 0x5A instead of 0. Unit 00 03 08
// 12 34 gives 0x51, or 0xAB when spoiled.
void ScriptedBus::SendSd2(const std::vector<uint8_t>& unit, bool badFcs) {
  uint8_t fcs = badFcs ? 0x5A : 0;
  out_.insert(out_.end(), {0x68, uint8_t(unit.size()), uint8_t(unit.size()), 0x68});
  for (uint8_t b : unit) fcs = uint8_t(fcs + b);
  out_.insert(out_.end(), unit.begin(), unit.end());
  out_.insert(out_.end(), {fcs, 0x16});
}

void ScriptedBus::Answer(const std::vector<uint8_t>& t) {
  ++telegrams;
  const bool sd1 = t[0] == 0x10;
  // The top bit of the address only says that SAP bytes follow, hence the 0x7F masks below.
  const unsigned da = sd1 ? t[1] : t[4];
  if (da == 0xFF) return;  // broadcast
  auto it = slaves.find(da & 0x7F);
  if (it == slaves.end()) return;
  ScriptedSlave& s = it->second;
  ++s.requests;
  if (s.silent) return;
  const uint8_t address = uint8_t(da & 0x7F);
  const size_t before = out_.size();
  if (sd1 && t[3] == 0x49) {
    out_.insert(out_.end(), {0x10, 0x00, address, 0x00, address, 0x16});
  } else if (!sd1 && (da & 0x80)) {
    const uint8_t dsap = t[7];
    const std::vector<uint8_t> data(t.begin() + 9, t.end() - 2);
    if (dsap == 59) {
      std::vector<uint8_t> unit = {0x80, uint8_t(address | 0x80), 0x08, 62, 59};
      unit.insert(unit.end(), s.cfg.begin(), s.cfg.end());
      SendSd2(unit);
    } else if (dsap == 60) {
      std::vector<uint8_t> unit = {0x80, uint8_t(address | 0x80), 0x08, 62, 60};
      const uint8_t standard[6] = {s.diagStatus, 0x0C, 0x00, 0x00, uint8_t(s.ident >> 8), uint8_t(s.ident)};
      unit.insert(unit.end(), standard, standard + s.standardDiagBytes);
      unit.insert(unit.end(), s.extDiag.begin(), s.extDiag.end());
      SendSd2(unit);
    } else if (dsap == 61) {
      s.prm = data;
      out_.push_back(0xE5);
    } else if (dsap == 62) {
      s.cfg = data;
      out_.push_back(0xE5);
    }
  } else {
    // Nine bytes frame the outputs: four of header, three of address and control, checksum and end
    // byte. A telegram of 10 bytes thus carries one output.
    const size_t outputs = sd1 ? 0 : t.size() - 9;
    if (s.outputCount >= 0 && outputs != size_t(s.outputCount)) return;  // not the slave's configuration
    if (!sd1) s.outputs.assign(t.begin() + 7, t.end() - 2);
    if (s.inputs.empty()) {
      out_.push_back(0xE5);
    } else {
      std::vector<uint8_t> unit = {0x00, address, s.exchangeFc};
      unit.insert(unit.end(), s.inputs.begin(), s.inputs.end());
      SendSd2(unit, s.badFcs);
    }
  }
  if (out_.size() > before) out_.insert(out_.end(), trailing.begin(), trailing.end());
}

void ScriptedBus::Transmit(const uint8_t* bytes, size_t count) {
  in_.insert(in_.end(), bytes, bytes + count);
  for (;;) {
    if (in_.empty()) return;
    size_t need;
    // A telegram may arrive in pieces, so nothing is cut before need bytes are there. A length
    // byte of 5 means 11 bytes in all.
    if (in_[0] == 0x10) need = 6;
    else if (in_[0] == 0x68 && in_.size() >= 2) need = in_[1] + 6u;
    else if (in_[0] == 0x68) return;
    else {  // idle bytes and noise
      in_.erase(in_.begin());
      continue;
    }
    if (in_.size() < need) return;
    std::vector<uint8_t> t(in_.begin(), in_.begin() + long(need));
    in_.erase(in_.begin(), in_.begin() + long(need));
    Answer(t);
  }
}

size_t ScriptedBus::Receive(uint8_t* bytes, size_t max) {
  size_t n = std::min(max, out_.size());
  std::copy_n(out_.begin(), n, bytes);  // bytes may be null when nothing is asked
  out_.erase(out_.begin(), out_.begin() + long(n));
  return n;
}

void ScriptedBus::ServeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  unlink(path.c_str());
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // Listening starts before the thread does, so a client can connect as soon as ServeSocket
  // returns.
  listen(listenFd_, 1);
  server_ = std::thread([this] {
    int fd = -1;
    while (!stop_) {
      pollfd p{fd >= 0 ? fd : listenFd_, POLLIN, 0};
      // The 20 ms timeout lets the loop notice stop_ on a quiet line.
      if (poll(&p, 1, 20) <= 0) continue;
      if (fd < 0) {
        fd = accept(listenFd_, nullptr, nullptr);
        continue;
      }
      uint8_t bytes[512];
      ssize_t n = recv(fd, bytes, sizeof bytes, 0);
      if (n <= 0) break;
      std::lock_guard<std::mutex> g(lock_);
      Transmit(bytes, size_t(n));
      size_t answer = Receive(bytes, sizeof bytes);
      if (answer > 0) send(fd, bytes, answer, MSG_NOSIGNAL);
    }
    if (fd >= 0) close(fd);
  });
}

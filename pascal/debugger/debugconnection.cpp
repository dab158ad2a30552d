/*
 * Carries requests, replies and stop events over one socket. The reader thread files each message
 * under lock_ and signals changed_; Request and WaitStop sleep on that condition until their own
 * data or closed_ appears. Request holds requestLock_ for the whole exchange because there is a
 * single reply slot.
 */
#include "pascal/debugger/debugconnection.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

using namespace platform;

// The descriptor is closed only after the join, so its number cannot be reused while the reader
// still receives on it. Must not run on the reader thread, which cannot join itself.
DebugConnection::~DebugConnection() {
  Close();
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) close(fd_);
}

bool DebugConnection::Open(std::string& error, int helloLimitMs) {
  fd_ = connectDebugChannel(error);
  if (fd_ < 0) return false;
  // 2500 ms becomes 2 s and 500000 microseconds.
  timeval limit{helloLimitMs / 1000, (helloLimitMs % 1000) * 1000};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  uint8_t type;
  std::vector<uint8_t> payload;
  if (!receiveDebugMessage(fd_, type, payload) || type != DmHello) {
    error = "the run-time did not answer on the debug channel";
    Close();
    return false;
  }
  std::memcpy(&hello, payload.data(), sizeof hello);
  if (hello.busy) {
    Close();
    return true;
  }
  // Zero means no time limit; with the hello's limit kept, a quiet channel would end ReadLoop.
  timeval none{0, 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
  reader_ = std::thread(&DebugConnection::ReadLoop, this);
  return true;
}

void DebugConnection::ReadLoop() {
  uint8_t type;
  std::vector<uint8_t> payload;
  while (receiveDebugMessage(fd_, type, payload)) {
    std::lock_guard g(lock_);
    if (type == DmStop) {
      DebugStop stop;
      std::memcpy(&stop, payload.data(), sizeof stop);
      stops_.push_back(stop);
    } else {
      replied_ = true;
      replyType_ = type;
      reply_ = payload;
    }
    changed_.notify_all();
  }
  {
    std::lock_guard g(lock_);
    closed_ = true;
    changed_.notify_all();
  }
  // Called with lock_ released, so the callback may use Closed or Close.
  if (onClosed) onClosed();
}

bool DebugConnection::Request(uint8_t type, const void* payload, uint32_t size, uint8_t replyType,
                              std::vector<uint8_t>& reply) {
  std::lock_guard one(requestLock_);
  {
    std::lock_guard g(lock_);
    if (closed_ || fd_ < 0) return false;
    // Cleared before sending, so that a fast reply is not wiped out.
    replied_ = false;
  }
  if (!sendDebugMessage(fd_, type, payload, size)) return false;
  std::unique_lock g(lock_);
  changed_.wait(g, [&] { return replied_ || closed_; });
  if (!replied_ || replyType_ != replyType) return false;
  reply = std::move(reply_);
  return true;
}

bool DebugConnection::WaitStop(DebugStop& stop) {
  std::unique_lock g(lock_);
  changed_.wait(g, [&] { return !stops_.empty() || closed_; });
  // Stops still queued at closing are not delivered.
  if (closed_) return false;
  stop = stops_.front();
  stops_.pop_front();
  return true;
}

bool DebugConnection::Closed() {
  std::lock_guard g(lock_);
  return closed_;
}

void DebugConnection::Close() {
  std::lock_guard g(lock_);
  if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
  closed_ = true;
  changed_.notify_all();
}

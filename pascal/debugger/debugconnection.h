#pragma once
// The debugger's end of the debug channel: one connection to the run-time's stub, whose hello it
// reads before anything else. A reader thread of its own sorts what arrives: replies go to the one
// request waiting for them, stops queue for the event thread. Requests may come from any thread, one
// at a time.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/debugchannel.h"

class DebugConnection {
 public:
  DebugConnection() = default;
  ~DebugConnection();
  DebugConnection(const DebugConnection&) = delete;
  DebugConnection& operator=(const DebugConnection&) = delete;

  // Connects and reads the run-time's hello, waiting helloLimitMs at most for it; false with the
  // reason in error. A busy run-time (another debugger attached) answers true with hello.busy set and
  // the connection closed.
  bool Open(std::string& error, int helloLimitMs = 2000);
  platform::DebugHello hello{};

  // Sends a request and waits for its reply of replyType; false when the channel is gone.
  bool Request(uint8_t type, const void* payload, uint32_t size, uint8_t replyType, std::vector<uint8_t>& reply);
  // The next stop; false once the channel has closed.
  bool WaitStop(platform::DebugStop& stop);
  // Ends the channel: waiting requests and WaitStop return false.
  void Close();
  bool Closed();
  // Called on the connection's reader thread once the channel has closed, from either end (the
  // run-time quit or was killed); set before Open.
  std::function<void()> onClosed;

 private:
  void ReadLoop();

  int fd_ = -1;
  std::thread reader_;
  std::mutex requestLock_;  // one request at a time
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<platform::DebugStop> stops_;
  bool replied_ = false;
  uint8_t replyType_ = 0;
  std::vector<uint8_t> reply_;
  bool closed_ = false;
};

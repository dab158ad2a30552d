#pragma once
// A Modbus RTU slave for tests, served by Debian's libmodbus on the master side of a pseudo-terminal
// whose other end the run-time opens as its serial port.
#include <atomic>
#include <mutex>
#include <thread>

#include <modbus/modbus.h>

class RtuSlave {
 public:
  // Serves slave on fd with a map of 64 of each kind.
  RtuSlave(int fd, int slave = 1);
  ~RtuSlave();
  RtuSlave(const RtuSlave&) = delete;
  RtuSlave& operator=(const RtuSlave&) = delete;

  // The requests received so far.
  int Requests() const { return requests_; }

  // Runs f on the map while no request is served.
  template <class F>
  void With(F f) {
    std::lock_guard<std::mutex> hold(lock_);
    f(*map_);
  }

 private:
  void Serve();

  modbus_t* ctx_;
  modbus_mapping_t* map_;
  std::mutex lock_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

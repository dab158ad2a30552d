#pragma once
// A UART's line carried over a Unix stream socket: the peer at the other end plays the bus.
#include <string>

#include "pascal/machine/uart950.h"

class UnixSocketLine : public UartLine {
 public:
  UnixSocketLine() = default;
  ~UnixSocketLine() override;
  UnixSocketLine(const UnixSocketLine&) = delete;
  UnixSocketLine& operator=(const UnixSocketLine&) = delete;

  // Connects to the listening socket at path; false, with the reason in error, when it cannot.
  bool Connect(const std::string& path, std::string& error);
  void Close();

  void Transmit(const uint8_t* bytes, size_t count) override;
  size_t Receive(uint8_t* bytes, size_t max) override;

 private:
  int fd_ = -1;
};

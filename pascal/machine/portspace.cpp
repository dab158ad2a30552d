#include "pascal/machine/portspace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <unordered_map>

#include "pascal/machine/uart950.h"
#include "pascal/machine/unixline.h"

namespace {

// The simulated ports, plus one byte so that a 4-byte access at port 65535 stays inside.
uint8_t simulatedPorts[65536 + 3];
// -1: simulated space; otherwise the device file. deviceFailed: the configured device did not open.
int deviceFd = -1;
bool deviceFailed = false;

// The UART on the simulated space, and the one OpenPortDevice configured from the environment. The
// lock keeps each register access whole while the scan (port built-ins, IN and OUT of unit code) and a
// card library's own thread share the UART; unit code is never ended inside a port request, so a
// request never leaves it held.
std::mutex uartLock;
Uart950* uart = nullptr;
uint16_t uartBase = 0;
UnixSocketLine configuredLine;
Uart950 configuredUart;

bool OnUart(uint16_t port) { return uart && port >= uartBase && port - uartBase < 8; }

bool OpenConfiguredUart(std::string& error) {
  const char* setting = std::getenv("KPLC_SIMUART");
  if (!setting || !*setting) return true;
  char* end = nullptr;
  unsigned long base = std::strtoul(setting, &end, 0);
  if (end == setting || *end != ':' || base > 0xFFF8) {
    error = std::string("KPLC_SIMUART must be <base>:<socket path>, not ") + setting;
    return false;
  }
  if (!configuredLine.Connect(end + 1, error)) return false;
  configuredUart = Uart950(&configuredLine);
  AttachSimulatedUart(uint16_t(base), &configuredUart);
  return true;
}

std::mutex cardLock;
std::unordered_map<uint32_t, uint16_t>& cardMemory() {
  static std::unordered_map<uint32_t, uint16_t> words;
  return words;
}

}  // namespace

bool OpenPortDevice(std::string& error) {
  ClosePortDevice();
  const char* path = std::getenv("KPLC_PORTIO");
  if (!path || !*path) {
    if (OpenConfiguredUart(error)) return true;
    deviceFailed = true;
    return false;
  }
  deviceFd = open(path, O_RDWR | O_CLOEXEC);
  if (deviceFd >= 0) return true;
  deviceFailed = true;
  error = std::string("Port device ") + path + ": " + std::strerror(errno);
  return false;
}

void ClosePortDevice() {
  if (deviceFd >= 0) close(deviceFd);
  deviceFd = -1;
  deviceFailed = false;
  if (uart == &configuredUart) AttachSimulatedUart(0, nullptr);
  configuredLine.Close();
}

bool PortSpaceSimulated() { return deviceFd < 0 && !deviceFailed; }

void AttachSimulatedUart(uint16_t base, Uart950* device) {
  std::lock_guard<std::mutex> hold(uartLock);
  uart = device;
  uartBase = base;
}

bool PortRead(uint16_t port, unsigned width, uint32_t& value) {
  uint8_t bytes[4] = {};
  if (deviceFailed) return false;
  if (deviceFd >= 0) {
    if (pread(deviceFd, bytes, width, port) != ssize_t(width)) return false;
  } else {
    std::lock_guard<std::mutex> hold(uartLock);
    for (unsigned i = 0; i < width; ++i) {
      uint16_t p = uint16_t(port + i);
      bytes[i] = OnUart(p) ? uart->Read(p - uartBase) : simulatedPorts[port + i];
    }
  }
  value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
  return true;
}

bool PortWrite(uint16_t port, unsigned width, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  if (deviceFailed) return false;
  if (deviceFd >= 0) return pwrite(deviceFd, bytes, width, port) == ssize_t(width);
  std::lock_guard<std::mutex> hold(uartLock);
  for (unsigned i = 0; i < width; ++i) {
    uint16_t p = uint16_t(port + i);
    if (OnUart(p)) uart->Write(p - uartBase, bytes[i]);
    else simulatedPorts[port + i] = bytes[i];
  }
  return true;
}

uint16_t CardMemRead(uint16_t segment, uint16_t offset) {
  std::lock_guard<std::mutex> g(cardLock);
  auto it = cardMemory().find(uint32_t(segment) << 16 | offset);
  return it == cardMemory().end() ? 0 : it->second;
}

void CardMemWrite(uint16_t segment, uint16_t offset, uint16_t value) {
  std::lock_guard<std::mutex> g(cardLock);
  cardMemory()[uint32_t(segment) << 16 | offset] = value;
}

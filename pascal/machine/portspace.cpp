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
// The same for card memory.
int memoryFd = -1;
bool memoryFailed = false;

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

// The real-mode address that segment:offset names, the offset of the word in the memory device.
off_t RealModeAddress(uint16_t segment, uint16_t offset) { return off_t(segment) * 16 + offset; }

// Opens the device file that the variable names, if any: fd stays -1 without one; failed and the reason
// when it cannot be opened.
bool OpenDeviceFile(const char* variable, const char* what, int& fd, bool& failed, std::string& error) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return true;
  fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd >= 0) return true;
  failed = true;
  error = std::string(what) + path + ": " + std::strerror(errno);
  return false;
}

uint32_t Get32(const uint8_t* b, int at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

void Put32(uint8_t* b, int at, uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
}

}  // namespace

bool OpenPortDevice(std::string& error) {
  ClosePortDevice();
  bool memory = OpenDeviceFile("KPLC_MEMIO", "Memory device ", memoryFd, memoryFailed, error);
  const char* ports = std::getenv("KPLC_PORTIO");
  if (!ports || !*ports) {
    if (!OpenConfiguredUart(error)) {
      deviceFailed = true;
      return false;
    }
    return memory;
  }
  return OpenDeviceFile("KPLC_PORTIO", "Port device ", deviceFd, deviceFailed, error) && memory;
}

void ClosePortDevice() {
  if (deviceFd >= 0) close(deviceFd);
  deviceFd = -1;
  deviceFailed = false;
  if (memoryFd >= 0) close(memoryFd);
  memoryFd = -1;
  memoryFailed = false;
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

bool CardMemRead(uint16_t segment, uint16_t offset, uint16_t& value) {
  if (memoryFailed) return false;
  if (memoryFd >= 0) {
    uint8_t bytes[2];
    if (pread(memoryFd, bytes, 2, RealModeAddress(segment, offset)) != 2) return false;
    value = uint16_t(bytes[0] | bytes[1] << 8);
    return true;
  }
  std::lock_guard<std::mutex> g(cardLock);
  auto it = cardMemory().find(uint32_t(segment) << 16 | offset);
  value = it == cardMemory().end() ? 0 : it->second;
  return true;
}

bool CardMemWrite(uint16_t segment, uint16_t offset, uint16_t value) {
  if (memoryFailed) return false;
  if (memoryFd >= 0) {
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return pwrite(memoryFd, bytes, 2, RealModeAddress(segment, offset)) == 2;
  }
  std::lock_guard<std::mutex> g(cardLock);
  cardMemory()[uint32_t(segment) << 16 | offset] = value;
  return true;
}

// A port request holds 12 bytes, a memory request 24: each is read only as far as it reaches.
bool PortDeviceControl(uint32_t code, uint8_t* buffer) {
  const uint16_t port = uint16_t(Get32(buffer, 4));
  auto segment = [buffer] { return uint16_t(Get32(buffer, 8)); };
  auto offset = [buffer] { return uint16_t(Get32(buffer, 12)); };
  switch (code) {
    case IoctlReadPort: {
      uint32_t value;
      if (!PortRead(port, 1, value)) return false;
      buffer[8] = uint8_t(value);
      return true;
    }
    case IoctlWritePort:
      return PortWrite(port, 1, buffer[8]);
    case IoctlReadMemory: {
      uint16_t value;
      if (!CardMemRead(segment(), offset(), value)) return false;
      Put32(buffer, 20, value);
      return true;
    }
    case IoctlWriteMemory:
      return CardMemWrite(segment(), offset(), uint16_t(Get32(buffer, 20)));
    default:
      return false;
  }
}

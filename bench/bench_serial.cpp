// The serial Modbus master's request round trip over a pseudo-terminal: a thread answers every read of
// ten holding registers at once, as a fast slave would, while ExecD is called in a tight loop as the scan
// calls it. Prints the median, 99th percentile and maximum time from the first call of a request to the
// call that reports it complete, and how many calls that took; the line speed of a pty costs nothing, so
// this is the driver's own cost plus the kernel's.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "platform/serialport.h"
#include "runtime/natives/modbusframe.h"
#include "runtime/natives/modbusmaster.h"
#include "unit32/serialtext/serialtext.h"

int main() {
  char folder[] = "/tmp/kplc-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(master);
  unlockpt(master);
  platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM1", ptsname(master));
  platform::SerialOpenFailure failure;
  if (!platform::serialOpen("1", "115200", "N", "8", "1", failure)) {
    std::fprintf(stderr, "COM1: %s\n", SerialCauseText(failure).c_str());
    return 1;
  }

  modbus::Request r{true, false, 3, 0, 10, 1};
  std::string reply = std::string("\x01\x03\x14", 3) + std::string(20, '\x11');
  reply = modbus::WithCrc(reply);
  std::atomic<bool> stop{false};
  std::thread slave([&] {
    std::string got;
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[64];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, size_t(n));
      if (got.size() >= 8) {
        got.erase(0, 8);
        if (write(master, reply.data(), reply.size()) < 0) return;
      }
    }
  });

  constexpr int Requests = 2000;
  std::vector<double> micros;
  std::vector<int> calls;
  uint16_t words[10];
  for (int i = 0; i < Requests; ++i) {
    bool ok = false;
    int n = 1;
    auto start = std::chrono::steady_clock::now();
    while (!modbus::Exec(1, r, reinterpret_cast<uint8_t*>(words), ok)) ++n;
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    calls.push_back(n);
    if (!ok) std::fprintf(stderr, "request %d failed\n", i);
  }
  stop = true;
  slave.join();
  platform::serialClose(1);
  close(master);
  std::sort(micros.begin(), micros.end());
  std::sort(calls.begin(), calls.end());
  std::printf("Modbus RTU round trip over a pty, %d reads of 10 registers at 115200 bit/s:\n", Requests);
  std::printf("  median %.0f us, 99th percentile %.0f us, max %.0f us (inter-frame silence included)\n",
              micros[Requests / 2], micros[Requests * 99 / 100], micros.back());
  std::printf("  ExecD calls per request: median %d, max %d\n", calls[Requests / 2], calls.back());
  std::filesystem::remove_all(folder);
  return 0;
}

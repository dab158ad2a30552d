#pragma once
// Waiting in a test for what another thread or process does: polls done until it holds or limit has
// passed; true when it held. Limits are generous: the other side may run under qemu on a loaded machine.
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  for (auto end = std::chrono::steady_clock::now() + limit;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

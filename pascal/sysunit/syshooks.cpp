/*
 * Holds the hooks and request pointers shared with the built-ins, and starts the port device and
 * volume watch.
 */
#include "pascal/sysunit/syshooks.h"

#include <cstdio>

#include "pascal/machine/portspace.h"
#include "pascal/sysunit/sysvars.h"

namespace {
SystemHooks hooks;
}

uint8_t* LoadRequest = nullptr;
uint8_t* UnloadRequest = nullptr;

// Replaces the whole set.
void SetSystemHooks(const SystemHooks& h) { hooks = h; }

const SystemHooks& CurrentSystemHooks() { return hooks; }

std::unique_ptr<platform::VolumeWatch> WatchVolumeEvents(const std::string& mountTable, const std::string& sysBlock,
                                                         int periodMs) {
  return std::make_unique<platform::VolumeWatch>(
      [](bool arrived, const std::string&) {
        // Only the latest event is kept.
        __atomic_store_n(&SysVars.USBCHANGE, arrived ? VolumeArrival : VolumeRemoval, __ATOMIC_RELAXED);
      },
      mountTable, sysBlock, periodMs);
}

void InitSystemUnit() {
  std::string error;
  // A failure is only reported; start-up goes on.
  if (!OpenPortDevice(error)) std::fprintf(stderr, "%s\n", error.c_str());
  // Static, so the watch outlives this call and a second call starts no other.
  static std::unique_ptr<platform::VolumeWatch> volumes = WatchVolumeEvents();
}

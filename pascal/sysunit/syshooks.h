#pragma once
// What the built-ins need from the program around the system unit: the scan engine's tasks, the PLC
// variables by name, the main window, and the two link variables through which programs ask the
// run-time to load or unload a unit. The program installs them at start-up. A hook left empty makes
// its built-ins answer as for a name that is not found (GETTASK gives 4, GETKPUVALUE an empty text).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/volumewatch.h"

struct SystemHooks {
  // Tasks of the scan engine, by unit name.
  void (*runTask)(const std::string& name, bool run) = nullptr;
  void (*setTask)(const std::string& name, int32_t ms) = nullptr;
  int32_t (*getTask)(const std::string& name) = nullptr;
  void (*callTask)(const std::string& name) = nullptr;

  // PLC variables by name: GetVarText, SetVarText, GetVarAddress, GetVarType and FindVarByAddress.
  std::string (*getVarText)(const std::string& name) = nullptr;
  void (*setVarText)(const std::string& name, const std::string& text) = nullptr;
  void* (*getVarAddress)(const std::string& name) = nullptr;
  int32_t (*getVarType)(const std::string& name) = nullptr;
  // Finds the variable holding address: address := its start, offset := that start's offset in the
  // image's data, type := its type code. False when the image is not there.
  bool (*findVarByAddress)(int32_t& address, int32_t& offset, int32_t& type) = nullptr;

  // The handle of the current form's window; letting the program handle count pending messages.
  uint32_t (*mainWindowHandle)() = nullptr;
  void (*processMessages)(int32_t count) = nullptr;
};

void SetSystemHooks(const SystemHooks& hooks);
const SystemHooks& CurrentSystemHooks();

// The 256-byte short strings that KPLOAD and KPUNLOAD write (the link variables LCHARGEKPU and
// LERASEKPU); nullptr until the program binds them, and then the built-ins write nothing.
extern uint8_t* LoadRequest;
extern uint8_t* UnloadRequest;

// The system unit's start-up: opens the port space (portspace.h), reporting on stderr a configured
// device that cannot be opened, and starts watching the removable volumes (WatchVolumeEvents).
void InitSystemUnit();

// The codes USBCHANGE takes when a removable volume arrives and when it leaves.
inline constexpr int32_t VolumeArrival = 32768;
inline constexpr int32_t VolumeRemoval = 32772;
// A watch of the mount table (platform/volumewatch.h) that stores the code of each removable volume's
// arrival or removal in USBCHANGE, where programs read it.
std::unique_ptr<platform::VolumeWatch> WatchVolumeEvents(const std::string& mountTable = "/proc/self/mounts",
                                                         const std::string& sysBlock = "/sys/class/block",
                                                         int periodMs = 1000);

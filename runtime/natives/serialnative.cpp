#include "runtime/natives/serialnative.h"

#include <cstdio>

#include "pascal/loader/loader.h"
#include "platform/serialport.h"
#include "runtime/natives/stdcall.h"

namespace {

// A port that cannot be opened says why on the run-time's error output; the unit gets false.
KPLC_STDCALL int32_t OpenSerialPort(const uint8_t* port, const uint8_t* speed, const uint8_t* parity,
                                    const uint8_t* data, const uint8_t* stop, uint8_t* ok) {
  *ok = 0;
  std::string reason;
  if (!platform::serialOpen(ShortText(port), ShortText(speed), ShortText(parity), ShortText(data), ShortText(stop),
                            reason)) {
    std::fprintf(stderr, "cyclor: COM%s: %s\n", ShortText(port).c_str(), reason.c_str());
    return 0;
  }
  *ok = 1;
  return 1;
}

KPLC_STDCALL void CloseSerialPort(int32_t port) { platform::serialClose(port); }

KPLC_STDCALL void SendSerialString(int32_t port, const uint8_t* text) { platform::serialSend(port, ShortText(text)); }

KPLC_STDCALL int32_t SerialCharAvailable(int32_t port) { return platform::serialCharAvailable(port); }

KPLC_STDCALL int32_t ReadSerialChar(int32_t port) { return platform::serialReadChar(port); }

KPLC_STDCALL int32_t SerialQueueCount(int32_t port, int32_t which) { return platform::serialQueueCount(port, char(which)); }

KPLC_STDCALL void PurgeSerialInput(int32_t port) { platform::serialPurgeInput(port); }

}  // namespace

void RegisterSerialLibrary() {
  const struct {
    const char* name;
    void* address;
  } routines[] = {
      {"OpenSerialPort", reinterpret_cast<void*>(&OpenSerialPort)},
      {"CloseSerialPort", reinterpret_cast<void*>(&CloseSerialPort)},
      {"SendSerialString", reinterpret_cast<void*>(&SendSerialString)},
      {"SerialCharAvailable", reinterpret_cast<void*>(&SerialCharAvailable)},
      {"ReadSerialChar", reinterpret_cast<void*>(&ReadSerialChar)},
      {"SerialQueueCount", reinterpret_cast<void*>(&SerialQueueCount)},
      {"PurgeSerialInput", reinterpret_cast<void*>(&PurgeSerialInput)},
  };
  for (const auto& r : routines) RegisterNativeRoutine("Serial.dll", r.name, r.address);
}

#include "runtime/natives/serialnative.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "pascal/loader/loader.h"
#include "platform/serialport.h"
#include "runtime/natives/stdcall.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/serialtext/serialtext.h"

namespace {

std::mutex holdersLock;
std::map<int, std::string> holders;  // the program that opened each port

// The program of this run-time that holds the device of port n open; empty when none does.
std::string Holder(int n) {
  if (n < 1 || n > 16) return "";
  const std::string device = platform::serialDevicePath(n);
  for (const auto& [port, program] : holders)
    if (platform::serialIsOpen(port) && platform::serialDevicePath(port) == device) return program;
  return "";
}

// A port that cannot be opened says why, naming the driver of this run-time that holds it, as the
// run-time's error text (its status window shows it) and on its error output; the unit gets false.
KPLC_STDCALL int32_t OpenSerialPort(const uint8_t* port, const uint8_t* speed, const uint8_t* parity,
                                    const uint8_t* data, const uint8_t* stop, uint8_t* ok) {
  *ok = 0;
  const std::string number = ShortText(port);
  std::lock_guard<std::mutex> hold(holdersLock);
  platform::SerialOpenFailure failure;
  if (!platform::serialOpen(number, ShortText(speed), ShortText(parity), ShortText(data), ShortText(stop), failure)) {
    std::string text = SerialCauseText(failure);
    if (!failure.device.empty()) text = TranslateFilled("COM%1 (%2) : %3", {number, failure.device, text});
    if (const std::string holder = Holder(std::atoi(number.c_str())); !holder.empty())
      text = TranslateFilled("%1 (tenu par %2)", {text, holder});
    std::fprintf(stderr, "cyclor: %s\n", ReportProgramError(text).c_str());
    return 0;
  }
  const TProgRun* program = ScanningProgram();
  holders[std::atoi(number.c_str())] = program ? program->Name : "";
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

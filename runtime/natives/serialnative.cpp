#include "runtime/natives/serialnative.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>

#include "pascal/loader/loader.h"
#include "pascal/sysunit/sysvars.h"
#include "platform/codepage.h"
#include "platform/serialport.h"
#include "runtime/natives/stdcall.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/serialtext/serialtext.h"

namespace {

// The program of this run-time that holds each port: the one that opened it. Its hold outlasts its
// closing pass (the engine stopped, the program unloaded to be loaded again), which closes the port,
// so that the program gets its port back at its next first scan and no program loaded after it takes
// the port meanwhile. The hold ends when the holder closes the port in an ordinary scan, once the
// holder is no longer loaded, or when its next first scan does not open the port again (the driver
// loaded again on another port).
std::mutex holdersLock;
std::map<int, std::string> holders;

// The program whose code calls: the one being scanned or closed; empty outside a program.
std::string Caller() {
  const TProgRun* program = ScanningProgram();
  return program ? program->Name : "";
}

// Whether program's hold of port stands: the program is loaded and has the port open, or its closing
// pass closed it and the first scan that opens it again is still to come.
bool Holds(const std::string& program, int port) {
  const TProgRun* holder = program.empty() ? nullptr : FindProgram(program);
  return holder && (platform::serialIsOpen(port) || holder->FirstPass);
}

// The port number of a port text "1" to "16" (as the serial layer reads it); 0 for any other text.
int PortNumber(const std::string& text) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int n = std::stoi(text);
  return n >= 1 && n <= 16 ? n : 0;
}

// Ends the holds that a closing pass kept and the holder's next first scan did not take back: that scan
// is over, or, in it, the holder opens another device.
void EndForsakenHolds(const std::string& caller, const std::string& device) {
  for (auto held = holders.begin(); held != holders.end();) {
    const auto& [port, program] = *held;
    const TProgRun* holder = program.empty() ? nullptr : FindProgram(program);
    const bool forsaken = holder && !platform::serialIsOpen(port) &&
                          (!holder->FirstPass || (program == caller && platform::serialDevicePath(port) != device));
    held = forsaken ? holders.erase(held) : std::next(held);
  }
}

// A port of the device of port n held by a program other than caller; 0 when there is none.
int HeldByOther(int n, const std::string& caller) {
  const std::string device = platform::serialDevicePath(n);
  for (const auto& [port, program] : holders)
    if (program != caller && Holds(program, port) && platform::serialDevicePath(port) == device) return port;
  return 0;
}

// "COM2 (/dev/ttyS1) : tenu par un autre programme", or the cause alone when no device was tried, with
// the program that holds the port: the run-time's error text (its status window shows it) and a line
// of its error output.
void TellRefusal(const std::string& number, const platform::SerialOpenFailure& failure, const std::string& holder) {
  std::string text = SerialCauseText(failure);
  if (!failure.device.empty()) text = TranslateFilled("COM%1 (%2) : %3", {number, failure.device, text});
  if (!holder.empty()) text = TranslateFilled("%1 (tenu par %2)", {text, holder});
  std::fprintf(stderr, "cyclor: %s\n", ReportProgramError(text).c_str());
}

// The port opens for one program at a time: while another program holds it, it is refused with that
// program's name. A port left open by its holder (the copy that the caller replaces, or the caller's
// own earlier first scan) or by a program unloaded since is closed first.
KPLC_STDCALL int32_t OpenSerialPort(const uint8_t* port, const uint8_t* speed, const uint8_t* parity,
                                    const uint8_t* data, const uint8_t* stop, uint8_t* ok) {
  *ok = 0;
  const std::string number = platform::ansiToUtf8(ShortText(port)), caller = Caller();
  const int n = PortNumber(number);
  std::lock_guard<std::mutex> hold(holdersLock);
  if (n) EndForsakenHolds(caller, platform::serialDevicePath(n));
  if (const int other = n ? HeldByOther(n, caller) : 0) {
    platform::SerialOpenFailure failure;
    failure.cause = platform::SerialOpenFailure::AlreadyOpen;
    failure.detail = "COM" + std::to_string(other);
    if (other != n) failure.device = platform::serialDevicePath(n);
    TellRefusal(number, failure, holders[other]);
    return 0;
  }
  if (const auto held = holders.find(n); held != holders.end() && !held->second.empty()) {
    platform::serialClose(n);
    holders.erase(held);
  }
  platform::SerialOpenFailure failure;
  if (!platform::serialOpen(number, platform::ansiToUtf8(ShortText(speed)), platform::ansiToUtf8(ShortText(parity)),
                            platform::ansiToUtf8(ShortText(data)), platform::ansiToUtf8(ShortText(stop)), failure)) {
    TellRefusal(number, failure, "");
    return 0;
  }
  holders[n] = caller;
  *ok = 1;
  return 1;
}

// Only the holder closes a held port: another program's closing call leaves it to its holder. The hold
// ends when its holder closes the port outside its closing pass.
KPLC_STDCALL void CloseSerialPort(int32_t port) {
  const std::string caller = Caller();
  std::lock_guard<std::mutex> hold(holdersLock);
  const auto held = holders.find(port);
  if (held != holders.end() && held->second != caller && Holds(held->second, port)) return;
  platform::serialClose(port);
  if (held != holders.end() && held->second == caller && !SysVars.END_PROG) holders.erase(held);
}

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

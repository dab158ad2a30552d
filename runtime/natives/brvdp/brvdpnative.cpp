#include "runtime/natives/brvdp/brvdpnative.h"

#include <cstdlib>

#include "pascal/loader/loader.h"
#include "pascal/machine/execmem.h"
#include "runtime/natives/brvdp/dpbusthread.h"
#include "runtime/natives/stdcall.h"

namespace {

// The master's tick. On the simulated card (a Unix socket to a bus peer in another process, maybe under
// an emulator) an answer takes a scheduling delay rather than a wire's time: the waits are longer there.
uint32_t TickMs() {
  const char* portio = std::getenv("KPLC_PORTIO");
  const char* simulated = std::getenv("KPLC_SIMUART");
  return (!portio || !*portio) && simulated && *simulated ? 50 : 10;
}

DpBusThread& Bus() {
  static DpBusThread bus(TickMs());
  return bus;
}

// SendValue(SlaveNB, VAR DataS, VAR DataR): hands DataS's output bytes to the master; true with the
// inputs of the station's last completed exchange in DataR when they are valid.
KPLC_STDCALL int32_t SendValue(int32_t station, const uint8_t* outputs, uint8_t* inputs) {
  return station >= 1 && station <= 255 && Bus().Exchange(unsigned(station), outputs, inputs);
}

// The status arrays of the project, indexed by station address 0..255: the master thread writes there.
KPLC_STDCALL void AfStatuts(uint8_t* flags) { Bus().SetStationOkArray(flags); }
KPLC_STDCALL void AfDiag(uint8_t* flags) { Bus().SetDiagFlagArray(flags); }
KPLC_STDCALL void AfByteDiag(uint8_t* records) { Bus().SetExtDiagArray(records); }

// The card of the registry store's settings and the slave table of the run-time's folder, the project.
KPLC_STDCALL int32_t OpenComDP() { return Bus().Start(""); }

KPLC_STDCALL void CloseComDP() { Bus().Stop(); }

}  // namespace

void RegisterBrvdpLibrary() {
  // A driver unloaded without its CloseComDP (its closing pass faulted or ran out of time) leaves the
  // bus writing into its memory.
  AddExecBlockFreeHook([](const void* block, size_t size) { Bus().ForgetArraysIn(block, size); });
  const struct {
    const char* name;
    void* address;
  } routines[] = {
      {"SendValue", reinterpret_cast<void*>(&SendValue)},
      {"AfStatuts", reinterpret_cast<void*>(&AfStatuts)},
      {"AfDiag", reinterpret_cast<void*>(&AfDiag)},
      {"AfByteDiag", reinterpret_cast<void*>(&AfByteDiag)},
      {"OpenComDP", reinterpret_cast<void*>(&OpenComDP)},
      {"CloseComDP", reinterpret_cast<void*>(&CloseComDP)},
  };
  for (const auto& r : routines) RegisterNativeRoutine("Brvdp.dll", r.name, r.address);
}

void CloseBrvdpLibrary() { Bus().Stop(); }

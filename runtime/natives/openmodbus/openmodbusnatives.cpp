// The STDCALL entries of OpenModbus.dll over the Modbus TCP client; the layouts of their arguments are
// those of the library unit OpenModbus (modules/OpenModbus.pas).
#include "runtime/natives/openmodbus/openmodbusnatives.h"

#include <cstdint>
#include <string>

#include "pascal/loader/loader.h"
#include "pascal/machine/execmem.h"
#include "pascal/machine/unitvar.h"
#include "runtime/natives/openmodbus/modbusclient.h"
#include "runtime/natives/stdcall.h"

#define NATIVE extern "C" KPLC_STDCALL

namespace {

// OmConnect(Address : String; Port : Integer; Var Socket : Integer) : Boolean. Address arrives as a
// short string (length byte, then the characters); Socket receives the handle, 0 while not connected.
NATIVE int32_t OmConnect(const uint8_t* address, int32_t port, UnitVar<int32_t> socket) {
  const int32_t handle = port >= 1 && port <= 65535 ? openmodbus::Connect(ShortText(address), port, socket.at()) : 0;
  socket.set(handle);
  return handle > 0;
}

// OmClose(Socket : Integer).
NATIVE void OmClose(int32_t socket) { openmodbus::Disconnect(socket); }

// OmRequest(Socket, Kind, Address, Count, Slave : Integer; Var Data) : Integer. The units' first-call
// flag stays in the unit: each request keeps its own state in its connection, and the scan that calls
// it tells its runs of calls apart.
NATIVE int32_t OmRequest(int32_t socket, int32_t kind, int32_t address, int32_t count, int32_t slave, uint8_t* data) {
  openmodbus::ScanMark mark;
  if (const TProgRun* program = ScanningProgram()) mark = {program, program->Scans};
  return openmodbus::Request(socket, openmodbus::Kind(kind), address, count, slave, data, mark);
}

// OmTick : Integer.
NATIVE int32_t OmTick() { return openmodbus::TickMs(); }

}  // namespace

void RegisterOpenModbusNatives() {
  // A unit's connections go with it: its closing pass does not release them.
  AddExecBlockFreeHook(openmodbus::EndConnectionsOwnedIn);
  const char* library = "OpenModbus.dll";
  RegisterNativeRoutine(library, "OmConnect", reinterpret_cast<void*>(&OmConnect));
  RegisterNativeRoutine(library, "OmClose", reinterpret_cast<void*>(&OmClose));
  RegisterNativeRoutine(library, "OmRequest", reinterpret_cast<void*>(&OmRequest));
  RegisterNativeRoutine(library, "OmTick", reinterpret_cast<void*>(&OmTick));
}

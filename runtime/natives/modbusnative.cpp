#include "runtime/natives/modbusnative.h"

#include "pascal/loader/loader.h"
#include "runtime/natives/modbusmaster.h"
#include "runtime/natives/stdcall.h"

namespace {

// ExecD(read, bits, function, address, count, VAR variable, port, slave, VAR status): true once the
// request is over, status telling whether it succeeded. variable is the first of count Word cells (word
// requests) or Boolean bytes (bit requests).
KPLC_STDCALL int32_t ExecD(int32_t read, int32_t bits, int32_t function, int32_t address, int32_t count,
                           uint8_t* variable, int32_t port, int32_t slave, uint8_t* status) {
  modbus::Request r{read != 0, bits != 0, function, address, count, slave};
  bool ok = false;
  if (!modbus::Exec(port, r, variable, ok)) return 0;
  *status = ok;
  return 1;
}

}  // namespace

void RegisterModbusLibrary() { RegisterNativeRoutine("Modbus.dll", "ExecD", reinterpret_cast<void*>(&ExecD)); }

#include "runtime/natives/natives.h"

#include "runtime/natives/appio.h"
#include "runtime/natives/openmodbus/openmodbusnatives.h"

void RegisterRuntimeNatives() {
  appio::RegisterAppio();
  RegisterOpenModbusNatives();
}

void CloseRuntimeNatives() { appio::CloseAppio(); }

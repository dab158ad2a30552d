#include "runtime/natives/natives.h"

#include "runtime/natives/openmodbus/openmodbusnatives.h"

void RegisterRuntimeNatives() {
  RegisterOpenModbusNatives();
}

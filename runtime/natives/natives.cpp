#include "runtime/natives/natives.h"

#include "runtime/natives/modbusnative.h"
#include "runtime/natives/serialnative.h"

void RegisterRuntimeNatives() {
  RegisterSerialLibrary();
  RegisterModbusLibrary();
}

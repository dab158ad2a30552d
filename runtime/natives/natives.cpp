/*
 * Registers the native libraries in one call, and on closing shuts down the two that have a close
 * routine here, brvdp before appio.
 */
#include "runtime/natives/natives.h"

#include "runtime/natives/appio.h"
#include "runtime/natives/brvdp/brvdpnative.h"
#include "runtime/natives/modbusnative.h"
#include "runtime/natives/openmodbus/openmodbusnatives.h"
#include "runtime/natives/serialnative.h"

void RegisterRuntimeNatives() {
  appio::RegisterAppio();
  RegisterOpenModbusNatives();
  RegisterSerialLibrary();
  RegisterModbusLibrary();
  RegisterBrvdpLibrary();
}

void CloseRuntimeNatives() {
  CloseBrvdpLibrary();
  appio::CloseAppio();
}

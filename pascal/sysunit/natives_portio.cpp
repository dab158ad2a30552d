// Port and card-memory I/O on the port space (pascal/machine/portspace.h). A port request that fails
// ends the program's call with an error instead of answering with an old value.
#include "pascal/machine/portspace.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/natives.h"

int32_t sys_READPORT(int32_t address) {
  uint32_t value;
  if (!PortRead(uint16_t(address), 1, value)) RaiseRunError("READPORT: port request failed");
  return int32_t(value & 0xFF);
}

void sys_WRITEPORT(int32_t address, int32_t value) {
  if (!PortWrite(uint16_t(address), 1, uint32_t(value) & 0xFF)) RaiseRunError("WRITEPORT: port request failed");
}

int32_t sys_READMEM(int32_t segment, int32_t offset) { return CardMemRead(uint16_t(segment), uint16_t(offset)); }

void sys_WRITEMEM(int32_t segment, int32_t offset, int32_t value) {
  CardMemWrite(uint16_t(segment), uint16_t(offset), uint16_t(value));
}

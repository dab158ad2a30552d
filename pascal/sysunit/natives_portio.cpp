// Port and card-memory I/O: each built-in fills its request buffer (the bus type NTBUSTYPE, the vendor
// NTVENDORID, the port or the segment and offset, the data) and hands it to the port-I/O driver
// (pascal/machine/portspace.h); a read answers the data the driver put in the buffer. The buffers are
// static and keep what the last request left in them. A request that fails ends the program's call
// with an error instead of answering with the data of an earlier read.
#include "pascal/sysunit/portrequests.h"

#include "pascal/machine/portspace.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/sysvars.h"

uint8_t ReadPortRequest[12];
uint8_t WritePortRequest[12];
uint8_t MemoryRequest[24];

namespace {

void Put32(uint8_t* buffer, int at, uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer[at + i] = uint8_t(value >> (8 * i));
}

void FillPortRequest(uint8_t* buffer, int32_t address) {
  Put32(buffer, 0, uint32_t(SysVars.NTBUSTYPE));
  Put32(buffer, 4, uint32_t(address) & 0xFFFF);
}

void FillMemoryRequest(int32_t segment, int32_t offset) {
  Put32(MemoryRequest, 0, uint32_t(SysVars.NTBUSTYPE));
  MemoryRequest[4] = uint8_t(SysVars.NTVENDORID);
  MemoryRequest[5] = uint8_t(SysVars.NTVENDORID >> 8);
  Put32(MemoryRequest, 8, uint32_t(segment) & 0xFFFF);
  Put32(MemoryRequest, 12, uint32_t(offset) & 0xFFFF);
  Put32(MemoryRequest, 16, 1024);
}

}  // namespace

int32_t sys_READPORT(int32_t address) {
  FillPortRequest(ReadPortRequest, address);
  if (!PortDeviceControl(IoctlReadPort, ReadPortRequest)) RaiseRunError("READPORT: port request failed");
  return ReadPortRequest[8];
}

void sys_WRITEPORT(int32_t address, int32_t value) {
  FillPortRequest(WritePortRequest, address);
  WritePortRequest[8] = uint8_t(value);
  if (!PortDeviceControl(IoctlWritePort, WritePortRequest)) RaiseRunError("WRITEPORT: port request failed");
}

int32_t sys_READMEM(int32_t segment, int32_t offset) {
  FillMemoryRequest(segment, offset);
  if (!PortDeviceControl(IoctlReadMemory, MemoryRequest)) RaiseRunError("READMEM: memory request failed");
  return MemoryRequest[20] | MemoryRequest[21] << 8;
}

void sys_WRITEMEM(int32_t segment, int32_t offset, int32_t value) {
  FillMemoryRequest(segment, offset);
  Put32(MemoryRequest, 20, uint32_t(value) & 0xFFFF);
  if (!PortDeviceControl(IoctlWriteMemory, MemoryRequest)) RaiseRunError("WRITEMEM: memory request failed");
}

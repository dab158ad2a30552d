// Memory, bits, logic and words.
#include <cstring>

#include "pascal/machine/plcheap.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/natives.h"

namespace {

// Addresses travel through unit variables as 32-bit numbers, so the round trip with pointer() is
// exact only where pointers are 32 bits wide.
uint32_t address(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
void* pointer(uint32_t a) { return reinterpret_cast<void*>(uintptr_t(a)); }

}  // namespace

// The areas may overlap; a zero or negative count copies nothing.
void sys_MOVE(const void* source, void* destination, int32_t count) {
  if (count > 0) std::memmove(destination, source, size_t(count));
}

// Compiled only against by older tools' copies of the table; nothing to do at run time.
void sys_CALLDEBUG() {}

// Only the low five bits of bitNum count, so 33 sets bit 1.
void sys_SETBIT(UnitVar<int32_t> word, int32_t bitNum) { word.set(int32_t(uint32_t(word.get()) | 1u << (bitNum & 31))); }

void sys_RESETBIT(UnitVar<int32_t> word, int32_t bitNum) {
  word.set(int32_t(uint32_t(word.get()) & ~(1u << (bitNum & 31))));
}

void sys_FIXBIT(UnitVar<int32_t> word, int32_t bitNum, uint32_t value) {
  // Only the low byte decides, and only exactly 1 sets the bit: 0x101 sets it, 2 clears it.
  if ((value & 0xFF) == 1)
    sys_SETBIT(word, bitNum);
  else
    sys_RESETBIT(word, bitNum);
}

bool sys_TESTBIT(int32_t word, int32_t bitNum) { return (uint32_t(word) >> (bitNum & 31)) & 1; }

void sys_GETMEM(UnitVar<uint32_t> variable, int32_t byteCount) {
  // This must come before the conversion to unsigned, which would turn -1 into a request for 4 GB.
  if (byteCount < 0) RaiseRunError("Invalid pointer operation");
  void* block = PlcGetMem(uint32_t(byteCount));
  // A null block for zero bytes is no error and is stored as 0.
  if (byteCount > 0 && !block) RaiseRunError("Out of memory");
  variable.set(address(block));
}

void sys_FREEMEM(UnitVar<uint32_t> variable, int32_t) {
  if (!PlcFreeMem(pointer(variable.get()))) RaiseRunError("Invalid pointer operation");
}

// Only bit 0 decides, so NOT of 2 is true.
bool sys_NOT(uint32_t variable) { return (variable & 1) == 0; }

uint32_t sys_ADDR(void* variable) { return address(variable); }

void sys_FILLCHAR(void* variable, int32_t count, uint32_t value) {
  if (count > 0) std::memset(variable, int(value & 0xFF), size_t(count));
}

int32_t sys_LOWORD(int32_t value) { return value & 0xFFFF; }
// The unsigned shift keeps the sign out: -1 gives 65535.
int32_t sys_HIWORD(int32_t value) { return int32_t(uint32_t(value) >> 16); }
int32_t sys_LO(int32_t value) { return value & 0xFF; }
int32_t sys_HI(int32_t value) { return (value & 0xFFFF) >> 8; }

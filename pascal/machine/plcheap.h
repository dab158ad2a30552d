#pragma once
// The heap behind the built-ins GETMEM and FREEMEM. It knows every block it handed out, so that a
// program releasing an address it never received (or releasing twice) is refused instead of
// corrupting the heap.
#include <cstdint>

// A zero-filled block of count bytes; nullptr when count is 0 or memory is exhausted.
void* PlcGetMem(uint32_t count);
// Releases a block of PlcGetMem; false (nothing released) for any other address. nullptr is accepted
// and does nothing.
bool PlcFreeMem(void* block);

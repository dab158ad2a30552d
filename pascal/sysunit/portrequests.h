#pragma once
// The request buffers of the port and memory built-ins, as the port-I/O driver receives them
// (pascal/machine/portspace.h): READPORT's and WRITEPORT's port buffers, the memory buffer that READMEM
// and WRITEMEM share. They keep what the last request left in them.
#include <cstdint>

extern uint8_t ReadPortRequest[12];
extern uint8_t WritePortRequest[12];
extern uint8_t MemoryRequest[24];

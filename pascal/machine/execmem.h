#pragma once
// Memory for loaded units: one block per unit holding its data, its routine slots and its code, which
// compiled code reads, writes and executes. Blocks are zero-filled and lie below 4 GB, so that every
// address in them fits the 32-bit fields of compiled code.
#include <cstddef>

// A zero-filled block of size bytes that may be read, written and executed; nullptr when the system
// refuses it or size is 0.
void* AllocExecBlock(size_t size);
// Releases a block returned by AllocExecBlock with the same size.
void FreeExecBlock(void* block, size_t size);

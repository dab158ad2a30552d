#pragma once
// Memory for loaded units: one block per unit holding its data, its routine slots and its code, which
// compiled code reads, writes and executes. Blocks are zero-filled and lie below 4 GB, so that every
// address in them fits the 32-bit fields of compiled code.
#include <cstddef>

// A zero-filled block of size bytes that may be read, written and executed; nullptr when the system
// refuses it, size is 0 or MaxExecBlocks blocks are in use.
void* AllocExecBlock(size_t size);
// Releases a block returned by AllocExecBlock with the same size.
void FreeExecBlock(void* block, size_t size);

// True when address lies in a block in use: it is unit code or unit data, not the program's own.
// Safe in a signal handler.
bool InExecBlock(const void* address);

inline constexpr size_t MaxExecBlocks = 4096;

// Called by FreeExecBlock before a block goes, in the order they were added: the debugger's stub
// forgets what it wrote there, a native library lets go of what it keeps for the unit whose memory
// it is. A hook added twice is called once; at most MaxExecBlockFreeHooks are kept.
using ExecBlockFreeHook = void (*)(const void* block, size_t size);
inline constexpr size_t MaxExecBlockFreeHooks = 8;
void AddExecBlockFreeHook(ExecBlockFreeHook hook);

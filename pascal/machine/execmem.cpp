#include "pascal/machine/execmem.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

// The blocks in use, for InExecBlock: a slot is taken when its start is not 0. Writers take the mutex;
// the signal-safe reader reads the atomics alone (an end is set before its start and cleared after it).
std::atomic<uintptr_t> starts[MaxExecBlocks], ends[MaxExecBlocks];
std::mutex writers;
std::atomic<ExecBlockFreeHook> freeHooks[MaxExecBlockFreeHooks];

bool Record(void* block, size_t size) {
  std::lock_guard g(writers);
  for (size_t i = 0; i < MaxExecBlocks; ++i)
    if (starts[i] == 0) {
      ends[i] = uintptr_t(block) + size;
      starts[i] = uintptr_t(block);
      return true;
    }
  return false;
}

void Forget(void* block) {
  std::lock_guard g(writers);
  for (size_t i = 0; i < MaxExecBlocks; ++i)
    if (starts[i] == uintptr_t(block)) {
      starts[i] = 0;
      ends[i] = 0;
      return;
    }
}

}  // namespace

void* AllocExecBlock(size_t size) {
  if (size == 0) return nullptr;
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(__x86_64__)
  flags |= MAP_32BIT;
#endif
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, flags, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (Record(p, size)) return p;
  munmap(p, size);
  return nullptr;
}

void FreeExecBlock(void* block, size_t size) {
  if (!block) return;
  for (const auto& slot : freeHooks)
    if (ExecBlockFreeHook hook = slot) hook(block, size);
  Forget(block);
  munmap(block, size);
}

void AddExecBlockFreeHook(ExecBlockFreeHook hook) {
  std::lock_guard g(writers);
  for (auto& slot : freeHooks) {
    if (slot == hook) return;
    if (!slot) {
      slot = hook;
      return;
    }
  }
}

bool InExecBlock(const void* address) {
  uintptr_t a = uintptr_t(address);
  for (size_t i = 0; i < MaxExecBlocks; ++i) {
    uintptr_t s = starts[i].load(std::memory_order_relaxed);
    if (s && a >= s && a < ends[i].load(std::memory_order_relaxed)) return true;
  }
  return false;
}

#include "pascal/machine/execmem.h"

#include <sys/mman.h>

void* AllocExecBlock(size_t size) {
  if (size == 0) return nullptr;
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(__x86_64__)
  flags |= MAP_32BIT;
#endif
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, flags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void FreeExecBlock(void* block, size_t size) {
  if (block) munmap(block, size);
}

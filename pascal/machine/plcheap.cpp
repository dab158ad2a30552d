/*
 * Hands out calloc blocks and keeps their addresses in one mutex-guarded set, which PlcFreeMem
 * consults before an address reaches free.
 */
#include "pascal/machine/plcheap.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {

std::mutex heapLock;
std::unordered_set<void*>& liveBlocks() {
  static std::unordered_set<void*> blocks;
  return blocks;
}

}  // namespace

void* PlcGetMem(uint32_t count) {
  if (count == 0) return nullptr;
  void* p = std::calloc(1, count);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> g(heapLock);
  liveBlocks().insert(p);
  return p;
}

bool PlcFreeMem(void* block) {
  if (!block) return true;
  {
    // The entry goes before the block does: once freed, the address may be handed to another
    // thread, whose new entry a later erase would remove.
    std::lock_guard<std::mutex> g(heapLock);
    if (liveBlocks().erase(block) == 0) return false;
  }
  std::free(block);
  return true;
}

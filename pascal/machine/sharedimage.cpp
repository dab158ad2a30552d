/*
 * Keeps one shared block per process, the image bytes with an 8-byte stamp behind them. The other
 * functions look the mapping up on each call, so with none a read gives 0 or nullptr and a write
 * does nothing.
 */
#include "pascal/machine/sharedimage.h"

#include <cstring>

#include "platform/shm.h"

namespace {

// The layout stamp follows the image, 8-byte aligned, and is read and written whole so that a reader
// never sees half of a change.
constexpr size_t LayoutOffset = SharedImageSize;
static_assert(LayoutOffset % 8 == 0);
constexpr size_t BlockSize = LayoutOffset + sizeof(uint64_t);

platform::SharedBlock& block() {
  static platform::SharedBlock b;
  return b;
}

}  // namespace

bool OpenSharedImage() {
  return block().data() || block().open(SharedImageName, BlockSize);
}

uint8_t* SharedImage() { return static_cast<uint8_t*>(block().data()); }

void ClearSharedImage() {
  if (uint8_t* image = SharedImage()) std::memset(image, 0, BlockSize);
}

double SharedImageLayout() {
  uint8_t* image = SharedImage();
  if (!image) return 0;
  const uint64_t bits = __atomic_load_n(reinterpret_cast<uint64_t*>(image + LayoutOffset), __ATOMIC_ACQUIRE);
  double stamp;
  std::memcpy(&stamp, &bits, sizeof stamp);
  return stamp;
}

// Write the variables first and the stamp last: the release store pairs with the acquire load in
// SharedImageLayout, so a reader that sees the new stamp sees those bytes too.
void SetSharedImageLayout(double stamp) {
  uint8_t* image = SharedImage();
  if (!image) return;
  uint64_t bits;
  std::memcpy(&bits, &stamp, sizeof bits);
  __atomic_store_n(reinterpret_cast<uint64_t*>(image + LayoutOffset), bits, __ATOMIC_RELEASE);
}

// An unmapped image reads as 0 and so passes with whatever stamp is given.
bool ImageHoldsLayout(double stamp) {
  const double layout = SharedImageLayout();
  return layout == 0 || layout == stamp;
}

void CloseSharedImage() { block().close(); }

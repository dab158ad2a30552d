#include "pascal/machine/sharedimage.h"

#include <cstring>

#include "platform/shm.h"

namespace {

platform::SharedBlock& block() {
  static platform::SharedBlock b;
  return b;
}

}  // namespace

bool OpenSharedImage() {
  return block().data() || block().open(SharedImageName, SharedImageSize);
}

uint8_t* SharedImage() { return static_cast<uint8_t*>(block().data()); }

void ClearSharedImage() {
  if (uint8_t* image = SharedImage()) std::memset(image, 0, SharedImageSize);
}

void CloseSharedImage() { block().close(); }

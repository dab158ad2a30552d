#include "pascal/machine/interruptedfpu.h"

#include <cstdint>
#include <cstring>

namespace {

static_assert(sizeof(_libc_fpstate) == 112, "the legacy area of an i386 signal frame");

// The FXSAVE image that follows the legacy area (the first 512 bytes of an XSAVE image).
struct FxsaveImage {
  uint16_t fcw, fsw;
  uint8_t ftw, reserved1;
  uint16_t fop;
  uint32_t fip;
  uint16_t fcs, reserved2;
  uint32_t fdp;
  uint16_t fds, reserved3;
  uint32_t mxcsr, mxcsrMask;
  struct {
    uint8_t value[10];
    uint8_t reserved[6];
  } st[8];
  uint8_t rest[352];  // the XMM registers and the words the kernel reserves
};
static_assert(sizeof(FxsaveImage) == 512);

// The frame's FXSAVE image; none when the legacy area's magic word (0xFFFF) says it stands alone.
FxsaveImage* FxsaveOf(const ucontext_t* uc) {
  _libc_fpstate* legacy = uc->uc_mcontext.fpregs;
  if (!legacy || (legacy->status >> 16) == 0xffff) return nullptr;
  return reinterpret_cast<FxsaveImage*>(legacy + 1);
}

}  // namespace

void KeepInterruptedFpuState(ucontext_t* uc) {
  FxsaveImage* image = FxsaveOf(uc);
  if (!image) return;
  const _libc_fpstate& legacy = *uc->uc_mcontext.fpregs;
  image->fcw = uint16_t(legacy.cw);
  image->fsw = uint16_t(legacy.sw);
  // The abridged tag: one bit per physical register, set when it is not empty.
  image->ftw = 0;
  for (int r = 0; r < 8; ++r)
    if (((legacy.tag >> (2 * r)) & 3) != 3) image->ftw |= uint8_t(1 << r);
  image->fop = uint16_t(legacy.cssel >> 16) & 0x7FF;
  image->fip = uint32_t(legacy.ipoff);
  image->fcs = uint16_t(legacy.cssel);
  image->fdp = uint32_t(legacy.dataoff);
  image->fds = uint16_t(legacy.datasel);
  for (int i = 0; i < 8; ++i) std::memcpy(image->st[i].value, &legacy._st[i], 10);  // both in stack order
}

void LoadInterruptedFpuState(const ucontext_t* uc) {
  if (const FxsaveImage* image = FxsaveOf(uc)) {
    // FXRSTOR wants 16-byte alignment, which the emulator's signal stack does not promise.
    unsigned char room[sizeof(FxsaveImage) + 15];
    auto* aligned = reinterpret_cast<FxsaveImage*>((uintptr_t(room) + 15) & ~uintptr_t(15));
    std::memcpy(aligned, image, sizeof *aligned);
    asm volatile("fxrstor %0" : : "m"(*aligned));
  } else {
    asm volatile("frstor %0" : : "m"(*uc->uc_mcontext.fpregs));
  }
}

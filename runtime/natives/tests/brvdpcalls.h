#pragma once
// Brvdp.dll's routines called as compiled units call them (STDCALL on i386), for tests and benchmarks.
#include <cstdint>

#include "pascal/loader/loader.h"

#if defined(__i386__)
#define BRVDP_CALL __attribute__((stdcall))
#else
#define BRVDP_CALL
#endif

namespace brvdp_calls {

typedef int32_t(BRVDP_CALL* SendValueFn)(int32_t, const uint8_t*, uint8_t*);
typedef void(BRVDP_CALL* ArrayFn)(uint8_t*);
typedef int32_t(BRVDP_CALL* OpenFn)();
typedef void(BRVDP_CALL* CloseFn)();

// The registered routine of that name (nullptr before RegisterRuntimeNatives).
template <class F>
F Routine(const char* name) {
  return reinterpret_cast<F>(ResolveExternalRoutine("Brvdp.dll", name));
}

}  // namespace brvdp_calls

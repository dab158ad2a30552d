#include "pascal/sysunit/syshooks.h"

#include <cstdio>

#include "pascal/machine/portspace.h"

namespace {
SystemHooks hooks;
}

uint8_t* LoadRequest = nullptr;
uint8_t* UnloadRequest = nullptr;

void SetSystemHooks(const SystemHooks& h) { hooks = h; }

const SystemHooks& CurrentSystemHooks() { return hooks; }

void InitSystemUnit() {
  std::string error;
  if (!OpenPortDevice(error)) std::fprintf(stderr, "%s\n", error.c_str());
}

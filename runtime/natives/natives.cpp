#include "runtime/natives/natives.h"

#include "runtime/natives/appio.h"

void RegisterRuntimeNatives() { appio::RegisterAppio(); }

void CloseRuntimeNatives() { appio::CloseAppio(); }

// Fuzz target of the unit-file reader: any input must give a result or an error, never a crash or a
// read outside the input (AddressSanitizer watches).
#include <cstddef>
#include <cstdint>

#include "pascal/kpu/kpufile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KpuUnit unit;
  std::string detail;
  ReadKpu(std::string_view(reinterpret_cast<const char*>(data), size), unit, &detail);
  return 0;
}

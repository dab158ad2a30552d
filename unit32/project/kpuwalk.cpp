/*
 * Reads compiled units through ReadKpuFile to list their exported variables, and reads or patches
 * their period. Both list functions share ListVars and differ only in the predicate they pass.
 * Writing parses the unit first, because the place to patch comes from the parsed trailerOffset.
 */
#include "unit32/project/kpuwalk.h"

#include <unistd.h>

#include "pascal/kpu/kpufile.h"
#include "platform/paths.h"
#include "unit32/files/filehandle.h"

namespace {

bool Exists(const std::string& fileName) { return access(platform::resolvePath(fileName).c_str(), F_OK) == 0; }

template <typename Wanted>
void ListVars(const std::string& fileName, NameList& list, Wanted wanted) {
  // Cleared before the file is tried, so a failed read leaves an empty list and not the previous
  // names.
  list.Clear();
  KpuUnit unit;
  if (!Exists(fileName) || ReadKpuFile(fileName, unit) != KpuError::None) return;
  for (const KpuVar& v : unit.vars)
    if (v.exported && wanted(v)) list.Add(v.name);
  list.Sort();
}

}  // namespace

void ListKpuVars(const std::string& fileName, NameList& list, uint8_t typeCode) {
  ListVars(fileName, list, [typeCode](const KpuVar& v) { return typeCode == pt::All || pt::Strip(v.type) == typeCode; });
}

void ListKpuArrayVars(const std::string& fileName, NameList& list, uint8_t elemTypeCode) {
  ListVars(fileName, list, [elemTypeCode](const KpuVar& v) {
    return pt::Strip(v.type) == pt::Array && pt::Strip(v.elemType) == elemTypeCode;
  });
}

int32_t ReadKpuPeriod(const std::string& fileName) {
  if (!Exists(fileName)) return -1;
  KpuUnit unit;
  KpuError e = ReadKpuFile(fileName, unit);
  if (e == KpuError::Signature) return 1;
  return e == KpuError::None ? unit.period : -1;
}

bool WriteKpuPeriod(const std::string& fileName, int32_t period, uint8_t initialState) {
  if (!Exists(fileName)) return false;
  KpuUnit unit;
  if (ReadKpuFile(fileName, unit) != KpuError::None) return false;
  uint8_t bytes[5] = {initialState};
  // Low byte first: a period of 300 is stored as 2C 01 00 00 after the state byte.
  for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(period) >> (8 * i));
  UntypedFile file;
  bool ok = file.reset(fileName) && file.seek(static_cast<int64_t>(unit.trailerOffset)) && file.write(bytes, 5);
  // close() stands first so that it runs even after a failed step; its own failure also gives
  // false.
  return file.close() && ok;
}

// ReadKpuHeader of the run-time link: what the environment's task window shows of a unit file.
#include <sys/stat.h>

#include "pascal/kpu/kpufile.h"
#include "pascal/link/runtimelink.h"
#include "platform/paths.h"
#include "unit32/project/projectfolder.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool ReadKpuHeader(const std::string& fileName, int32_t& period) {
  std::string path = platform::resolvePath(ProjectFolder + "/" + fileName);
  if (!IsFile(path)) path = platform::resolvePath(ModulesFolder + "/" + fileName);
  if (!IsFile(path)) return false;
  KpuUnit unit;
  if (ReadKpuFile(path, unit) != KpuError::None) return false;
  period = unit.period < 1 ? KpuDefaultPeriod : unit.period;
  return unit.library;
}

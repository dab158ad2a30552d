// Unit files on disk: reading by any spelling of the path, and saving through a temporary file.
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "pascal/kpu/kpufile.h"
#include "platform/paths.h"
#include "platform/replacefile.h"

KpuError ReadKpuFile(const std::string& path, KpuUnit& unit, std::string* detail) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) {
    if (detail) *detail = "cannot open " + path;
    return KpuError::Io;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    if (detail) *detail = "cannot read " + path;
    return KpuError::Io;
  }
  return ReadKpu(content.view(), unit, detail);
}

bool SaveFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
  int failed = platform::replaceFile(path, bytes);
  if (failed) error = path + ": " + std::strerror(failed);
  return failed == 0;
}

bool SaveKpuFile(const std::string& path, const KpuUnit& unit, std::string& error) {
  return SaveFileBytes(path, EncodeKpu(unit), error);
}

double KpuTimeNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  double seconds = double(ts.tv_sec + local.tm_gmtoff) + ts.tv_nsec / 1e9;
  return seconds / 86400.0 + 25569.0;  // 1 January 1970 is day 25569 of the unit stamps
}

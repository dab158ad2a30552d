// Unit files on disk: reading by any spelling of the path, and saving through a temporary file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "pascal/kpu/kpufile.h"
#include "platform/paths.h"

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
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  int savedErrno = errno;
  bool ok = done == bytes.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  if (!ok) savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = path + ": " + std::strerror(savedErrno);
  }
  return ok;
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

#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
#include "platform/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new hidden temporary file beside path, so that folder listings skip it; -1 when it cannot be made.
int tempBeside(const std::string& path, std::string& temp) {
  size_t slash = path.rfind('/');
  temp = slash == std::string::npos ? "." + path : path.substr(0, slash + 1) + "." + path.substr(slash + 1);
  temp += ".XXXXXX";
  return mkostemp(temp.data(), O_CLOEXEC);
}

// Makes the rename itself last. A file system that cannot flush a folder says EINVAL: nothing more can
// be done there.
int syncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return error;
}

}  // namespace

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int replaceFileWith(const std::string& path, int mode, const std::function<bool(int fd)>& write) {
  if (mode < 0) {
    struct stat st;
    mode = stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : 0644;
  }
  std::string temp;
  int fd = tempBeside(path, temp);
  if (fd < 0) return errno;
  int error = 0;
  errno = 0;
  if (!write(fd) || fchmod(fd, mode_t(mode)) != 0 || fsync(fd) != 0) error = errno ? errno : EIO;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    unlink(temp.c_str());
    return error;
  }
  return syncFolder(folderOf(path));
}

int replaceFile(const std::string& path, std::string_view data, int mode) {
  return replaceFileWith(path, mode, [&](int fd) { return writeAll(fd, data); });
}

}  // namespace platform

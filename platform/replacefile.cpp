#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
#include "platform/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* TempSuffix = "XXXXXX";  // mkostemp's six letters or digits

// A new hidden temporary file beside path, so that folder listings skip it; -1 when it cannot be made.
int tempBeside(const std::string& path, std::string& temp) {
  size_t slash = path.rfind('/');
  temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + nameOf(path) + "." + TempSuffix;
  return mkostemp(temp.data(), O_CLOEXEC);
}

// True for a name that tempBeside gives for the file named target.
bool isTempOf(const std::string& name, const std::string& target) {
  const std::string prefix = "." + target + ".";
  const size_t letters = std::strlen(TempSuffix);
  if (name.size() != prefix.size() + letters || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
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

void removeLeftTemporaries(const std::string& path) {
  DIR* dir = opendir(folderOf(path).c_str());
  if (!dir) return;
  const std::string target = nameOf(path);
  while (dirent* entry = readdir(dir)) {
    struct stat st;
    if (isTempOf(entry->d_name, target) && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace platform

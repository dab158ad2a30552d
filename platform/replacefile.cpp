#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
#include "platform/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

constexpr size_t TempLetters = 6;  // the random part of a temporary file's name
constexpr int TempTries = 100;

// Six random letters or digits.
std::string randomLetters() {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[TempLetters];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mix = uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(getpid()) << 32 ^ uint64_t(now.tv_sec);
    for (unsigned char& b : bytes) b = uint8_t(mix >>= 8);
  }
  std::string letters;
  for (unsigned char b : bytes) letters += Alphabet[b % (sizeof Alphabet - 1)];
  return letters;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int flockRetry(int fd, int operation) {
  int r;
  while ((r = flock(fd, operation)) != 0 && errno == EINTR) {
  }
  return r;
}

// A new hidden temporary file beside path, so that folder listings skip it, created with bits (less
// the umask) and held under an exclusive flock while it carries its name; -1 when it cannot be made.
// A sweep may remove the name between the creation and the lock: then another name is taken.
int tempBeside(const std::string& path, int bits, std::string& temp) {
  const size_t slash = path.rfind('/');
  const std::string stem = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + nameOf(path) + ".";
  for (int attempt = 0; attempt < TempTries; ++attempt) {
    temp = stem + randomLetters();
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(bits));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat held, named;
    if (flockRetry(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && lstat(temp.c_str(), &named) == 0 &&
        sameInode(held, named))
      return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

// True for a name that tempBeside gives for the file named target.
bool isTempOf(const std::string& name, const std::string& target) {
  const std::string prefix = "." + target + ".";
  if (name.size() != prefix.size() + TempLetters || name.compare(0, prefix.size(), prefix) != 0) return false;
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

int replaceFileWith(const std::string& path, int mode, const std::function<bool(int fd)>& write, int newFileBits) {
  removeLeftTemporaries(path);
  struct stat st;
  if (mode < 0 && stat(path.c_str(), &st) == 0) mode = int(st.st_mode & 07777);
  // Bits known in advance are set on the temporary file; a new file's come from open(2) itself.
  std::string temp;
  int fd = tempBeside(path, mode < 0 ? newFileBits : 0600, temp);
  if (fd < 0) return errno;
  int error = 0;
  errno = 0;
  if (!write(fd) || (mode >= 0 && fchmod(fd, mode_t(mode)) != 0) || fsync(fd) != 0) error = errno ? errno : EIO;
  // The lock goes with the descriptor: it is closed once the temporary file has lost its name.
  if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) unlink(temp.c_str());
  if (close(fd) != 0 && !error) error = errno;
  return error ? error : syncFolder(folderOf(path));
}

int replaceFile(const std::string& path, std::string_view data, int mode) {
  return replaceFileWith(path, mode, [&](int fd) { return writeAll(fd, data); });
}

// Whoever can take the lock of a temporary file is sure its writer is gone; the name is removed only
// while it still names the file locked.
void removeLeftTemporaries(const std::string& path) {
  DIR* dir = opendir(folderOf(path).c_str());
  if (!dir) return;
  const std::string target = nameOf(path);
  while (dirent* entry = readdir(dir)) {
    if (!isTempOf(entry->d_name, target)) continue;
    int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(held, named))
      unlinkat(dirfd(dir), entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

}  // namespace platform

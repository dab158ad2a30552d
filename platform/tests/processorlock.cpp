#include "platform/tests/processorlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Opens the lock file, made readable by every user when this is the first. Read-only is enough for
// flock, so a file another user made serves; no O_CREAT on an existing one, which a sticky /tmp refuses
// for another user's file; never a link or anything but a plain file.
int OpenLockFile(std::string& failed) {
  for (;;) {
    int fd = open(ProcessorLockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(ProcessorLockFile.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd >= 0) fchmod(fd, 0644);
    }
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    failed = ProcessorLockFile + ": " + (fd < 0 ? std::strerror(errno) : "not a plain file");
    if (fd >= 0) close(fd);
    return -1;
  }
}

// The process that holds the flock on the file open as fd, from the kernel's lock table; 0 when none.
long Holder(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  char id[64];  // as the table writes it
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev), (unsigned long)st.st_ino);
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, file;
    long pid = 0;
    if (fields >> number >> kind >> advisory >> access >> pid >> file && kind == "FLOCK" && file == id)
      return pid;
  }
  return 0;
}

}  // namespace

ProcessorLock::ProcessorLock() {
  fd_ = OpenLockFile(failed_);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const long holder = Holder(fd_);
    std::fprintf(stderr, "Waiting for %s%s\n", ProcessorLockFile.c_str(),
                 holder ? (", held by process " + std::to_string(holder)).c_str() : "");
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      failed_ = ProcessorLockFile + ": " + std::strerror(errno);
      close(fd_);
      fd_ = -1;
      return;
    }
  }
}

ProcessorLock::~ProcessorLock() {
  if (fd_ >= 0) close(fd_);
}

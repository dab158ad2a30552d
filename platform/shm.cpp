#include "platform/shm.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

static bool usablePart(const std::string& s) {
  return !s.empty() && s.find('/') == std::string::npos && s.find('\0') == std::string::npos;
}

std::string SharedBlock::objectName(const std::string& name) {
  if (!usablePart(name)) return "";
  std::string object = "/" + name + "." + std::to_string(geteuid());
  const char* instance = std::getenv("KPLC_INSTANCE");
  if (instance && *instance) {
    if (!usablePart(instance)) return "";
    object += std::string(".") + instance;
  }
  return object;
}

static std::string lockPathOf(const std::string& object) { return "/dev/shm" + object + ".lock"; }

static int flockRetry(int fd, int operation) {
  int r;
  while ((r = flock(fd, operation)) != 0 && errno == EINTR) {
  }
  return r;
}

// A file another user made under our name is never trusted.
static bool ownedByUs(int fd, struct stat& st) {
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// The lock file may have been removed by a last user between our open and our lock.
static bool stillNamed(int fd, const std::string& path) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SharedBlock::open(const std::string& name, size_t size) {
  close();
  const std::string object = objectName(name);
  if (object.empty() || size == 0) return false;
  const std::string lockPath = lockPathOf(object);
  struct stat st;
  int lockFd;
  bool alone;
  for (;;) {
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0) return false;
    if (!ownedByUs(lockFd, st)) {
      ::close(lockFd);
      return false;
    }
    alone = flock(lockFd, LOCK_EX | LOCK_NB) == 0;
    if (!alone && flockRetry(lockFd, LOCK_SH) != 0) {
      ::close(lockFd);
      return false;
    }
    if (stillNamed(lockFd, lockPath)) break;
    ::close(lockFd);
  }

  // Alone: nobody else uses the block, so whatever is there was left by a crashed process.
  int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const bool owned = fd >= 0 && ownedByUs(fd, st);
  bool ok = owned;
  bool fresh = alone || (ok && st.st_size == 0);
  if (ok) ok = fresh ? ftruncate(fd, 0) == 0 && ftruncate(fd, off_t(size)) == 0 : size_t(st.st_size) >= size;
  void* data = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (data == MAP_FAILED) {
    if (fd >= 0) ::close(fd);
    if (alone) {
      if (owned) shm_unlink(object.c_str());
      unlink(lockPath.c_str());
    }
    ::close(lockFd);
    return false;
  }
  // Only now may others join: they wait for the exclusive lock to turn shared.
  if (alone) flockRetry(lockFd, LOCK_SH);

  objectName_ = object;
  lockFd_ = lockFd;
  shmFd_ = fd;
  data_ = data;
  size_ = size;
  created_ = fresh;
  return true;
}

void SharedBlock::close() {
  if (lockFd_ < 0) return;
  munmap(data_, size_);
  ::close(shmFd_);
  if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    shm_unlink(objectName_.c_str());
    unlink(lockPathOf(objectName_).c_str());
  }
  ::close(lockFd_);
  objectName_.clear();
  lockFd_ = shmFd_ = -1;
  data_ = nullptr;
  size_ = 0;
  created_ = false;
}

// The object's own descriptor carries the exclusive section; the lock file's flock counts the users.
void SharedBlock::lock() {
  threads_.lock();
  if (shmFd_ >= 0) flockRetry(shmFd_, LOCK_EX);
}

void SharedBlock::unlock() {
  if (shmFd_ >= 0) flock(shmFd_, LOCK_UN);
  threads_.unlock();
}

}  // namespace platform

#include "unit32/project/globalslock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/paths.h"
#include "unit32/project/projectfolder.h"

namespace {

int globalsLockFd = -1;
std::string globalsLockPath;  // the file locked, removed when the lock is let go
int globalsLockHolders = 0;   // the nested holders in this program

// Whether the open file is the one the path names.
bool NamedBy(int fd, const std::string& path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

// Only a holder removes the file, and only while it holds it. A lock taken on the file the path named
// when the lock was granted is therefore the one lock: any other writer still waits on that file, or
// holds a file removed before and finds the path no longer names it.
GlobalsWriteLock::GlobalsWriteLock() {
  if (globalsLockHolders++ > 0) return;
  const std::string path = platform::resolvePath(ProjectFolder) + "/.MVarglob.lock";
  for (;;) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {  // a file system without locks: written without it
      close(fd);
      return;
    }
    if (NamedBy(fd, path)) {
      globalsLockFd = fd;
      globalsLockPath = path;
      return;
    }
    close(fd);
  }
}

GlobalsWriteLock::~GlobalsWriteLock() {
  if (--globalsLockHolders > 0 || globalsLockFd < 0) return;
  unlink(globalsLockPath.c_str());
  close(globalsLockFd);
  globalsLockFd = -1;
}

#include "unit32/project/globalslock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"
#include "unit32/project/projectfolder.h"

namespace {

int globalsLockFd = -1;
int globalsLockHolders = 0;  // the nested holders in this program

}  // namespace

GlobalsWriteLock::GlobalsWriteLock() {
  if (globalsLockHolders++ > 0) return;
  const std::string path = platform::resolvePath(ProjectFolder) + "/.MVarglob.lock";
  globalsLockFd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (globalsLockFd < 0) return;
  while (flock(globalsLockFd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

GlobalsWriteLock::~GlobalsWriteLock() {
  if (--globalsLockHolders > 0 || globalsLockFd < 0) return;
  close(globalsLockFd);
  globalsLockFd = -1;
}

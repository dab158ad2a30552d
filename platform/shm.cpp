#include "platform/shm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/sysmacros.h>
#include <thread>
#include <pwd.h>
#include <sys/file.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The blocks this process holds, for releaseAllForExit. Never destroyed: blocks that static
// destructors close still find it.
struct OpenBlocks {
  std::mutex guard;
  std::vector<SharedBlock*> blocks;
};

static OpenBlocks& openBlocks() {
  static auto* open = new OpenBlocks;
  return *open;
}

// The turn is handed out by number, in the order asked for. The block's tail after its data holds the
// next number to take, the number whose turn it is, and for each slot the number that took it. The taker
// of number n locks byte n % TurnSlots of the object (an F_OFD_SETLK lock, owned by this opening of the
// object and given up by the kernel when the process ends) before it publishes n, and keeps the lock
// until its turn ends or it gives up waiting. So a number whose slot is free, or taken by a later
// number, belongs to nobody any more (its program ended, or gave up), and whoever waits behind it moves
// the turn past it.
constexpr size_t TurnSlots = 64;  // programs that may hold a number at once

struct TurnQueue {
  uint32_t next;
  uint32_t serving;
  uint32_t taker[TurnSlots];
};

static size_t turnQueueAt(size_t size) { return (size + 7) & ~size_t(7); }
static size_t mappedSize(size_t size) { return turnQueueAt(size) + sizeof(TurnQueue); }

static struct flock byteLock(short type, off_t byte) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return range;
}

static bool lockByte(int fd, short type, off_t byte) {
  struct flock range = byteLock(type, byte);
  int r;
  while ((r = fcntl(fd, F_OFD_SETLK, &range)) != 0 && errno == EINTR) {
  }
  return r == 0;
}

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

static void refuse(const std::string& why) { std::fprintf(stderr, "kplc: %s; refused\n", why.c_str()); }

// Refuses a file that ownedByUs turned down, saying why.
static void refuseFile(const std::string& what, const struct stat& st) {
  if (st.st_uid != geteuid())
    refuse(what + " belongs to uid " + std::to_string(st.st_uid) + ", not to this user (uid " +
           std::to_string(geteuid()) + ")");
  else
    refuse(what + " is not a regular file");
}

// A folder no other user can enter: a directory itself (no symlink), ours, no permission for group or
// others.
static bool privateFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

static std::mutex refusedGuard;
static std::string refusedFolder;  // the lock folder last refused

static void noteRefusedFolder(const std::string& folder) {
  std::lock_guard g(refusedGuard);
  refusedFolder = folder;
}

std::string refusedLockFolder() {
  std::lock_guard g(refusedGuard);
  return refusedFolder;
}

// Makes folder (mode 0700) when it is missing and checks that it is private; refuses it otherwise.
static bool makePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    refuse("cannot create the lock folder " + folder + ": " + std::strerror(errno));
    noteRefusedFolder(folder);
    return false;
  }
  if (privateFolder(folder)) {
    noteRefusedFolder("");
    return true;
  }
  refuse("the lock folder " + folder + " is not a private folder of this user (a directory, no symlink, owned by uid " +
         std::to_string(geteuid()) + ", no access for group or others)");
  noteRefusedFolder(folder);
  return false;
}

// The user's home folder from the password database, when it is the user's own.
static std::string homeFolder() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? size_t(size) : 16384, '\0');
  passwd entry, *found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || found->pw_dir[0] != '/')
    return "";
  struct stat st;
  if (stat(found->pw_dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return "";
  return found->pw_dir;
}

// Where the lock files live. Every program of the user must find the same folder whatever its
// environment (a session's XDG_RUNTIME_DIR or TMPDIR, cron, a service), or two of them would each
// take themselves for the only user and the second would wipe the block. And no other user may
// create it first and block the start. So: KPLC_LOCK_FOLDER when set (tests and installations side by
// side, like KPLC_INSTANCE), else <home>/.kplc, else /tmp/kplc-<uid>; made private here, "" when the
// folder cannot be made or is not private.
static std::string lockFolder() {
  const char* chosen = std::getenv("KPLC_LOCK_FOLDER");
  std::string folder;
  if (chosen && chosen[0] == '/')
    folder = chosen;
  else if (std::string home = homeFolder(); !home.empty())
    folder = home + "/.kplc";
  else
    folder = "/tmp/kplc-" + std::to_string(geteuid());
  return makePrivateFolder(folder) ? folder : "";
}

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

// Sizes a fresh block and reserves its memory: a block only sized would end its users with SIGBUS at
// the first page a full /dev/shm cannot give.
static bool reserve(int fd, const std::string& object, size_t size) {
  int error;
  while ((error = posix_fallocate(fd, 0, off_t(size))) == EINTR) {
  }
  if (error == 0) return true;
  refuse("cannot reserve " + std::to_string(size) + " bytes of shared memory for " + object + ": " +
         std::strerror(error) + (error == ENOSPC ? " (/dev/shm is full)" : ""));
  return false;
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
  const std::string folder = lockFolder();
  if (folder.empty()) return false;
  const std::string lockPath = folder + object + ".lock";
  struct stat st;
  int lockFd;
  bool alone;
  for (;;) {
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0) {
      refuse("cannot open the lock file " + lockPath + ": " + std::strerror(errno));
      return false;
    }
    if (!ownedByUs(lockFd, st)) {
      refuseFile("the lock file " + lockPath, st);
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
  // The user's mark that holder() reads (a read lock of the lock file's first byte, owned by this
  // opening of the file): the kernel tells whether any is there in one look, where its table of flocks
  // can only be read a page at a time.
  lockByte(lockFd, F_RDLCK, 0);

  // Alone: nobody else uses the block, so whatever is there was left by a crashed process.
  int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const bool owned = fd >= 0 && ownedByUs(fd, st);
  if (fd < 0) {
    // Another user's object of mode 0600 cannot even be opened.
    const int error = errno;
    if (error == EACCES && stat(("/dev/shm" + object).c_str(), &st) == 0 && st.st_uid != geteuid())
      refuseFile("the shared memory " + object, st);
    else
      refuse("cannot open the shared memory " + object + ": " + std::strerror(error));
  } else if (!owned) {
    refuseFile("the shared memory " + object, st);
  }
  bool ok = owned;
  bool fresh = alone || (ok && st.st_size == 0);
  const size_t mapped = mappedSize(size);
  if (ok) ok = fresh ? ftruncate(fd, 0) == 0 && reserve(fd, object, mapped) : size_t(st.st_size) >= mapped;
  void* data = ok ? mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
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

  OpenBlocks& open = openBlocks();
  std::lock_guard g(open.guard);
  objectName_ = object;
  lockPath_ = lockPath;
  lockFd_ = lockFd;
  shmFd_ = fd;
  data_ = data;
  size_ = size;
  created_ = fresh;
  open.blocks.push_back(this);
  return true;
}

void SharedBlock::removeWhenLast() {
  if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    shm_unlink(objectName_.c_str());
    unlink(lockPath_.c_str());
  }
}

void SharedBlock::close() {
  OpenBlocks& open = openBlocks();
  std::lock_guard g(open.guard);
  if (lockFd_ < 0) return;
  open.blocks.erase(std::find(open.blocks.begin(), open.blocks.end(), this));
  munmap(data_, mappedSize(size_));
  ::close(shmFd_);
  removeWhenLast();
  ::close(lockFd_);
  objectName_.clear();
  lockPath_.clear();
  lockFd_ = shmFd_ = -1;
  data_ = nullptr;
  size_ = 0;
  created_ = false;
  inTurn_ = false;
}

// Whether any user holds the block: a probe of the users' marks on the lock file, which opens the file
// read-only and locks nothing. Then which: a holder keeps a flock on the lock file; the kernel lists each
// held flock in /proc/locks as "N: FLOCK ADVISORY READ|WRITE PID MAJOR:MINOR:INODE ..." (device numbers
// in hexadecimal), and a waiter's line carries "->" before the kind. That table is read a page at a
// time, each page from a position in the kernel's list of locks: locks taken or given up elsewhere
// between two pages shift the list and a line may be skipped, so the table is read again while it names
// no holder (-1 when it never does).
pid_t SharedBlock::holder(const std::string& name) {
  const std::string object = objectName(name);
  if (object.empty()) return 0;
  const std::string folder = lockFolder();
  if (folder.empty()) return 0;
  const int fd = ::open((folder + object + ".lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  struct flock mark = byteLock(F_WRLCK, 0);
  const bool held = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_OFD_GETLK, &mark) == 0 &&
                    mark.l_type != F_UNLCK;
  ::close(fd);
  if (!held) return 0;
  char device[64];
  std::snprintf(device, sizeof device, "%02x:%02x:", major(st.st_dev), minor(st.st_dev));
  const std::string wanted = device + std::to_string(st.st_ino);
  pid_t lowest = 0;
  for (int read = 0; read < 3 && lowest <= 0; ++read) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream fields(line);
      std::string number, kind, mode, access, pid, file;
      fields >> number >> kind >> mode >> access >> pid >> file;
      if (kind != "FLOCK" || file != wanted) continue;
      const long id = std::strtol(pid.c_str(), nullptr, 10);
      const pid_t found = id > 0 ? pid_t(id) : -1;
      if (lowest <= 0 || (found > 0 && found < lowest)) lowest = found;
    }
  }
  return lowest == 0 ? -1 : lowest;
}

void SharedBlock::releaseAllForExit() {
  OpenBlocks& open = openBlocks();
  open.guard.lock();  // never unlocked: the process ends
  for (SharedBlock* block : open.blocks) block->removeWhenLast();
}

static std::string fileOf(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, size_t(n)) : std::string();
}

static constexpr std::string_view LockSuffix = ".lock";

// "/NAME.<uid>[.<instance>]" of the lock file ".../NAME.<uid>[.<instance>].lock"; "" for any other path.
static std::string objectOfLock(const std::string& lockPath) {
  const size_t slash = lockPath.rfind('/');
  if (slash == std::string::npos || !lockPath.ends_with(LockSuffix) || lockPath.size() <= slash + 1 + LockSuffix.size())
    return "";
  return lockPath.substr(slash, lockPath.size() - LockSuffix.size() - slash);
}

// A holder keeps the object open beside its lock file: /proc/<pid>/fd names both.
std::vector<std::string> SharedBlock::heldBy(pid_t pid) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::set<std::string> objects;
  std::vector<std::string> locks, held;
  DIR* dir = opendir(fds.c_str());
  if (!dir) return held;
  while (dirent* e = readdir(dir)) {
    const std::string file = fileOf(fds + "/" + e->d_name);
    if (file.starts_with("/dev/shm/")) objects.insert(file.substr(8));
    else if (!objectOfLock(file).empty()) locks.push_back(file);
  }
  closedir(dir);
  for (const std::string& lock : locks)
    if (objects.count(objectOfLock(lock))) held.push_back(lock);
  return held;
}

// As the last user's close: whoever takes the lock file exclusively is alone with the block; an opener
// meanwhile waits for the lock and, finding its file gone, starts again with a fresh one.
bool SharedBlock::removeOrphan(const std::string& lockPath) {
  const std::string object = objectOfLock(lockPath);
  if (object.empty()) return false;
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool orphan = ownedByUs(fd, st) && flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, lockPath);
  if (orphan) {
    if (lstat(("/dev/shm" + object).c_str(), &st) == 0 && st.st_uid == geteuid()) shm_unlink(object.c_str());
    unlink(lockPath.c_str());
  }
  ::close(fd);
  return orphan;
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

TurnQueue* SharedBlock::queue() const {
  return reinterpret_cast<TurnQueue*>(static_cast<uint8_t*>(data_) + turnQueueAt(size_));
}

static uint32_t load(const uint32_t& v) { return __atomic_load_n(&v, __ATOMIC_ACQUIRE); }
static bool advance(uint32_t& v, uint32_t from) {
  return __atomic_compare_exchange_n(&v, &from, from + 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

// Waiters sleep on the number served; each change of it wakes them all.
static void wakeWaiters(uint32_t& serving) {
  syscall(SYS_futex, &serving, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

static void sleepWhile(uint32_t& serving, uint32_t value, std::chrono::microseconds most) {
  const timespec wait{time_t(most.count() / 1000000), long(most.count() % 1000000) * 1000};
  syscall(SYS_futex, &serving, FUTEX_WAIT, value, &wait, nullptr, 0);
}

// Whether the program that took number n still holds it, waiting or in its turn.
static bool numberHeld(int fd, const TurnQueue& q, uint32_t n) {
  const off_t slot = off_t(n % TurnSlots);
  if (load(q.taker[slot]) != n) return false;
  struct flock range = byteLock(F_WRLCK, slot);
  return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// How long a waiter sleeps at most before it looks again whether the number served is still held.
constexpr auto LookAgain = std::chrono::milliseconds(2);

bool SharedBlock::tryTurnFor(std::chrono::milliseconds wait) {
  if (shmFd_ < 0) return false;
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + wait;
  TurnQueue& q = *queue();
  auto left = [&] { return duration_cast<microseconds>(deadline - steady_clock::now()); };

  // A number: its slot locked and marked before it is published.
  uint32_t n;
  for (;;) {
    n = load(q.next);
    const off_t slot = off_t(n % TurnSlots);
    if (lockByte(shmFd_, F_WRLCK, slot)) {
      __atomic_store_n(&q.taker[slot], n, __ATOMIC_RELEASE);
      if (advance(q.next, n)) break;
      lockByte(shmFd_, F_UNLCK, slot);
      continue;  // another program took n meanwhile
    }
    if (load(q.next) != n) continue;  // n was taken meanwhile: the next number is asked for at once
    if (left().count() <= 0) return false;  // every slot is in use
    std::this_thread::sleep_for(std::min(microseconds(LookAgain), left()));
  }

  for (;;) {
    const uint32_t serving = load(q.serving);
    if (serving == n) {
      turnNumber_ = n;
      inTurn_ = true;
      return true;
    }
    if (int32_t(serving - n) > 0) break;  // passed over, which a number held all along never is
    if (!numberHeld(shmFd_, q, serving)) {
      if (advance(q.serving, serving)) wakeWaiters(q.serving);
      continue;
    }
    const microseconds rest = left();
    if (rest.count() <= 0) break;
    sleepWhile(q.serving, serving, std::min(microseconds(LookAgain), rest));
  }
  // Given up: the number is left to be passed over.
  lockByte(shmFd_, F_UNLCK, off_t(n % TurnSlots));
  return false;
}

// The turn moves on before the slot is freed: freed first, a waiter would take the number for
// abandoned and move the turn past it as well.
void SharedBlock::endTurn() {
  if (shmFd_ < 0 || !inTurn_) return;
  inTurn_ = false;
  TurnQueue& q = *queue();
  if (advance(q.serving, turnNumber_)) wakeWaiters(q.serving);
  lockByte(shmFd_, F_UNLCK, off_t(turnNumber_ % TurnSlots));
}

}  // namespace platform

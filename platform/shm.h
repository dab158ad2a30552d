#pragma once
// Named shared-memory blocks shared by the programs of one user.
//
// A block "NAME" is the POSIX shared-memory object "/NAME.<uid>" ("/NAME.<uid>.<KPLC_INSTANCE>" when that
// variable is set), mode 0600. Every user of the block holds a shared flock on a companion lock file
// "NAME.<uid>[.<KPLC_INSTANCE>].lock" in a private folder of the user that every program of the user
// finds whatever its environment (KPLC_LOCK_FOLDER when set, else <home>/.kplc, else /tmp/kplc-<uid>;
// mode 0700); a user that can take that lock
// exclusively is alone: on open this means the block is new or was left by a crashed process, and it is
// made fresh (zero-filled); on close it means the last user, who removes the block and its lock file.
// A block or lock file of another user, or a lock folder that is not private, is refused with a message
// on stderr.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The lock folder that the last look at it refused (it cannot be made, or is not private), so that a
// program can tell its user; "" when the last look took it.
std::string refusedLockFolder();

struct TurnQueue;

class SharedBlock {
 public:
  SharedBlock() = default;
  ~SharedBlock() { close(); }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  // Creates the block zero-filled, or attaches to the one other programs hold, and maps size bytes.
  // Fails when the name is unusable, the object belongs to another user or is smaller than size, or
  // when the memory of a new block cannot be reserved (a full /dev/shm), saying so on stderr.
  bool open(const std::string& name, size_t size);
  void* data() const { return data_; }
  size_t size() const { return size_; }
  // True when this open made a fresh block.
  bool created() const { return created_; }
  // Unmaps the block; the last user removes it.
  void close();

  // A section that excludes every other thread and process using the same block (BasicLockable).
  void lock();
  void unlock();

  // A turn at the block across processes, apart from lock() (which never waits for it), for a section
  // that lasts a while. Turns are given in the order they were asked for, whoever asks again at once
  // after its own turn; a program that ends, in its turn or waiting for it, gives up its place by
  // itself. True once taken; false when it did not come within wait, and the place is given up. One
  // turn per process: the caller orders its own threads. The block's object holds the queue of turns
  // after the size bytes of its data.
  bool tryTurnFor(std::chrono::milliseconds wait);
  void endTurn();

  // The shared-memory object name of block name: "/NAME.<uid>[.<KPLC_INSTANCE>]"; "" when unusable.
  static std::string objectName(const std::string& name);
  // True when some process holds block name open. Asks the kernel about the users' locks only: creates
  // and locks nothing (it opens the lock file read-only), so it never disturbs a program that opens or
  // closes the block meanwhile.
  static bool held(const std::string& name) { return holder(name) != 0; }
  // The same look, telling which process holds it: its id (the lowest, when several do); 0 when none
  // does, -1 when one does whose id the lock table does not give.
  static pid_t holder(const std::string& name);

  // The lock files of the blocks that process pid holds: those of its open files that come with their
  // block's object, also open there.
  static std::vector<std::string> heldBy(pid_t pid);
  // Removes the block of the lock file lockPath, and the lock file, when no process holds them any more,
  // as their last user would have: what a holder that was killed left. A block that a live process
  // holds stays. True when removed.
  static bool removeOrphan(const std::string& lockPath);
  // For a process about to end at once (_exit) while its other threads may still use its blocks: each
  // block it holds is given up as close() gives it up -- its last user removes it -- but stays mapped.
  // A block opened or closed afterwards waits for the end.
  static void releaseAllForExit();

 private:
  // Removes the block when this is its last user; the lock file stays held.
  void removeWhenLast();
  TurnQueue* queue() const;

  std::string objectName_;
  std::string lockPath_;
  int lockFd_ = -1;
  int shmFd_ = -1;
  void* data_ = nullptr;
  size_t size_ = 0;
  bool created_ = false;
  std::mutex threads_;
  bool inTurn_ = false;
  uint32_t turnNumber_ = 0;
};

}  // namespace platform

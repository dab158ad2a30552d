/*
 * Tests SharedBlock from the outside, through real processes and the files it leaves: the object
 * in /dev/shm and the lock file in the folder named by KPLC_LOCK_FOLDER. Most tests fork a
 * process, directly or through child(), and use pipes or waitChild() to fix the order in which the
 * two sides open, write and close. They expect a block to be created zero-filled by its first
 * user, shared by later ones and removed with its lock file by the last. Tests that plant files of
 * another user need root, and those that change the environment put it back, since later tests
 * depend on the same variables.
 */
#include <gtest/gtest.h>
#include <pwd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shm.h"
#include "platform/tests/isolated.h"

using platform::SharedBlock;

namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
// objectName() starts with a slash, so the folder is joined without one: for uid 1000 and instance
// "t1", "A" gives "/dev/shm/A.1000.t1". A refused name gives "", which would leave the folder
// itself, a path that exists.
std::string objectPath(const char* name) { return "/dev/shm" + SharedBlock::objectName(name); }
std::string lockPath(const std::string& folder, const char* name) {
  return folder + SharedBlock::objectName(name) + ".lock";
}

constexpr uid_t Nobody = 65534;

// Creates path as a file of another user.
void plantForeignFile(const std::string& path) {
  // O_EXCL makes a leftover of the same name fail here instead of being handed to the other user.
  // The fchown below needs root, so callers check geteuid() first.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(fchown(fd, Nobody, Nobody), 0);
  ::close(fd);
}

// Whether open fails with a message on stderr that holds every one of the words.
::testing::AssertionResult RefusedSaying(const char* name, std::vector<std::string> words) {
  // The capture has to end before either return below, as gtest allows only one capture of stderr
  // at a time.
  testing::internal::CaptureStderr();
  SharedBlock b;
  bool opened = b.open(name, 64);
  std::string said = testing::internal::GetCapturedStderr();
  if (opened) return ::testing::AssertionFailure() << "opened";
  for (const std::string& word : words)
    if (said.find(word) == std::string::npos) return ::testing::AssertionFailure() << "no \"" << word << "\" in: " << said;
  return ::testing::AssertionSuccess();
}

// Sets an environment variable for the life of the object (unset when value is null).
class ScopedEnv {
 public:
  // The old value is copied, because the setenv below may invalidate the pointer that getenv
  // returned. The name is kept as a bare pointer, so it must outlive the object; string literals
  // do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    if (old) old_ = old;
    had_ = old != nullptr;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Objects in nested scopes undo their changes in reverse order, so each restores what it found.
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one that was set to "", which old_ alone cannot.
  bool had_;
};

// Folds both kinds of end into one number, as shells do: an exit code stays as it is, a signal
// adds 128, so SIGKILL (9) gives 137. Waiting also reaps the child.
int waitChild(pid_t pid) {
  int status;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A child process that opens the block, runs body on it, closes it and leaves with body's result; a body
// that must not clean up ends the child itself with _exit or a signal, as a crash would.
template <typename Body>
pid_t child(const char* name, size_t size, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    SharedBlock b;
    // 90 differs from the 0 and 1 that the bodies return, so a failed open can be told from a
    // failed check.
    if (!b.open(name, size)) _exit(90);
    int result = body(b);
    b.close();
    // _exit rather than return: the child is a copy of the test program and must neither go on
    // with the remaining tests nor run the parent's exit handlers.
    _exit(result);
  }
  return pid;
}

}  // namespace

TEST(SharedBlock, NameCarriesUserAndInstance) {
  // Kept as a string, since the variable is overwritten below and has to be put back for the tests
  // that follow.
  std::string inst = getenv("KPLC_INSTANCE");
  EXPECT_EQ(SharedBlock::objectName("KPLINK32"), "/KPLINK32." + std::to_string(geteuid()) + "." + inst);
  EXPECT_EQ(SharedBlock::objectName("A/B"), "");
  EXPECT_EQ(SharedBlock::objectName(""), "");
  // An instance with a slash in it would turn the object's name into a path, so open has to refuse
  // it.
  setenv("KPLC_INSTANCE", "../x", 1);
  SharedBlock b;
  EXPECT_FALSE(b.open("SHMNAME", 16));
  setenv("KPLC_INSTANCE", inst.c_str(), 1);
}

TEST(SharedBlock, CreatesZeroFilledAttachesAndLastUserRemoves) {
  SharedBlock a, b;
  ASSERT_TRUE(a.open("SHMBASIC", 4096));
  EXPECT_TRUE(a.created());
  auto* p = static_cast<unsigned char*>(a.data());
  EXPECT_EQ(std::count(p, p + 4096, 0), 4096);
  EXPECT_EQ(a.size(), 4096u);
  p[100] = 42;

  ASSERT_TRUE(b.open("SHMBASIC", 4096));
  EXPECT_FALSE(b.created());
  EXPECT_EQ(static_cast<unsigned char*>(b.data())[100], 42);
  // An existing block is not grown: asking for 8192 bytes of one made with 4096 fails, and the two
  // users already attached are not disturbed.
  SharedBlock tooBig;
  EXPECT_FALSE(tooBig.open("SHMBASIC", 8192));

  // The creator leaves first. Removal depends on who is last, not on who made the block, so b
  // still reads 42 afterwards.
  a.close();
  EXPECT_TRUE(exists(objectPath("SHMBASIC")));
  EXPECT_EQ(static_cast<unsigned char*>(b.data())[100], 42);
  b.close();
  EXPECT_FALSE(exists(objectPath("SHMBASIC")));
  EXPECT_FALSE(exists(lockPath(getenv("KPLC_LOCK_FOLDER"), "SHMBASIC")));

  // The same object can be opened again after close. The 42 written earlier must not come back,
  // which shows that a new block was made.
  ASSERT_TRUE(a.open("SHMBASIC", 4096));
  EXPECT_TRUE(a.created());
  EXPECT_EQ(static_cast<unsigned char*>(a.data())[100], 0);
}

TEST(SharedBlock, SharedWithAnotherProcessWhoeverLeavesLast) {
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  // The pipes set the order: the child writes 'C' and signals, the parent attaches, writes 'P' and
  // closes, and only then is the child let go. Its exit code reports whether it saw the 'P'.
  pid_t pid = child("SHMPROC", 64, [&](SharedBlock& b) {
    static_cast<char*>(b.data())[0] = 'C';
    char c = 1;
    (void)!write(fromChild[1], &c, 1);
    (void)!read(toChild[0], &c, 1);  // the parent has attached and written
    return static_cast<char*>(b.data())[1] == 'P' ? 0 : 1;
  });
  char c;
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  SharedBlock b;
  ASSERT_TRUE(b.open("SHMPROC", 64));
  EXPECT_FALSE(b.created());
  EXPECT_EQ(static_cast<char*>(b.data())[0], 'C');
  static_cast<char*>(b.data())[1] = 'P';
  b.close();  // the child is now the last user
  EXPECT_TRUE(exists(objectPath("SHMPROC")));
  (void)!write(toChild[1], &c, 1);
  // The child closes the block before it exits, so once the wait returns the object must already
  // be gone.
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_FALSE(exists(objectPath("SHMPROC")));
}

TEST(SharedBlock, HeldWhileAnyProcessHoldsItAndProbingCreatesNothing) {
  // Asked before anyone has opened the block: the probe must answer without leaving an object or a
  // lock file behind.
  EXPECT_FALSE(SharedBlock::held("SHMHELD"));
  EXPECT_FALSE(exists(objectPath("SHMHELD")));
  EXPECT_FALSE(exists(lockPath(getenv("KPLC_LOCK_FOLDER"), "SHMHELD")));

  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  pid_t pid = child("SHMHELD", 64, [&](SharedBlock&) {
    char c = 1;
    (void)!write(fromChild[1], &c, 1);
    (void)!read(toChild[0], &c, 1);
    return 0;
  });
  char c;
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  EXPECT_TRUE(SharedBlock::held("SHMHELD"));
  EXPECT_EQ(SharedBlock::holder("SHMHELD"), pid) << "the probe names the holder";
  SharedBlock own;
  ASSERT_TRUE(own.open("SHMHELD", 64));
  EXPECT_FALSE(own.created()) << "the probe left the holder alone";
  // With two holders the answer is the smaller pid: if the child is 501 and this process 500, it
  // changes from 501 to 500 once own is open.
  EXPECT_EQ(SharedBlock::holder("SHMHELD"), std::min(pid, getpid())) << "the lowest of two holders";
  (void)!write(toChild[1], &c, 1);
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_TRUE(SharedBlock::held("SHMHELD")) << "this process holds it still";
  EXPECT_EQ(SharedBlock::holder("SHMHELD"), getpid());
  own.close();
  EXPECT_FALSE(SharedBlock::held("SHMHELD"));
  EXPECT_EQ(SharedBlock::holder("SHMHELD"), 0);
}

// The kernel's table of locks is read a page at a time: other programs taking and giving up locks
// meanwhile (many at once, so that the table spans pages) never make a holder look gone, nor name
// another.
TEST(SharedBlock, AHolderIsFoundWhileOtherProgramsTakeAndGiveUpLocks) {
  SharedBlock own;
  ASSERT_TRUE(own.open("SHMCHURN", 64));
  const std::string scratch = std::string(getenv("KPLC_LOCK_FOLDER")) + "/churn";
  std::vector<pid_t> churners;
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Opened after the fork, so each child has its own open file description. F_OFD_SETLK locks
      // belong to that description, and the two children therefore count as separate owners.
      const int fd = ::open(scratch.c_str(), O_RDWR | O_CREAT, 0600);
      for (;;) {
        for (short type : {F_WRLCK, F_UNLCK})
          for (off_t byte = 0; byte < 150; ++byte) {
            // The empty braces also set l_pid to 0, which the F_OFD commands require.
            struct flock range {};
            range.l_type = type;
            range.l_whence = SEEK_SET;
            // Child 0 takes the even bytes and child 1 the odd ones (byte 2 of child 1 is offset
            // 5), so they never block each other. The gap between a child's bytes keeps the kernel
            // from merging them: each holds up to 150 separate entries.
            range.l_start = byte * 2 + i;
            range.l_len = 1;
            fcntl(fd, F_OFD_SETLK, &range);
          }
      }
    }
    churners.push_back(pid);
  }
  int missed = 0, wrong = 0;
  for (int look = 0; look < 1000; ++look) {
    missed += !SharedBlock::held("SHMCHURN");
    const pid_t holder = SharedBlock::holder("SHMCHURN");
    wrong += holder != getpid() && holder != -1;  // -1: held, by a process the table did not name
  }
  // The children loop forever, so they are killed and reaped before the counts are checked.
  for (pid_t pid : churners) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(missed, 0) << "of 1000 looks";
  EXPECT_EQ(wrong, 0) << "of 1000 looks";
}

TEST(SharedBlock, BlockLeftByCrashedProcessIsFreshAgain) {
  // Two ways to leave without closing: 0 ends the child by _exit, SIGKILL ends it inside raise.
  for (int how : {0, SIGKILL}) {
    pid_t pid = child("SHMCRASH", 256, [&](SharedBlock& b) {
      std::memset(b.data(), 0x55, 256);
      if (how) raise(how);
      _exit(0);  // no close: the block stays behind
      // Never reached, but it gives the lambda the int result that child() stores.
      return 0;
    });
    waitChild(pid);
    ASSERT_TRUE(exists(objectPath("SHMCRASH")));
    EXPECT_FALSE(SharedBlock::held("SHMCRASH")) << "a block left behind is held by nobody";
    SharedBlock b;
    ASSERT_TRUE(b.open("SHMCRASH", 256));
    EXPECT_TRUE(b.created());
    auto* p = static_cast<unsigned char*>(b.data());
    // The child filled the block with 0x55, so a single byte left over would make the count fall
    // short of 256.
    EXPECT_EQ(std::count(p, p + 256, 0), 256);
    b.close();
    EXPECT_FALSE(exists(objectPath("SHMCRASH")));
  }
}

// A process that ends at once gives up its blocks first, as its closes would have: the block it held
// alone goes, the one another process holds stays, and both stay mapped until the end. (The other
// holder opens after the fork, so that its block is not the child's too.)
TEST(SharedBlock, ReleasedBeforeAnAbruptEndOnlyTheLastUsersBlocksGo) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = child("SHMALONE", 64, [&](SharedBlock& alone) {
    char c;
    SharedBlock shared;
    // The byte arrives only after the parent has opened SHMKEPT, so the child joins a block that
    // already has another holder.
    if (read(go[0], &c, 1) != 1 || !shared.open("SHMKEPT", 64)) return 1;
    SharedBlock::releaseAllForExit();
    // Writing after the release proves that both blocks are still mapped: an unmapped one would
    // end the child with SIGSEGV, and waitChild would return 139 instead of 0.
    std::memset(alone.data(), 1, 64);
    std::memset(shared.data(), 1, 64);
    _exit(0);
    return 0;
  });
  SharedBlock kept;
  ASSERT_TRUE(kept.open("SHMKEPT", 64));
  ASSERT_EQ(write(go[1], "x", 1), 1);
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_FALSE(exists(objectPath("SHMALONE")));
  EXPECT_TRUE(exists(objectPath("SHMKEPT")));
  EXPECT_TRUE(SharedBlock::held("SHMKEPT"));
  kept.close();
  EXPECT_FALSE(exists(objectPath("SHMKEPT")));
}

TEST(SharedBlock, OpenAndCloseRacesNeverResetALiveBlock) {
  SharedBlock holder;
  ASSERT_TRUE(holder.open("SHMRACE", 64));
  // Six bytes include the terminating zero, so the children can compare the block as a string.
  std::memcpy(holder.data(), "alive", 6);
  std::vector<pid_t> pids;
  for (int i = 0; i < 4; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      // The holder stays attached throughout, so in none of the 4 x 200 rounds may a child find
      // itself the creator or the text gone; the first that does exits with 1.
      for (int n = 0; n < 200; ++n) {
        SharedBlock b;
        if (!b.open("SHMRACE", 64) || b.created() || std::strcmp(static_cast<char*>(b.data()), "alive") != 0)
          _exit(1);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) EXPECT_EQ(waitChild(pid), 0);
  EXPECT_STREQ(static_cast<char*>(holder.data()), "alive");
}

TEST(SharedBlock, LockExcludesOtherProcesses) {
  SharedBlock b;
  ASSERT_TRUE(b.open("SHMLOCK", 8));
  auto count = [](SharedBlock& blk) {
    // volatile makes each round really read and write the shared memory; otherwise the compiler
    // could combine the increments.
    volatile int* n = static_cast<int*>(blk.data());
    for (int i = 0; i < 20000; ++i) {
      std::lock_guard l(blk);
      // Read and write are separate steps, so without the lock two processes could both read 5 and
      // both write 6, losing one increment. The block starts at zero and two runs of 20000 must
      // give exactly 40000.
      int v = *n;
      *n = v + 1;
    }
    return 0;
  };
  pid_t pid = child("SHMLOCK", 8, count);
  count(b);
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_EQ(*static_cast<int*>(b.data()), 40000);
}

TEST(SharedBlock, LockFilesLiveInTheUsersLockFolderNotInDevShm) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's file";
  // Another user planting the companion lock beside the block no longer stops the start.
  std::string planted = objectPath("SHMPLANT") + ".lock";
  plantForeignFile(planted);
  SharedBlock b;
  EXPECT_TRUE(b.open("SHMPLANT", 64));
  std::string lock = lockPath(getenv("KPLC_LOCK_FOLDER"), "SHMPLANT");
  EXPECT_TRUE(exists(lock));
  b.close();
  EXPECT_FALSE(exists(lock));
  EXPECT_FALSE(exists(objectPath("SHMPLANT")));
  unlink(planted.c_str());
}

TEST(SharedBlock, AnotherUsersBlockOrLockFileIsRefusedByName) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's files";
  std::string lock = lockPath(getenv("KPLC_LOCK_FOLDER"), "SHMFOREIGN");
  plantForeignFile(lock);
  EXPECT_TRUE(RefusedSaying("SHMFOREIGN", {lock, "uid 65534"}));
  EXPECT_TRUE(exists(lock)) << "not ours to remove";
  // Has to go before the second half, or the refusal would again be about the lock file and never
  // reach the object.
  unlink(lock.c_str());

  std::string object = SharedBlock::objectName("SHMFOREIGN");
  int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchown(fd, Nobody, Nobody), 0);
  ::close(fd);
  EXPECT_TRUE(RefusedSaying("SHMFOREIGN", {object, "uid 65534"}));
  EXPECT_TRUE(exists(objectPath("SHMFOREIGN"))) << "not ours to remove";
  // The failed open got as far as the lock file, or never made one; either way none may remain.
  EXPECT_FALSE(exists(lock));
  shm_unlink(object.c_str());
}

// Every program of the user finds the same lock folder whatever its session's environment: a session's
// runtime or temporary folder changes nothing. The folder is made with mode 0700 and used only while it
// stays private.
TEST(SharedBlock, LockFolderIsTheSameForEveryEnvironmentAndRefusedWhenNotPrivate) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::path(getenv("XDG_CONFIG_HOME")) / "tmp";
  fs::create_directory(tmp);
  std::string folder = (tmp / "locks").string();
  ScopedEnv chosen("KPLC_LOCK_FOLDER", folder.c_str());
  // Two passes, with both session variables unset and then both pointing to tmp. The cast gives
  // the list a single element type.
  for (const char* runtimeDir : {static_cast<const char*>(nullptr), tmp.c_str()}) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir);
    ScopedEnv tmpdir("TMPDIR", runtimeDir);
    SharedBlock b;
    ASSERT_TRUE(b.open("SHMFALLBACK", 64)) << (runtimeDir ? runtimeDir : "unset");
    EXPECT_TRUE(exists(lockPath(folder, "SHMFALLBACK")));
    struct stat st;
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    b.close();
    // fs::remove throws on a folder that is not empty, so this also shows that close left nothing
    // there. The next pass has to make the folder anew.
    fs::remove(folder);
  }
  {
    ScopedEnv unchosen("KPLC_LOCK_FOLDER", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.c_str());
    // Taken from the password database rather than HOME, which is itself part of a session's
    // environment.
    std::string home = (fs::path(getpwuid(geteuid())->pw_dir) / ".kplc").string();
    SharedBlock b;
    ASSERT_TRUE(b.open("SHMFALLBACK", 64));
    EXPECT_TRUE(exists(lockPath(home, "SHMFALLBACK"))) << "in the home folder, not in the session's";
    b.close();
    EXPECT_FALSE(exists(lockPath(home, "SHMFALLBACK")));
  }

  fs::path elsewhere = tmp / "elsewhere";
  fs::create_directory(elsewhere);
  // The link's target gets mode 0700, so the symlink case is refused for being a link and not for
  // what it points to.
  fs::permissions(elsewhere, fs::perms::owner_all);
  struct Unsafe {
    const char* what;
    std::function<void()> make;
  };
  // chmod follows mkdir because the umask filters mkdir's mode: with 077, 0750 would become 0700,
  // a private folder that is no case at all.
  std::vector<Unsafe> cases = {
      {"group may enter", [&] { mkdir(folder.c_str(), 0750); chmod(folder.c_str(), 0750); }},
      {"others may write", [&] { mkdir(folder.c_str(), 0700); chmod(folder.c_str(), 0703); }},
      {"a symlink to a private folder", [&] { fs::create_directory_symlink(elsewhere, folder); }},
      {"a file", [&] { std::ofstream(folder) << "x"; }},
  };
  if (geteuid() == 0)
    cases.push_back({"another user's", [&] { mkdir(folder.c_str(), 0700); (void)!chown(folder.c_str(), Nobody, Nobody); }});
  for (const Unsafe& c : cases) {
    c.make();
    EXPECT_TRUE(RefusedSaying("SHMFALLBACK", {folder})) << c.what;
    // For the symlink this looks through the link, so it also shows that no lock file was made in
    // the target. The remove below then deletes only the link.
    EXPECT_FALSE(exists(lockPath(folder, "SHMFALLBACK"))) << c.what;
    EXPECT_FALSE(exists(objectPath("SHMFALLBACK"))) << c.what;
    fs::remove(folder);
  }
}

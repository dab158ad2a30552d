#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shm.h"
#include "platform/tests/isolated.h"

using platform::SharedBlock;

namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
std::string objectPath(const char* name) { return "/dev/shm" + SharedBlock::objectName(name); }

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
    if (!b.open(name, size)) _exit(90);
    int result = body(b);
    b.close();
    _exit(result);
  }
  return pid;
}

}  // namespace

TEST(SharedBlock, NameCarriesUserAndInstance) {
  std::string inst = getenv("KPLC_INSTANCE");
  EXPECT_EQ(SharedBlock::objectName("KPLINK32"), "/KPLINK32." + std::to_string(geteuid()) + "." + inst);
  EXPECT_EQ(SharedBlock::objectName("A/B"), "");
  EXPECT_EQ(SharedBlock::objectName(""), "");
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
  SharedBlock tooBig;
  EXPECT_FALSE(tooBig.open("SHMBASIC", 8192));

  a.close();
  EXPECT_TRUE(exists(objectPath("SHMBASIC")));
  EXPECT_EQ(static_cast<unsigned char*>(b.data())[100], 42);
  b.close();
  EXPECT_FALSE(exists(objectPath("SHMBASIC")));
  EXPECT_FALSE(exists(objectPath("SHMBASIC") + ".lock"));

  ASSERT_TRUE(a.open("SHMBASIC", 4096));
  EXPECT_TRUE(a.created());
  EXPECT_EQ(static_cast<unsigned char*>(a.data())[100], 0);
}

TEST(SharedBlock, SharedWithAnotherProcessWhoeverLeavesLast) {
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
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
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_FALSE(exists(objectPath("SHMPROC")));
}

TEST(SharedBlock, BlockLeftByCrashedProcessIsFreshAgain) {
  for (int how : {0, SIGKILL}) {
    pid_t pid = child("SHMCRASH", 256, [&](SharedBlock& b) {
      std::memset(b.data(), 0x55, 256);
      if (how) raise(how);
      _exit(0);  // no close: the block stays behind
      return 0;
    });
    waitChild(pid);
    ASSERT_TRUE(exists(objectPath("SHMCRASH")));
    SharedBlock b;
    ASSERT_TRUE(b.open("SHMCRASH", 256));
    EXPECT_TRUE(b.created());
    auto* p = static_cast<unsigned char*>(b.data());
    EXPECT_EQ(std::count(p, p + 256, 0), 256);
    b.close();
    EXPECT_FALSE(exists(objectPath("SHMCRASH")));
  }
}

TEST(SharedBlock, OpenAndCloseRacesNeverResetALiveBlock) {
  SharedBlock holder;
  ASSERT_TRUE(holder.open("SHMRACE", 64));
  std::memcpy(holder.data(), "alive", 6);
  std::vector<pid_t> pids;
  for (int i = 0; i < 4; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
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
    volatile int* n = static_cast<int*>(blk.data());
    for (int i = 0; i < 20000; ++i) {
      std::lock_guard l(blk);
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

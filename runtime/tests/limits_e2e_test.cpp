// The run-time at the limits of its machine, as real processes meet them: a client that writes a
// variable as soon as the link says the run-time is loaded, a full /dev/shm, too few descriptors at
// start-up, descriptors used up while it runs, and no real-time priority. The i386 run-time is started
// through its launcher, natively or under qemu-i386.
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "platform/debugchannel.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/processorlock.h"
#include "platform/tests/sharedmemoryof.h"
#include "platform/tests/threadstate.h"
#include "platform/tests/waitfor.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const Sources[][2] = {
    {"MVarglob.pas", "UNIT\nInterface\nVAR\n TARGET : Integer=5;\n SEEN : Integer;\nBEGIN\nEND.\n"},
    {"Keeper.pas", "PROGRAM Keeper;\nUSES MVarglob;\nBEGIN\n  SEEN := TARGET;\nEND.\n"},
    // A library whose main block never returns: its load ends in a time-out a second later.
    {"LoopLib.pas",
     "UNIT LoopLib;\nINTERFACE\nIMPLEMENTATION\nVAR N : INTEGER;\nBEGIN\n  WHILE TRUE DO N := STRTOINT(INTTOSTR(N));\nEND.\n"},
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lowest descriptor number pid has free.
rlim_t LowestFreeDescriptor(pid_t pid) {
  std::vector<bool> used;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    size_t fd = std::stoul(e.path().filename().string());
    if (fd >= used.size()) used.resize(fd + 1);
    used[fd] = true;
  }
  rlim_t free = 0;
  while (free < used.size() && used[free]) ++free;
  return free;
}

// Waits until pid's threads and descriptors stay the same for a second: its start-up (the toolkit's
// own threads among it) is over.
bool Settled(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  auto count = [&](const char* folder) {
    std::error_code error;
    auto entries = fs::directory_iterator(proc + folder, error);
    return error ? -1 : int(std::distance(fs::begin(entries), fs::end(entries)));
  };
  int threads = -1, descriptors = -1, quiet = 0;
  for (int i = 0; i < 600 && quiet < 20; ++i) {
    const int t = count("/task"), d = count("/fd");
    quiet = t == threads && d == descriptors ? quiet + 1 : 0;
    threads = t;
    descriptors = d;
    std::this_thread::sleep_for(50ms);
  }
  return quiet >= 20;
}

class RuntimeAtItsLimits : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    folder_ = MakeTestFolder("limits");
    ASSERT_FALSE(folder_.empty());
    ProjectFolder = folder_.string();
    for (const auto& [file, text] : Sources) {
      std::ofstream(folder_ / file) << text;
      Compiler c;
      ASSERT_TRUE(c.CompileFile((folder_ / file).string())) << file << ":" << c.errorLine << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    std::ofstream(folder_ / "Prog.plc") << "Keeper\n";
    std::ofstream(folder_ / "Slow.plc") << "LoopLib\nKeeper\n";
    log_ = folder_ / "stderr.log";
    fs::current_path(folder_);
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    fs::current_path("/");
    fs::remove_all(folder_);
  }

  // Starts the run-time with its standard error in log_; inChild runs in the child first (limits,
  // capabilities, environment).
  pid_t Start(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
    std::vector<std::string> strings{KPLC_CYCLOR};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (inChild) inChild();
      int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log, 2);
      close(log);
      execv(argv[0], argv.data());
      _exit(127);
    }
    cyclor_ = pid;
    return pid;
  }
  // The exit status of the run-time (128 + the signal that ended it).
  int Wait() {
    int status = platform::waitProcess(cyclor_);
    cyclor_ = -1;
    return status;
  }
  // An instance of the test's own for the child: this process never holds its blocks.
  std::string OwnInstance(const char* suffix) { return std::string(getenv("KPLC_INSTANCE")) + suffix; }

  // Held, until the run-time is stopped, by a test whose run-time loops at a real-time priority.
  std::optional<ProcessorLock> processors_;
  fs::path folder_, log_;
  pid_t cyclor_ = -1;
};

// The start-up programs write their initial values as they load: a client that takes the link's
// "Chargé" as its cue must find them loaded, or its value is lost under MVARGLOB's initial one. (LoopLib
// loops for its second at a real-time priority.)
TEST_F(RuntimeAtItsLimits, TheLinkSaysLoadedOnlyOnceTheStartupProgramsAreLoaded) {
  ASSERT_EQ(processors_.emplace().Failed(), "");
  ASSERT_TRUE(InitRuntimeLink());
  InitVarKpu();
  Start({"Slow"});
  ASSERT_TRUE(WaitFor(RuntimeConnected, 60s));
  SetVarLong("TARGET", 77);
  ASSERT_TRUE(WaitFor([] { return IsProgramLoaded("KEEPER"); }));
  ASSERT_TRUE(WaitFor([] { return GetVarLong("SEEN") == 77; })) << "the program sees the client's value";
  EXPECT_EQ(GetVarLong("TARGET"), 77) << "no start-up load wrote over it";
  EXPECT_EQ(kill(cyclor_, SIGTERM), 0);
  EXPECT_EQ(Wait(), 0);
}

// In a mount namespace of its own, the child's /dev/shm is a 64 KiB tmpfs: the link table fits, the
// variable image (400000 bytes and its 8-byte layout stamp) does not. The run-time refuses with a message and leaves nothing.
TEST_F(RuntimeAtItsLimits, AFullDevShmIsRefusedWithAMessageLeavingNoBlockAndNoLock) {
  const std::string instance = OwnInstance("full");
  const fs::path report = folder_ / "report";
  const pid_t outer = fork();
  if (outer == 0) {
    bool isolated = unshare(CLONE_NEWNS) == 0;
    if (!isolated && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
      const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
      isolated = true;
    }
    if (!isolated || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=1777") != 0)
      _exit(77);
    setenv("KPLC_INSTANCE", instance.c_str(), 1);
    Start({});
    const int status = Wait();
    {
      std::ofstream out(report);
      out << status << "\n";
      for (const auto& e : fs::directory_iterator("/dev/shm")) out << e.path().filename().string() << "\n";
    }
    _exit(0);
  }
  const int outcome = platform::waitProcess(outer);
  if (outcome == 77) GTEST_SKIP() << "no mount namespace can be made here";
  ASSERT_EQ(outcome, 0);
  std::istringstream lines(ReadText(report));
  int status = -1;
  lines >> status;
  std::string name, left;
  while (lines >> name) left += name + " ";
  EXPECT_EQ(status, 1) << "refused, not ended by SIGBUS (" << 128 + SIGBUS << ")";
  EXPECT_EQ(left, "") << "no block stays in /dev/shm";
  EXPECT_EQ(SharedMemoryOf(instance), std::vector<std::string>{}) << "no lock file stays";
  const std::string said = ReadText(log_);
  const size_t reserve = said.find("cannot reserve ");
  ASSERT_NE(reserve, std::string::npos) << said;
  EXPECT_GE(std::atol(said.c_str() + reserve + 15), 400008) << "the image's bytes, and what the block adds: " << said;
  EXPECT_NE(said.find(" bytes of shared memory for /KALVEROPLC32."), std::string::npos) << said;
  EXPECT_NE(said.find("/dev/shm is full"), std::string::npos) << said;
}

// With a hard limit of 16 descriptors the toolkit would abort once the blocks are made: the run-time
// refuses before it makes anything, saying so in the session's language. With only the soft limit that
// low it raises it and runs.
TEST_F(RuntimeAtItsLimits, TooFewDescriptorsAreRefusedBeforeAnythingIsMade) {
  const std::string instance = OwnInstance("fds");
  auto limitTo16 = [](bool hardToo) {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 16;
    if (hardToo) limit.rlim_max = 16;
    setrlimit(RLIMIT_NOFILE, &limit);
  };
  const struct {
    const char* lang;
    const char* said;
  } sessions[] = {{"en_US.UTF-8", "cyclor: cannot run: "}, {"fr_FR.UTF-8", "cyclor: impossible de démarrer : "}};
  for (const auto& session : sessions) {
    SCOPED_TRACE(std::string("soft and hard limit 16, ") + session.lang);
    Start({}, [&] {
      setenv("KPLC_INSTANCE", instance.c_str(), 1);
      unsetenv("LC_ALL");
      unsetenv("LC_MESSAGES");
      setenv("LANG", session.lang, 1);
      limitTo16(true);
    });
    EXPECT_EQ(Wait(), 1);
    const std::string said = ReadText(log_);
    EXPECT_NE(said.find(std::string(session.said) + "only 16 open files are allowed"), std::string::npos) << said;
    EXPECT_EQ(SharedMemoryOf(instance), std::vector<std::string>{});
  }

  SCOPED_TRACE("soft limit 16");
  Start({}, [&] {
    setenv("KPLC_INSTANCE", instance.c_str(), 1);
    limitTo16(false);
  });
  ASSERT_TRUE(WaitFor([&] { return SharedMemoryOf(instance).size() >= 6; }, 60s)) << "its three blocks";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(kill(cyclor_, SIGTERM), 0);
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(SharedMemoryOf(instance), std::vector<std::string>{});
}

// Every descriptor in use: a debugger's connection waits in the listening socket's queue. The debug
// channel's thread must not spin on it; once descriptors are free again, the debugger is answered. A
// load meanwhile says why it failed.
TEST_F(RuntimeAtItsLimits, UsedUpDescriptorsLeaveTheDebugChannelIdleUntilOneIsFree) {
  ASSERT_TRUE(InitRuntimeLink());
  const pid_t pid = Start({});
  ASSERT_TRUE(WaitFor(RuntimeConnected, 60s));
  ASSERT_TRUE(WaitFor([pid] { return ThreadState(pid, "debug channel") != 0; })) << "the channel's thread";
  ASSERT_TRUE(Settled(pid)) << "the run-time has started";

  rlimit saved, none;
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &saved), 0);
  none = saved;
  none.rlim_cur = LowestFreeDescriptor(pid);
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &none, nullptr), 0);
  std::string error;
  const int debugger = platform::connectDebugChannel(error);
  ASSERT_GE(debugger, 0) << error;

  // A thread that spins uses the processor, one that waits does not. (How often it is seen runnable
  // tells less: a busy machine keeps a woken thread waiting for a processor.)
  const long before = ThreadCpuTicks(pid, "debug channel");
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(1s);
  EXPECT_LT(ThreadCpuTicks(pid, "debug channel") - before, sysconf(_SC_CLK_TCK) / 20)
      << "the channel's thread waits instead of spinning";

  SetLinkText(LCHARGEKPU, "Keeper");
  ASSERT_TRUE(WaitFor([] { return LinkText(LCHARGEKPU).empty(); }));
  EXPECT_TRUE(WaitFor([] { return GetLoadError() == "Too Many Open Files Keeper.Kpu"; })) << GetLoadError();

  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &saved, nullptr), 0);
  pollfd ready{debugger, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the debugger is answered once descriptors are free";
  uint8_t type = 0;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(platform::receiveDebugMessage(debugger, type, payload));
  EXPECT_EQ(type, platform::DmHello);
  close(debugger);
  EXPECT_EQ(kill(cyclor_, SIGTERM), 0);
  EXPECT_EQ(Wait(), 0);
}

// Without CAP_SYS_NICE and with no real-time allowance the tick runs on ordinary scheduling: the log
// says so, once, however often the engine starts.
TEST_F(RuntimeAtItsLimits, WithoutRealTimePriorityTheLogSaysSoOnce) {
  ASSERT_TRUE(InitRuntimeLink());
  Start({}, [] {
    setenv("LC_ALL", "C", 1);
    rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);  // root's programs lose it; others never had it
  });
  ASSERT_TRUE(WaitFor(RuntimeConnected, 60s));
  ASSERT_TRUE(WaitFor([] { return IsProgramLoaded("KEEPER"); }));
  for (int round = 0; round < 3; ++round) {
    StopRuntimeEngine();
    StartRuntimeEngine();
  }
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(kill(cyclor_, SIGTERM), 0);
  EXPECT_EQ(Wait(), 0);
  const std::string said = ReadText(log_);
  const std::string notice = "The engine runs without real-time priority: 1 ms cycles may be missed (see the README)";
  size_t first = said.find(notice);
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(notice, first + 1), std::string::npos) << "said once";
}

}  // namespace

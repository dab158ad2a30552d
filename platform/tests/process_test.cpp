/*
 * Exercises process starting, waiting, finding and stopping against real child processes rather
 * than mocks. A peer program is spawned with a word that picks its behaviour, and it answers
 * through its exit status or through a file in the XDG_CONFIG_HOME folder, which the test reads
 * back. Where a test must act on a peer in a known state, it first waits for the peer's ready file
 * or for a short fixed time. The launch32 choice is tested with a callback in place of a real
 * start, and the Program32 tests then run the i386 peer both with and without forced emulation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "platform/launch32.h"
#include "platform/process.h"
#include "platform/shm.h"
#include "platform/tests/isolated.h"
#include "platform/tests/processorlock.h"
#include "platform/tests/threadstate.h"
#include "platform/tests/waitfor.h"

using namespace platform;

namespace {

// A file that cannot be opened reads as "", the same as an empty one. The waits on a ready file
// rely on this: they poll until the text is no longer empty.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// XDG_CONFIG_HOME must be set before this is called, since a std::string cannot be built from a
// null pointer.
std::string tempFile(const char* name) { return std::string(getenv("XDG_CONFIG_HOME")) + "/" + name; }

bool contains(const std::vector<pid_t>& pids, pid_t pid) {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// The i386 build of the peer; missing when the i386 side has not been built.
void requirePeer32() {
  ASSERT_TRUE(std::filesystem::exists(PROC_PEER32)) << PROC_PEER32 << " is missing: build the i386 side first";
}

// Runs the rest of a test with KPLC_QEMU set as asked.
struct Emulation {
  // The destructor clears the variable and does not restore an earlier value. Of two objects alive
  // in one scope, the one made last decides.
  explicit Emulation(bool forced) { forced ? setenv("KPLC_QEMU", "1", 1) : unsetenv("KPLC_QEMU"); }
  ~Emulation() { unsetenv("KPLC_QEMU"); }
};

// Each of these would change on its way through a shell: split at the space, cut at the semicolon,
// substituted, unquoted, or dropped because it is empty.
const std::vector<std::string> awkwardArgs = {"two words", "a; rm -rf /tmp/x", "$(id) `id` | >out", "'\"", "",
                                              "é\tü"};

}  // namespace

TEST(Process, ArgumentsArriveIntactWithoutAShell) {
  const std::string out = tempFile("args");
  std::vector<std::string> argv = {PROC_PEER, "args", out};
  argv.insert(argv.end(), awkwardArgs.begin(), awkwardArgs.end());
  pid_t pid = spawnProcess(argv);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitProcess(pid), 0);
  std::string expected;
  // The peer ends each argument with a NUL, so the empty argument still shows, as two NULs in a
  // row, and a split or joined argument changes the text.
  for (const auto& a : awkwardArgs) expected += a + '\0';
  EXPECT_EQ(readFile(out), expected);
}

TEST(Process, ExitStatusesAndFailedStarts) {
  EXPECT_EQ(waitProcess(spawnProcess({PROC_PEER, "exit", "7"})), 7);
  pid_t pid = spawnProcess({PROC_PEER, "sleep", "60000"});
  // No wait is needed before this signal: SIGKILL cannot be caught, so it does not matter whether
  // the peer has got past its exec.
  kill(pid, SIGKILL);
  // Death by a signal is reported the way a shell does it: 128 + 9 = 137 for SIGKILL.
  EXPECT_EQ(waitProcess(pid), 128 + SIGKILL);
  EXPECT_EQ(spawnProcess({"/nonexistent/program"}), -1);
  EXPECT_EQ(spawnProcess({}), -1);
  // The -1 of a failed start may go straight into waitProcess and comes out as -1, so the nested
  // calls in these tests fail their status check when the start fails.
  EXPECT_EQ(waitProcess(-1), -1);
}

TEST(Process, ProgramFolderIsTheExecutablesFolder) {
  const std::string out = tempFile("folder");
  EXPECT_EQ(waitProcess(spawnProcess({PROC_PEER, "folder", out})), 0);
  EXPECT_EQ(readFile(out), std::filesystem::path(PROC_PEER).parent_path().string());
}

TEST(Process, StopEndsAndReapsEvenAStubbornProcess) {
  for (const char* mode : {"sleep", "stubborn"}) {
    pid_t pid = spawnProcess({PROC_PEER, mode, "60000"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it install its handler
    EXPECT_TRUE(stopProcess(pid)) << mode;
    EXPECT_EQ(waitProcess(pid), -1) << mode;  // already reaped
    // Signal 0 only asks whether the id exists. A zombie would still answer with 0, so -1 shows
    // that the process was reaped as well as ended.
    EXPECT_EQ(kill(pid, 0), -1);
  }
}

// A close that takes long -- a busy machine, an emulator, a process that was stopped -- runs to its end:
// the stop waits for it, and says when it is slow. Starved of the processor, a close runs longer than
// any time the stopper could allot it.
TEST(Process, StopLetsTheProcessFinishItsClose) {
  const ProcessorLock processors;  // the starved close spins on the first processor
  ASSERT_EQ(processors.Failed(), "");
  struct Case {
    const char* name;
    const char* closeMs;
    bool stopped;
    bool starved;
  };
  for (const Case& c : {Case{"three seconds", "3000", false, false}, Case{"stopped", "0", true, false},
                        Case{"starved for thirty-one seconds", "31000", false, true}}) {
    SCOPED_TRACE(c.name);
    const std::string ready = tempFile("ready"), closed = tempFile("closed");
    // Every round uses the same two names. A ready file left from the round before would end the
    // wait at once, and an old closed file would pass for this round's close.
    std::filesystem::remove(ready);
    std::filesystem::remove(closed);
    std::vector<std::string> argv = {PROC_PEER, "slowclose", ready, closed, c.closeMs};
    if (c.starved) argv.push_back("starved");
    pid_t pid = spawnProcess(argv);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return !readFile(ready).empty(); }));
    if (c.stopped) {
      ASSERT_EQ(kill(pid, SIGSTOP), 0);
      // SIGSTOP takes effect some time after kill returns, so the test waits until the process is
      // seen stopped before it asks for the stop.
      ASSERT_TRUE(WaitFor([pid] { return ThreadState(pid, pid) == 'T'; }));
    }
    int told = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(stopProcess(pid, [&] { ++told; }));
    // A forced kill is announced on stderr, as the hung holder test below expects, so silence here
    // means that the process ended by itself.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not killed";
    EXPECT_EQ(readFile(closed), "closed") << "it finished its close";
    // The stopped case has a close of 0 ms, so whether it counts as slow is left open. The closes
    // of 3 and 31 seconds must be reported once, not repeatedly.
    if (!c.stopped) {
      EXPECT_EQ(told, 1) << "a long close is said to be slow";
    }
  }
}

TEST(Process, FindsRunningProgramByName) {
  pid_t pid = spawnProcess({PROC_PEER, "sleep", "60000"});
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past its exec
  EXPECT_TRUE(contains(findProgramProcesses("proc_peer"), pid));
  // The whole name has to match: a name that is only the beginning of the program's name finds
  // nothing.
  EXPECT_FALSE(contains(findProgramProcesses("proc_pee"), pid));
  // The test looks for itself under the file name of its own executable, which shows that the
  // search is not limited to children.
  EXPECT_TRUE(contains(findProgramProcesses(std::filesystem::read_symlink("/proc/self/exe").filename()), getpid()));
  EXPECT_TRUE(isProgramProcess(pid, "proc_peer"));
  EXPECT_FALSE(isProgramProcess(pid, "proc_pee"));
  EXPECT_FALSE(isProgramProcess(0, "proc_peer"));
  stopProcess(pid);
  EXPECT_FALSE(contains(findProgramProcesses("proc_peer"), pid));
  EXPECT_FALSE(isProgramProcess(pid, "proc_peer"));
}

// A process's start names it with its id: the same while it runs, none once it has ended.
TEST(Process, StartTimeNamesTheRunningProcess) {
  pid_t pid = spawnProcess({PROC_PEER, "sleep", "60000"});
  ASSERT_GT(pid, 0);
  // This may be read before the child's exec. It is compared again below once the new program is
  // loaded, because an id and start noted early must stay valid.
  const unsigned long long start = processStartTime(pid);
  EXPECT_GE(start, processStartTime(getpid())) << "started after this test";
  ASSERT_TRUE(WaitFor([pid] { return isProgramProcess(pid, "proc_peer"); })) << "past its exec";
  EXPECT_EQ(processStartTime(pid), start) << "the exec keeps the start";
  stopProcess(pid);
  EXPECT_EQ(processStartTime(pid), 0u);
  EXPECT_EQ(processStartTime(0), 0u);
}

// The native-or-emulated choice, with a start that stands in for the kernel.
TEST(Process, Launch32FallsBackToQemuOnlyWhenTheKernelRefuses) {
  Emulation native(false);
  for (int refusal : {0, ENOEXEC, ENOENT}) {
    std::vector<std::vector<std::string>> tried;
    int r = launch32("/bin/prog", {"x"}, [&](const std::vector<std::string>& v, bool underQemu) {
      tried.push_back(v);
      EXPECT_EQ(underQemu, v[0] == "qemu-i386");
      // The first try returns the refusal and a second one succeeds. With ENOEXEC there are two
      // tries and the result is 0; with ENOENT there is one try and ENOENT comes back, as an
      // emulator cannot help a missing file.
      return tried.size() == 1 ? refusal : 0;
    });
    EXPECT_EQ(r, refusal == ENOEXEC ? 0 : refusal);
    EXPECT_EQ(tried.size(), refusal == ENOEXEC ? 2u : 1u);
    EXPECT_EQ(tried[0], (std::vector<std::string>{"/bin/prog", "x"}));
  }
  // Made after the native object, so its setting is the one in force. The emulator is then the
  // first and only try.
  Emulation forced(true);
  int calls = 0;
  launch32("/bin/prog", {}, [&](const std::vector<std::string>& v, bool underQemu) {
    ++calls;
    EXPECT_TRUE(underQemu);
    return 0;
  });
  EXPECT_EQ(calls, 1);
}

// The parameter goes to Emulation: false leaves the choice to launch32, true forces qemu-i386.
class Program32 : public testing::TestWithParam<bool> {};

TEST_P(Program32, StartsWithArgumentsAndKnowsItsFolder) {
  requirePeer32();
  Emulation emulation(GetParam());
  const std::string out = tempFile("args32");
  std::vector<std::string> args = {"args", out};
  args.insert(args.end(), awkwardArgs.begin(), awkwardArgs.end());
  EXPECT_EQ(waitProcess(spawnProgram32(PROC_PEER32, args)), 0);
  std::string expected;
  for (const auto& a : awkwardArgs) expected += a + '\0';
  EXPECT_EQ(readFile(out), expected);

  EXPECT_EQ(waitProcess(spawnProgram32(PROC_PEER32, {"folder", out})), 0);
  // Under emulation too, the answer must be the folder of the peer and not that of qemu-i386.
  EXPECT_EQ(readFile(out), std::filesystem::path(PROC_PEER32).parent_path().string());
  EXPECT_EQ(waitProcess(spawnProgram32(PROC_PEER32, {"exit", "5"})), 5);
}

TEST_P(Program32, FoundByNameAndStopped) {
  requirePeer32();
  Emulation emulation(GetParam());
  pid_t pid = spawnProgram32(PROC_PEER32, {"sleep", "60000"});
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (GetParam()) {
    std::error_code ec;
    // This proves that the emulator really runs. The search below must still find the process as
    // proc_peer, although its exe link names qemu-i386.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename(), "qemu-i386");
  }
  EXPECT_TRUE(contains(findProgramProcesses("proc_peer"), pid));
  EXPECT_TRUE(stopProcess(pid));
  EXPECT_FALSE(contains(findProgramProcesses("proc_peer"), pid));
}

// A holder that does not end is killed, a child of this process or not (a run-time taken on across the
// language choice's restart). Whoever killed it removes the blocks it held alone; a block that a live
// process holds too stays with that process.
TEST_P(Program32, AHungHolderIsKilledAndTheBlocksItHeldAloneGoWithIt) {
  requirePeer32();
  Emulation emulation(GetParam());
  // The name from objectName has to begin with a slash, as it is joined to the folder without one
  // here and in the lock path below.
  auto object = [](const char* name) { return "/dev/shm" + SharedBlock::objectName(name); };
  auto lock = [](const char* name) { return getenv("KPLC_LOCK_FOLDER") + SharedBlock::objectName(name) + ".lock"; };
  auto exists = [](const std::string& path) { return access(path.c_str(), F_OK) == 0; };
  for (bool child : {true, false}) {
    SCOPED_TRACE(child ? "a child" : "no child");
    SharedBlock shared;
    // This process becomes the second holder of PEERSHARED, which is why that block must outlive
    // the kill while PEERALONE must not.
    ASSERT_TRUE(shared.open("PEERSHARED", 64));
    // Each round has its own file name, so the second cannot read the holder's id left by the
    // first.
    const std::string ready = tempFile(child ? "holding" : "holdingapart");
    std::vector<std::string> args = {"hold", ready, "PEERALONE", "PEERSHARED"};
    // With "apart" the started process leaves and the holder lives on. It is then no child of this
    // test, and waitpid cannot be used to see it end.
    if (!child) args.insert(args.begin(), "apart");
    const pid_t started = spawnProgram32(PROC_PEER32, args);
    ASSERT_GT(started, 0);
    if (!child) {
      EXPECT_EQ(waitProcess(started), 0) << "the one that started it has left";
    }
    ASSERT_TRUE(WaitFor([&] { return !readFile(ready).empty(); }, std::chrono::seconds(60)));
    const pid_t holder = std::stoi(readFile(ready));
    EXPECT_EQ(holder == started, child);
    std::vector<std::string> held = SharedBlock::heldBy(holder);
    // heldBy is not relied on for an order, so the list is sorted before it is compared.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::string>{lock("PEERALONE"), lock("PEERSHARED")}));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(stopProcess(holder));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not end: killed"), std::string::npos);
    EXPECT_FALSE(exists(object("PEERALONE")));
    EXPECT_FALSE(exists(lock("PEERALONE")));
    EXPECT_TRUE(exists(object("PEERSHARED"))) << "this process holds it still";
    EXPECT_TRUE(exists(lock("PEERSHARED")));
    // The last holder's close removes the block, so the next round starts without one.
    shared.close();
    EXPECT_FALSE(exists(object("PEERSHARED")));
  }
}

INSTANTIATE_TEST_SUITE_P(Launch, Program32, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Qemu" : "Native"; });

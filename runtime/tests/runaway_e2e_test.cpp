// Units that never return must not take the run-time with them: the i386 run-time started through its
// launcher (natively or under qemu-i386, on every processor or pinned to one) with a library whose
// main block loops, a program whose closing pass loops and a program whose cycle loops. It keeps its
// heartbeat and answers the link, the other programs run on, and SIGTERM ends it, leaving no shared
// memory. A cycle that holds the scan is told, once on stderr and in the link for as long as it holds
// it; a cycle that only runs long is not. A quit that is only kept from the processor is not cut: it
// finishes the scan it stopped. Each test holds the machine's processor lock: its loops run at a real-time
// priority, some on a processor they are pinned to.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/machine/sharedimage.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/processorlock.h"
#include "platform/tests/waitfor.h"
#include "runtime/quitwatch.h"
#include "runtime/tests/quitbound.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const Sources[][2] = {
    {"LoopLib.pas",  // loops through a built-in: the time-out comes as it returns
     "UNIT LoopLib;\nINTERFACE\nIMPLEMENTATION\nVAR N : INTEGER;\nBEGIN\n  WHILE TRUE DO N := STRTOINT(INTTOSTR(N));\nEND.\n"},
    {"LoopEnd.pas", "PROGRAM LoopEnd;\nBEGIN\n  IF END_PROG THEN WHILE TRUE DO BEGIN END;\nEND.\n"},
    {"LoopRun.pas", "PROGRAM LoopRun;\nBEGIN\n  WHILE TRUE DO BEGIN END;\nEND.\n"},
    // Each call counts in LEVEL, then runs for PERCENT milliseconds (the demo's globals, used here as
    // a counter and a duration).
    {"Hold.pas",
     "PROGRAM Hold;\nUSES MVarGlob;\nVAR T : REAL;\nBEGIN\n  LEVEL := LEVEL + 1;\n  T := NOW;\n"
     "  WHILE (NOW - T) * 86400000.0 < PERCENT DO BEGIN END;\nEND.\n"},
    {"SlowRun.pas",  // a long scan that ends: BLINKS counts those begun, PERCENT those finished
     "PROGRAM SlowRun;\nUSES MVarGlob;\nVAR I : INTEGER;\nBEGIN\n  BLINKS := BLINKS + 1;\n"
     "  FOR I := 1 TO 2000000 DO LEVEL := LEVEL + 1;\n  PERCENT := PERCENT + 1;\nEND.\n"},
};

struct Launch {
  bool qemu;
  bool oneProcessor;
};

std::string Name(const testing::TestParamInfo<Launch>& info) {
  return std::string(info.param.qemu ? "Qemu" : "Native") + (info.param.oneProcessor ? "OneProcessor" : "");
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class RunawayUnits : public testing::TestWithParam<Launch> {
 protected:
  void SetUp() override {
    ASSERT_EQ(processors_.Failed(), "");
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    ASSERT_EQ(access(KPLC_CYCLOR32, X_OK), 0) << "not built: " << KPLC_CYCLOR32;
    folder_ = MakeTestFolder("runaway");
    ASSERT_FALSE(folder_.empty());
    for (const char* demo : {"MVarGlob.pas", "Counter.pas"}) fs::copy_file(fs::path(KPLC_DEMO) / demo, folder_ / demo);
    for (const auto& [file, text] : Sources) std::ofstream(folder_ / file) << text;
    ProjectFolder = folder_.string();
    for (const char* source : {"MVarGlob.pas", "Counter.pas", "LoopLib.pas", "LoopEnd.pas", "LoopRun.pas", "Hold.pas",
                               "SlowRun.pas"}) {
      Compiler c;
      ASSERT_TRUE(c.CompileFile((folder_ / source).string())) << source << ":" << c.errorLine << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    ASSERT_TRUE(InitRuntimeLink());
    InitVarKpu();
    fs::current_path(folder_);
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    fs::current_path("/");
    fs::remove_all(folder_);
  }

  void StartCyclor(const std::string& argument) { StartCyclor(argument, GetParam().oneProcessor); }
  void StartCyclor(const std::string& argument, bool oneProcessor) {
    if (GetParam().qemu) setenv("KPLC_QEMU", "1", 1);
    cpu_set_t all, first;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&first);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &all)) continue;
      CPU_SET(cpu, &first);
      break;
    }
    if (oneProcessor) {
      ASSERT_EQ(sched_setaffinity(0, sizeof first, &first), 0);  // the child inherits it
    }
    const int ownStderr = dup(2);  // the run-time's stderr goes to a file of the test's own
    const int log = open((folder_ / "cyclor.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 2);
    cyclor_ = platform::spawnProcess({KPLC_CYCLOR, argument});
    dup2(ownStderr, 2);
    close(ownStderr);
    close(log);
    sched_setaffinity(0, sizeof all, &all);
    processor_ = oneProcessor ? FirstOf(first) : -1;
    unsetenv("KPLC_QEMU");
    ASSERT_GT(cyclor_, 0);
    // Its start-up list loads LoopLib for its second; under emulation on a busy machine the start
    // itself takes seconds. A run-time that ended is not waited for.
    bool ended = false;
    WaitFor([&] { return RuntimeConnected() || (ended = waitpid(cyclor_, nullptr, WNOHANG) == cyclor_); }, 60s);
    if (ended) cyclor_ = -1;
    ASSERT_TRUE(RuntimeConnected()) << "LCYCLOR reads Chargé; the run-time's stderr: " << Log();
    // Its launcher starts it under qemu-i386 when asked to, and where the kernel refuses i386 programs.
    std::error_code none;
    const fs::path program = fs::read_symlink("/proc/" + std::to_string(cyclor_) + "/exe", none);
    emulated_ = program.filename().string().starts_with("qemu");
  }

  std::string Log() const {
    std::ifstream log(folder_ / "cyclor.err");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }

  // Asks the run-time to load the unit and waits until it has taken the request (a load may outlast
  // the environment's own wait on a loaded machine).
  static void Load(const char* file) {
    ReloadAfterCompile(file);
    ASSERT_TRUE(WaitFor([] { return LinkText(LCHARGEKPU).empty(); })) << file;
  }

  // The counter of the demo program Counter goes on.
  static bool CounterRuns() {
    int32_t tenths = GetVarLong("TENTHS");
    return WaitFor([&] { return GetVarLong("TENTHS") > tenths + 2; });
  }

  // The counter has counted and stands still: LoopRun's cycle holds the engine.
  static bool EngineHeld() {
    return WaitFor([] {
      int32_t tenths = GetVarLong("TENTHS");
      std::this_thread::sleep_for(300ms);
      return tenths > 0 && GetVarLong("TENTHS") == tenths;
    });
  }

  // The lines of the run-time's stderr that name the unit.
  int LogLinesNaming(const std::string& unit) const {
    std::ifstream log(folder_ / "cyclor.err");
    int n = 0;
    for (std::string line; std::getline(log, line);) n += line.find(unit) != std::string::npos;
    return n;
  }

  // The request, made again while it outlasts the link's second, where that may happen: under qemu on
  // one processor, the run-time's command thread, real-time above the looping scan, can wait for qemu's
  // own locks held by one of its ordinary threads, which the loop keeps from the processor.
  template <class Request>
  auto Answered(Request request) {
    auto outcome = request();
    if (emulated_ && GetParam().oneProcessor)
      WaitFor([&] { return !LastCommandTimedOut() || (outcome = request(), !LastCommandTimedOut()); });
    return outcome;
  }

  // The run-time still answers in time with its engine held: a load fails with an error text. The
  // link names the looping unit, and stderr has said so once.
  void AnswersWhileTheEngineIsHeld() {
    ASSERT_TRUE(EngineHeld());
    ASSERT_TRUE(WaitFor([] { return ScanHeldUnit() == "LOOPRUN"; })) << ScanHeldUnit();
    ASSERT_TRUE(WaitFor([this] { return LogLinesNaming("LOOPRUN") == 1; })) << LogLinesNaming("LOOPRUN");
    EXPECT_TRUE(RuntimeConnected());
    Answered([] { return ReloadAfterCompile("Counter.pas"), 0; });
    EXPECT_FALSE(LastCommandTimedOut());
    EXPECT_EQ(GetLoadError(), "Scan Engine Busy Counter");
    // A task list changes nothing: the units stay, and the load error says why.
    std::ofstream(folder_ / "Again.plc") << "Counter\n";
    EXPECT_EQ(Answered([] { return LoadRuntimeProgramList("Again.plc"); }), "Scan Engine Busy");
    EXPECT_EQ(GetLoadError(), "Scan Engine Busy");
    EXPECT_TRUE(Answered(CheckRuntimeAlive));
    EXPECT_TRUE(Answered([] { return IsProgramLoaded("LOOPRUN"); }));
    EXPECT_FALSE(LastCommandTimedOut());
  }

  // The signal (SIGTERM by default; 0: the environment's stop, platform::stopProcess) ends the
  // run-time, and no shared memory of this test is left behind. Without the forced end the looping unit
  // would hold it for ever; it comes once the loop has used QuitLimitMs of processor time, which a loaded
  // machine or qemu lengthens: a signal's quit ends within the quit watch's bound (quitbound.h).
  void QuitsInTimeLeavingNoSharedMemory(int signal = SIGTERM) {
    CloseSharedVarImage();
    CloseSharedImage();
    CloseLinkTable();
    if (!signal) {
      // The stop reaps the run-time itself: it ends on its own once the stop says nothing on stderr of
      // killing it.
      const fs::path said = folder_ / "stop.err";
      const int ownStderr = dup(2);
      const int log = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 2);
      const bool stopped = platform::stopProcess(cyclor_);
      dup2(ownStderr, 2);
      close(ownStderr);
      close(log);
      std::ifstream in(said);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(stopped);
      EXPECT_EQ(text, "") << "the stop had to kill it";
    } else {
      ASSERT_EQ(kill(cyclor_, signal), 0);
      const std::optional<int> status = EndsWithinQuitBound(cyclor_);
      cyclor_ = -1;
      ASSERT_TRUE(status) << "it ends within the quit watch's bound; it said: " << Log();
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
    cyclor_ = -1;
    std::string suffix = "." + std::to_string(geteuid()) + "." + getenv("KPLC_INSTANCE");
    for (std::string folder : {std::string("/dev/shm"), std::string(getenv("KPLC_LOCK_FOLDER"))})  // blocks, locks
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(suffix), std::string::npos) << e.path();
  }

  static int FirstOf(const cpu_set_t& set) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) return cpu;
    return -1;
  }

  ProcessorLock processors_;  // first, so that it is released last, once the run-time has ended
  fs::path folder_;
  pid_t cyclor_ = -1;
  int processor_ = -1;  // the one the run-time is pinned to
  bool emulated_ = false;  // the run-time runs under qemu-i386
};

TEST_P(RunawayUnits, LoadsThroughTheLinkEndAtTheirLimit) {
  ASSERT_NO_FATAL_FAILURE(StartCyclor("\\Editor"));
  SetRuntimeProjectFolder(folder_.string());
  ASSERT_TRUE(WaitFor([] { return LinkInt(LKPUCOMMANDE) == CmdNone; })) << "the folder is taken";
  ASSERT_NO_FATAL_FAILURE(Load("Counter.pas"));
  ASSERT_EQ(GetLoadError(), "");
  ASSERT_TRUE(CounterRuns());

  ASSERT_NO_FATAL_FAILURE(Load("LoopLib.pas"));
  EXPECT_TRUE(StartsWith(GetLoadError(), "LOOPLIB: Time-out after 1000 ms at address ")) << GetLoadError();
  EXPECT_FALSE(IsProgramLoaded("LOOPLIB"));
  ASSERT_TRUE(CounterRuns());

  ASSERT_NO_FATAL_FAILURE(Load("LoopEnd.pas"));
  ASSERT_EQ(GetLoadError(), "");
  RequestUnitErase("LoopEnd.pas");
  ASSERT_TRUE(WaitFor([] { return LinkText(LERASEKPU).empty(); }));
  ASSERT_TRUE(WaitFor([] { return StartsWith(GetLoadError(), "LOOPEND: Time-out after 1000 ms at address "); }))
      << GetLoadError();
  EXPECT_FALSE(IsProgramLoaded("LOOPEND"));
  ASSERT_TRUE(CounterRuns());

  ASSERT_NO_FATAL_FAILURE(Load("LoopRun.pas"));
  ASSERT_NO_FATAL_FAILURE(AnswersWhileTheEngineIsHeld());
  QuitsInTimeLeavingNoSharedMemory();
}

TEST_P(RunawayUnits, StartUpTaskListWithRunawayUnitsStillQuits) {
  std::ofstream("Prog.plc") << "Counter\nLoopLib\nLoopEnd\nLoopRun\n";
  ASSERT_NO_FATAL_FAILURE(StartCyclor("Prog"));
  ASSERT_TRUE(WaitFor([] { return IsProgramLoaded("LOOPRUN"); }));
  EXPECT_TRUE(StartsWith(GetLoadError(), "LOOPLIB: Time-out after 1000 ms at address ")) << GetLoadError();
  EXPECT_FALSE(IsProgramLoaded("LOOPLIB"));
  ASSERT_NO_FATAL_FAILURE(AnswersWhileTheEngineIsHeld());
  QuitsInTimeLeavingNoSharedMemory();
}

using QuitWays = RunawayUnits;

// Every way to end the run-time ends one whose scan a looping cycle holds, within the quit watch's bound,
// with status 0 and no shared memory left: the quit signals, and the environment's stop (SIGTERM, then
// a wait for as long as the close works). The quit button's road is the X server's test. Its four starts
// run on every processor, where another suite's loops on the first one cannot starve them; a pinned
// run-time's quit is StartUpTaskListWithRunawayUnitsStillQuits'.
TEST_P(QuitWays, EveryWayToQuitEndsAHeldScan) {
  std::ofstream("Prog.plc") << "Counter\nLoopRun\n";
  const std::pair<const char*, int> ways[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},
                                              {"the environment's stop", 0}};
  for (const auto& [way, signal] : ways) {
    SCOPED_TRACE(way);
    ASSERT_NO_FATAL_FAILURE(StartCyclor("Prog"));
    ASSERT_TRUE(WaitFor([] { return ScanHeldUnit() == "LOOPRUN"; })) << ScanHeldUnit();
    ASSERT_NO_FATAL_FAILURE(QuitsInTimeLeavingNoSharedMemory(signal));
    ASSERT_TRUE(InitRuntimeLink());  // closed for the check
    InitVarKpu();
  }
}

TEST_P(RunawayUnits, ACycleThatHoldsTheScanIsToldUntilItReturnsOneThatRunsLongIsNot) {
  ASSERT_NO_FATAL_FAILURE(StartCyclor("\\Editor"));
  SetRuntimeProjectFolder(folder_.string());
  ASSERT_TRUE(WaitFor([] { return LinkInt(LKPUCOMMANDE) == CmdNone; })) << "the folder is taken";
  ASSERT_NO_FATAL_FAILURE(Load("Counter.pas"));  // the globals, at their initial values
  SetVarLong("PERCENT", 300);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(Load("Hold.pas"));
  ASSERT_EQ(GetLoadError(), "");
  bool told = false;
  ASSERT_TRUE(WaitFor([&] {
    told = told || !ScanHeldUnit().empty();
    return GetVarLong("LEVEL") >= 5;
  })) << "HOLD's calls of 300 ms";
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1200ms) << "the calls before the fifth ran 300 ms each";
  EXPECT_FALSE(told);

  SetVarLong("PERCENT", 600000);
  ASSERT_TRUE(WaitFor([] { return ScanHeldUnit() == "HOLD"; })) << ScanHeldUnit();
  SetVarLong("PERCENT", 0);  // the call in progress returns
  ASSERT_TRUE(WaitFor([] { return ScanHeldUnit().empty(); })) << ScanHeldUnit();
  ASSERT_TRUE(CounterRuns());
  EXPECT_EQ(LogLinesNaming("HOLD"), 1) << "told once on stderr";
  QuitsInTimeLeavingNoSharedMemory();
}

// Loops on one processor that keep every thread of the run-time there from it but its quit watch: at a
// real-time priority just below the watch's (plain loops where real-time priorities are refused). Each
// is started pinned and at its priority: a loop that set them itself would wait, on that processor,
// behind one that already runs there at the same priority, never to run. Once constructed, they hold
// the processor: one real-time loop runs (the others wait behind it), or every plain one.
class BusyLoops {
 public:
  BusyLoops(int processor, int count) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    sched_param p{};
    p.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setaffinity_np(&attributes, sizeof one, &one);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
    pthread_attr_setschedparam(&attributes, &p);
    for (int i = 0; i < count; ++i) {
      pthread_t loop;
      if (pthread_create(&loop, &attributes, Loop, this) != 0) {
        realTime_ = false;
        pthread_attr_setinheritsched(&attributes, PTHREAD_INHERIT_SCHED);
        if (pthread_create(&loop, &attributes, Loop, this) != 0) continue;
      }
      loops_.push_back(loop);
    }
    pthread_attr_destroy(&attributes);
    const int holding = realTime_ ? 1 : int(loops_.size());
    while (looping_ < holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BusyLoops() { Stop(); }
  void Stop() {
    stop_ = true;
    for (pthread_t loop : loops_) pthread_join(loop, nullptr);
    loops_.clear();
  }

 private:
  static void* Loop(void* self) {
    BusyLoops& loops = *static_cast<BusyLoops*>(self);
    ++loops.looping_;
    while (!loops.stop_) {
    }
    return nullptr;
  }

  bool realTime_ = true;
  std::atomic<bool> stop_{false};
  std::atomic<int> looping_{0};
  std::vector<pthread_t> loops_;
};

// How long the threads of the process have waited for the processor, in ms.
int64_t WaitedForTheProcessorMs(pid_t pid) {
  int64_t waited = 0;
  std::error_code none;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", none)) {
    uint64_t ran = 0, queued = 0;
    if (std::ifstream(task.path() / "schedstat") >> ran >> queued) waited += int64_t(queued / 1000000);
  }
  return waited;
}

using StarvedQuit = RunawayUnits;

// SIGTERM comes while loops keep the run-time from its processor, many times longer than the processor
// time a close may take: the quit waits for the processor, then runs its closing pass and finishes the
// scan it stopped.
TEST_P(StarvedQuit, FinishesTheScanItStoppedOnceItGetsTheProcessor) {
  std::ofstream("Prog.plc") << "SlowRun\n";
  ASSERT_NO_FATAL_FAILURE(StartCyclor("Prog", true));
  ASSERT_TRUE(WaitFor([] { return GetVarLong("PERCENT") >= 2; })) << "SlowRun scans";
  BusyLoops loops(processor_, 2);
  ASSERT_EQ(kill(cyclor_, SIGTERM), 0);
  const int64_t waited = WaitedForTheProcessorMs(cyclor_);
  int status = 0;
  pid_t ended = 0;
  ASSERT_TRUE(WaitFor([&] {
    ended = waitpid(cyclor_, &status, WNOHANG);
    return ended != 0 || WaitedForTheProcessorMs(cyclor_) - waited >= 3 * QuitLimitMs;
  }, 120s)) << "the loops keep it from the processor";
  ASSERT_EQ(ended, 0) << "the run-time was ended while it only waited for the processor, status " << status
                       << ", having said: " << Log();
  loops.Stop();
  ASSERT_TRUE(WaitFor([&] { return waitpid(cyclor_, &status, WNOHANG) == cyclor_; }, 60s))
      << "the run-time ends once it has the processor";
  cyclor_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(RuntimeConnected()) << "its closing pass emptied LCYCLOR";
  EXPECT_EQ(GetVarLong("PERCENT"), GetVarLong("BLINKS")) << "the scan running at the quit finished";
}

INSTANTIATE_TEST_SUITE_P(Launches, QuitWays, testing::Values(Launch{false, false}, Launch{true, false}), Name);

INSTANTIATE_TEST_SUITE_P(Launches, StarvedQuit, testing::Values(Launch{false, true}, Launch{true, true}), Name);

INSTANTIATE_TEST_SUITE_P(Launches, RunawayUnits,
                         testing::Values(Launch{false, false}, Launch{false, true}, Launch{true, false},
                                         Launch{true, true}),
                         Name);

}  // namespace

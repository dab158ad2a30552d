// The run-time end to end: the i386 program started through its launcher in a project of the test's
// own -- the demo project, compiled here -- and driven by this process through the command link as
// the environment drives it, with its PLC variables read by name in the shared image.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/debugchannel.h"
#include "platform/process.h"
#include "platform/shm.h"
#include "platform/tests/sharedmemoryof.h"
#include "platform/tests/waitfor.h"
#include "platform/tests/waitforend.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> Loaded() {
  std::vector<std::string> units;
  ListLoadedUnits(units);
  return units;
}

class CyclorEndToEnd : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    for (const char* program : {KPLC_CYCLOR, KPLC_CYCLOR32})
      ASSERT_EQ(access(program, X_OK), 0) << "not built: " << program;
    for (const char* source : {"MVarGlob.pas", "Scale.pas", "Counter.pas", "Blink.pas", "Tank.pas", "Prog.plc"})
      fs::copy_file(fs::path(KPLC_DEMO) / source, folder_ / source);
    for (const char* source : {"MVarGlob.pas", "Scale.pas", "Counter.pas", "Blink.pas", "Tank.pas"}) {
      Compiler c;
      ASSERT_TRUE(c.CompileFile((folder_ / source).string())) << source << ":" << c.errorLine << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    HandUnit broken;  // links against a variable MVARGLOB does not have
    broken.name = "BROKEN";
    broken.uses = {"MVARGLOB"};
    broken.cycle = 0;
    broken.code.inc("NOPE").ret();
    Write(broken);
    ASSERT_TRUE(InitRuntimeLink());
    fs::current_path(folder_);
  }
  void TearDown() override {
    for (pid_t pid : runtimes) platform::stopProcess(pid);
    fs::current_path("/");
    UnitTest::TearDown();
  }

  // Its stderr goes to the file cyclor.err of the project folder.
  pid_t StartCyclor(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{KPLC_CYCLOR};
    argv.insert(argv.end(), args.begin(), args.end());
    const int ownStderr = dup(2);
    const int log = open((folder_ / "cyclor.err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, 2);
    pid_t pid = platform::spawnProcess(argv);
    dup2(ownStderr, 2);
    close(ownStderr);
    close(log);
    EXPECT_GT(pid, 0);
    runtimes.push_back(pid);
    return pid;
  }

  void Stop(pid_t pid) {
    EXPECT_TRUE(platform::stopProcess(pid));
    runtimes.erase(std::remove(runtimes.begin(), runtimes.end(), pid), runtimes.end());
  }

  // The lines the run-time wrote on its stderr.
  std::vector<std::string> Said() const {
    std::ifstream in(folder_ / "cyclor.err");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::vector<pid_t> runtimes;
};

TEST_F(CyclorEndToEnd, LoadsItsTaskListAndServesTheEnvironmentsCommands) {
  pid_t cyclor = StartCyclor();
  ASSERT_TRUE(WaitFor(RuntimeConnected)) << "LCYCLOR reads Chargé";
  InitVarKpu();
  ASSERT_TRUE(WaitFor([] { return GetVarLong("TENTHS") > 2; })) << "the programs are scanned";
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "COUNTER", "BLINK", "SCALE", "TANK"}));
  EXPECT_FALSE(LastCommandTimedOut());
  EXPECT_TRUE(CheckRuntimeAlive());

  // Stop and start the engine.
  StopRuntimeEngine();
  EXPECT_FALSE(LastCommandTimedOut());
  EXPECT_FALSE(IsRuntimeRunning());
  int32_t tenths = GetVarLong("TENTHS");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(GetVarLong("TENTHS"), tenths);
  StartRuntimeEngine();
  EXPECT_TRUE(IsRuntimeRunning());
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("TENTHS") > tenths; }));

  // A period of one second: COUNTER then sees one 100 ms pulse per call.
  // The request is served before the next command, even after an answer left in LNOMKPU.
  SetProgramPeriod("COUNTER", 1000);
  EXPECT_FALSE(LastCommandTimedOut()) << "the period request is served";
  EXPECT_TRUE(IsProgramRunning("BLINK"));
  tenths = GetVarLong("TENTHS");
  std::this_thread::sleep_for(2500ms);
  EXPECT_LE(GetVarLong("TENTHS") - tenths, 3);
  EXPECT_GE(GetVarLong("TENTHS") - tenths, 1);

  // One program stopped, the others go on.
  EXPECT_TRUE(IsProgramRunning("BLINK"));
  SetProgramRunning("Blink", false);
  ASSERT_TRUE(WaitFor([] { return LinkInt(LKPUCOMMANDE) == CmdNone; }));
  EXPECT_FALSE(IsProgramRunning("BLINK"));
  int32_t blinks = GetVarLong("BLINKS"), level = GetVarLong("LEVEL");
  std::this_thread::sleep_for(1600ms);
  EXPECT_EQ(GetVarLong("BLINKS"), blinks);
  EXPECT_NE(GetVarLong("LEVEL"), level);

  // Unload a unit, load a broken one, load again.
  EXPECT_TRUE(IsProgramLoaded("TANK"));
  EXPECT_NE(GetProgramCodeAddress("TANK"), 0u);
  RequestUnitErase("Tank.pas");
  EXPECT_TRUE(WaitFor([] { return !IsProgramLoaded("TANK"); }));
  EXPECT_EQ(GetProgramCodeAddress("TANK"), 0u);
  EXPECT_TRUE(TakeRefreshFlag());
  ReloadAfterCompile((folder_ / "Broken.pas").string());
  EXPECT_FALSE(LastCommandTimedOut());
  EXPECT_EQ(GetLoadError(), "Variable Not Found NOPE");
  EXPECT_FALSE(IsProgramLoaded("BROKEN"));
  ReloadAfterCompile("Tank.pas");
  EXPECT_EQ(GetLoadError(), "");
  EXPECT_TRUE(IsProgramLoaded("TANK"));

  // A second run-time ends at once -- before its window, though its Qt libraries are loaded first -- and
  // touches nothing of the first: within a second of processor time, however long a busy machine makes it
  // wait for the processor (under emulation it takes a few tenths; one that built its window, over a second).
  SetLinkByte(LSTOPMOTEUR, 7);
  SetLinkText(LNOMKPU, "marker");
  const std::optional<int> second = WaitForEnd(StartCyclor({"\\Editor"}), 1s);
  runtimes.pop_back();
  ASSERT_TRUE(second) << "the second run-time ends at once";
  EXPECT_TRUE(WIFEXITED(*second) && WEXITSTATUS(*second) == 0) << *second;
  EXPECT_EQ(LinkByte(LSTOPMOTEUR), 7);
  EXPECT_EQ(LinkText(LNOMKPU), "marker");
  EXPECT_TRUE(RuntimeConnected());
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "COUNTER", "BLINK", "SCALE", "TANK"}));

  // The whole list again, then nothing.
  UnloadRuntimeUnits();
  EXPECT_TRUE(WaitFor([] { return Loaded().empty(); }));
  LoadRuntimeProgramList("Prog.plc");
  EXPECT_TRUE(WaitFor([] { return Loaded().size() == 5; }));

  Stop(cyclor);
  EXPECT_FALSE(RuntimeConnected()) << "LCYCLOR is emptied at the quit";
}

TEST_F(CyclorEndToEnd, CtrlCQuitsCleanlyLeavingNoSharedMemory) {
  std::string own = getenv("KPLC_INSTANCE");
  std::string alone = own + "alone";  // an instance this test process never opens
  setenv("KPLC_INSTANCE", alone.c_str(), 1);
  pid_t cyclor = StartCyclor();
  setenv("KPLC_INSTANCE", own.c_str(), 1);
  ASSERT_TRUE(WaitFor([&] { return SharedMemoryOf(alone).size() >= 6; })) << "the run-time's three blocks";
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(kill(cyclor, SIGINT), 0);
  EXPECT_EQ(platform::waitProcess(cyclor), 0);
  runtimes.clear();
  EXPECT_EQ(SharedMemoryOf(alone), std::vector<std::string>{});
}

// A run-time killed outright (SIGKILL) leaves its blocks, their lock files and its debug socket; the
// next one takes them over whole. Alone in its instance, or beside a program that still holds the link
// table -- this process -- where the killed one's LCYCLOR still reads "Chargé": the next one holds the
// instance mark, answers the link and the debugger, and its own quit leaves nothing of its own behind.
TEST_F(CyclorEndToEnd, ARuntimeStartedAfterAKilledOneTakesOverWhatItLeft) {
  const std::string own = getenv("KPLC_INSTANCE");
  for (const std::string& instance : {own + "killed", own}) {
    const bool linked = instance == own;  // this process holds the instance's link table
    SCOPED_TRACE(linked ? "beside a holder of the link table" : "alone");
    setenv("KPLC_INSTANCE", instance.c_str(), 1);
    const pid_t killed = StartCyclor();
    ASSERT_TRUE(WaitFor([&] { return SharedMemoryOf(instance).size() >= 6 && fs::exists(platform::debugSocketPath()); }, 60s));
    if (linked) {
      ASSERT_TRUE(WaitFor(RuntimeConnected, 60s));
    }
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    EXPECT_EQ(platform::waitProcess(killed), 128 + SIGKILL);
    runtimes.clear();
    EXPECT_GE(SharedMemoryOf(instance).size(), 6u) << "what the killed one left";
    EXPECT_TRUE(fs::exists(platform::debugSocketPath()));
    if (linked) {
      EXPECT_TRUE(RuntimeConnected()) << "LCYCLOR still reads Chargé";
    }

    const pid_t next = StartCyclor();
    EXPECT_TRUE(WaitFor([] { return platform::SharedBlock::held("CYCLOR"); }, 60s)) << "the instance mark";
    int debugger = -1;
    std::string error;
    EXPECT_TRUE(WaitFor([&] { return (debugger = platform::connectDebugChannel(error)) >= 0; }, 60s)) << error;
    uint8_t type = 0;
    std::vector<uint8_t> payload;
    EXPECT_TRUE(debugger >= 0 && platform::receiveDebugMessage(debugger, type, payload));
    EXPECT_EQ(type, platform::DmHello);
    EXPECT_TRUE(payload.size() >= sizeof(platform::DebugHello) &&
                reinterpret_cast<const platform::DebugHello*>(payload.data())->pid == uint32_t(next))
        << "the next run-time answers on the socket";
    if (debugger >= 0) close(debugger);
    if (linked) {
      EXPECT_TRUE(WaitFor(CheckRuntimeAlive, 60s)) << "it answers the link once it has loaded";
    }

    ASSERT_EQ(kill(next, SIGTERM), 0);
    EXPECT_EQ(platform::waitProcess(next), 0);
    runtimes.clear();
    setenv("KPLC_INSTANCE", own.c_str(), 1);
    if (!linked) {
      EXPECT_EQ(SharedMemoryOf(instance), std::vector<std::string>{});
    }
  }
}

// The status window takes a refresh after every change: many rounds of link requests go on without
// the command thread ever waiting for it.
TEST_F(CyclorEndToEnd, ServesManyLoadAndUnloadRoundsAndQuitsOnSigtermThroughTheClosingPass) {
  pid_t cyclor = StartCyclor();
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  ASSERT_TRUE(WaitFor([] { return IsProgramLoaded("TANK"); }));
  for (int round = 0; round < 40; ++round) {
    RequestUnitErase("Tank.pas");
    ASSERT_TRUE(WaitFor([] { return !IsProgramLoaded("TANK"); })) << round;
    ReloadAfterCompile("Tank.pas");
    ASSERT_FALSE(LastCommandTimedOut()) << round;
    ASSERT_TRUE(IsProgramLoaded("TANK")) << round;
  }
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "COUNTER", "BLINK", "SCALE", "TANK"}));

  ASSERT_EQ(kill(cyclor, SIGTERM), 0);
  EXPECT_EQ(platform::waitProcess(cyclor), 0);
  runtimes.clear();
  EXPECT_FALSE(RuntimeConnected()) << "the closing pass emptied LCYCLOR; a forced end leaves it";
  std::string mark = platform::SharedBlock::objectName("CYCLOR");
  EXPECT_FALSE(fs::exists("/dev/shm" + mark)) << "the run-time's instance mark is gone";
}

// A task list whose units do not all load, at the start-up and through the link as the task window
// sends it: every unit that did not load is named with its error in the link and once on stderr, and
// the others run. A list that cannot be read, or does not exist, changes nothing and is said.
TEST_F(CyclorEndToEnd, EveryUnitOfATaskListThatDidNotLoadIsNamed) {
  std::string counter;
  {
    std::ifstream in(folder_ / "COUNTER.KPU", std::ios::binary);
    counter.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::ofstream(folder_ / "Broken.KPU", std::ios::binary) << counter.substr(0, counter.size() / 2);  // cut
  std::ofstream("Tasks.plc") << "NoSuchA\r\nCounter\r\nBroken\r\nNoSuchB\r\n";
  auto namesAll = [](const std::string& error) {
    const std::string last = "); NOSUCHB: File Not Found NoSuchB.KPU";
    return error.rfind("NOSUCHA: File Not Found NoSuchA.KPU; BROKEN: KPU File Damaged BROKEN (", 0) == 0 &&
           error.size() > last.size() && error.compare(error.size() - last.size(), last.size(), last) == 0;
  };
  auto toldOnce = [this](const std::string& error, size_t times) {
    size_t n = 0;
    for (const std::string& line : Said()) n += line == "cyclor: " + error;
    return n == times;
  };
  StartCyclor({"Tasks"});
  ASSERT_TRUE(WaitFor(RuntimeConnected)) << "LCYCLOR reads Chargé";
  InitVarKpu();
  EXPECT_TRUE(namesAll(GetLoadError())) << GetLoadError();
  EXPECT_TRUE(WaitFor([&] { return toldOnce(GetLoadError(), 1); })) << "stderr says it once";
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "COUNTER"}));
  const int32_t tenths = GetVarLong("TENTHS");
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("TENTHS") > tenths + 2; })) << "COUNTER runs";

  UnloadRuntimeUnits();
  ASSERT_TRUE(WaitFor([] { return Loaded().empty(); }));
  const std::string outcome = LoadRuntimeProgramList("Tasks.plc");
  EXPECT_TRUE(namesAll(outcome)) << outcome;
  EXPECT_EQ(GetLoadError(), outcome);
  EXPECT_TRUE(WaitFor([&] { return toldOnce(outcome, 2); })) << "once more for the second load";
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "COUNTER"}));

  fs::create_directory("Folder.plc");  // opens, and cannot be read
  EXPECT_EQ(LoadRuntimeProgramList("Folder.plc"), "File Not Readable Folder.plc");
  EXPECT_EQ(LoadRuntimeProgramList("Missing.plc"), "File Not Found Missing.plc");
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "COUNTER"})) << "nothing unloaded";
  const int32_t now = GetVarLong("TENTHS");
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("TENTHS") > now + 2; })) << "COUNTER runs on";
}

// A program stopped by a run-time error that quotes its Windows-1252 string: the link holds its
// characters in Windows-1252, and they read back whole.
TEST_F(CyclorEndToEnd, ARunTimeErrorQuotesThePlcStringWhole) {
  std::ofstream(folder_ / "Convert.pas") << "PROGRAM Convert;\nVAR S : STRING; R : REAL;\nBEGIN\n"
                                           "  S := CHR(189) + '1,5';\n  R := STRTOFLOAT(S);\nEND.\n";
  Compiler c;
  ASSERT_TRUE(c.CompileFile((folder_ / "Convert.pas").string())) << c.errorLine << ": " << c.errorText;
  ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  StartCyclor({"\\Editor"});
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  SetRuntimeProjectFolder(folder_.string());
  ReloadAfterCompile("Convert.pas");
  const std::string error = "CONVERT: '\xBD" "1,5' is not a valid floating point value";  // Windows-1252
  EXPECT_TRUE(WaitFor([&] { return LinkText(LERRORLOAD) == error; })) << LinkText(LERRORLOAD);
  EXPECT_EQ(GetLoadError(), "CONVERT: '½1,5' is not a valid floating point value");
}

TEST_F(CyclorEndToEnd, ACopyWithUnitsAppendedRunsThemWithoutATaskList) {
  fs::path app = folder_ / "app" / "plcapp";
  fs::create_directories(app.parent_path());
  fs::copy_file(KPLC_CYCLOR32, app);
  ClearAddedFileNames();
  ASSERT_GT(PrepareExeArchive(app.string()), 0) << "the run-time carries the archive placeholder";
  for (const char* unit : {"MVARGLOB.KPU", "SCALE.KPU", "COUNTER.KPU", "TANK.KPU"})
    ASSERT_TRUE(AddFileToExe(app.string(), (folder_ / unit).string())) << unit;
  ASSERT_TRUE(CloseExeBuild());

  fs::path run = folder_ / "run";  // a folder whose task list names another program
  fs::create_directories(run);
  std::ofstream(run / "Prog.plc") << "BLINK\n";
  fs::copy_file(folder_ / "MVarGlob.KPU", run / "MVarGlob.KPU");  // for this process's reads by name
  fs::current_path(run);
  pid_t built = platform::spawnProgram32(app.string(), {});
  ASSERT_GT(built, 0);
  runtimes.push_back(built);
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  InitVarKpu();
  EXPECT_TRUE(WaitFor([] { return GetVarLong("LEVEL") > 20; }));
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"MVARGLOB", "SCALE", "COUNTER", "TANK"}));
  EXPECT_TRUE(IsRuntimeRunning());
  EXPECT_EQ(GetLoadError(), "");
  Stop(built);
}

}  // namespace

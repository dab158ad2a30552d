// The debugger attached to the real run-time: units compiled here with debug information, loaded
// through the command link, and an editor played by a callback over the compiler's line table.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugconnection.h"
#include "pascal/debugger/debugformat.h"
#include "pascal/debugger/debugger.h"
#include "pascal/debugger/stoppedvalue.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "pascal/sysunit/sysvars.h"
#include "platform/debugchannel.h"
#include "platform/process.h"
#include "platform/tests/waitfor.h"
#include "unit32/varkpu/varkpu.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const Globals = R"(UNIT MVarGlob;
INTERFACE
VAR
  G : INTEGER;
  FAULTS : INTEGER;
  OWNADDR : INTEGER;
  NIVEAU : REAL;
  SOMME : REAL;
  COMPTE : INTEGER;
IMPLEMENTATION
)";

const char* const Lib = R"(UNIT Lib;
INTERFACE
FUNCTION Bump(X : INTEGER) : INTEGER;
IMPLEMENTATION
FUNCTION Bump(X : INTEGER) : INTEGER;
BEGIN
  RESULT := X + 1;
END;
)";

// Line numbers matter: the tests stop at them.
const char* const Dbg = R"(PROGRAM Dbg;
USES MVarGlob, Lib;
VAR U, Hits, I, K, M : INTEGER;
FUNCTION Twice(A : INTEGER) : INTEGER;
VAR L : INTEGER;
BEGIN
  L := A * 2;
  RESULT := L + 0;
END;
BEGIN
  Hits := Hits + 1;
  U := Twice(Hits);
  G := Bump(G);
  ASM
    MOV EAX, 1234
  END;
  FOR I := 1 TO 2 DO
    U := U + I;
END.
)";

// Plays an editor of one unit: knows the unit's code range and line starts, keeps its breakpoints'
// saved bytes, and records the lines it was asked to show.
class TestEditor {
 public:
  void Open(uint32_t codeBase, uint32_t codeSize, const std::vector<DebugLine>& lines) {
    std::lock_guard g(lock_);
    base_ = codeBase;
    size_ = codeSize;
    lineAt_.clear();
    for (const DebugLine& l : lines) lineAt_.emplace(codeBase + uint32_t(l.offset), l.line);
  }
  BreakCallbackFn Callback() {
    return [this](uint32_t address, uint8_t& saved, bool& keep, bool& inUnit, bool show) {
      std::lock_guard g(lock_);
      inUnit = address >= base_ && address < base_ + size_;
      auto line = lineAt_.find(address);
      if (line == lineAt_.end()) return false;
      auto bp = breakpoints_.find(line->second);
      keep = bp != breakpoints_.end();
      if (keep) saved = bp->second;
      if (show) {
        shown_.push_back(line->second);
        changed_.notify_all();
      }
      return true;
    };
  }
  uint32_t AddressOf(int line) {
    std::lock_guard g(lock_);
    for (auto [address, l] : lineAt_)
      if (l == line) return address;
    ADD_FAILURE() << "no code starts line " << line;
    return 0;
  }
  // The byte is known before the breakpoint is planted: the program may reach it at once.
  void SetBreak(int line) {
    uint32_t address = AddressOf(line);
    uint64_t cursor = address;
    uint8_t original = 0;
    ASSERT_TRUE(ReadDebuggeeMemory(cursor, 1, &original));
    {
      std::lock_guard g(lock_);
      breakpoints_[line] = original;
    }
    SetBreakpoint(address);
  }
  void ClearBreak(int line) {
    uint32_t address = AddressOf(line);
    std::lock_guard g(lock_);
    ClearBreakpoint(address, breakpoints_.at(line));
    breakpoints_.erase(line);
  }
  // The line of the next stop; -1 when no thread stops in time.
  int NextStop(std::chrono::milliseconds limit = 20s) {
    std::unique_lock g(lock_);
    if (!changed_.wait_for(g, limit, [&] { return shown_.size() > taken_; })) return -1;
    g.unlock();
    if (!WaitFor([] { return Stopped.load(); }, limit)) return -1;
    return shown_[taken_++];
  }
  size_t ShownCount() {
    std::lock_guard g(lock_);
    return shown_.size();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  uint32_t base_ = 0, size_ = 0;
  std::map<uint32_t, int> lineAt_;
  std::map<int, uint8_t> breakpoints_;
  std::vector<int> shown_;
  size_t taken_ = 0;
};

// Stands in for the user-interface thread: runs the work handed to it and lets the caller go on when
// it has run.
class UiThread {
 public:
  UiThread() : thread_([this] { Run(); }) {}
  ~UiThread() {
    {
      std::lock_guard g(lock_);
      done_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }
  void HandOff(const std::function<void()>& work) {
    std::unique_lock g(lock_);
    work_ = &work;
    changed_.notify_all();
    changed_.wait(g, [&] { return work_ == nullptr; });
  }
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  void Run() {
    std::unique_lock g(lock_);
    for (;;) {
      changed_.wait(g, [&] { return work_ || done_; });
      if (done_) return;
      (*work_)();
      work_ = nullptr;
      changed_.notify_all();
    }
  }
  std::mutex lock_;
  std::condition_variable changed_;
  const std::function<void()>* work_ = nullptr;
  bool done_ = false;
  std::thread thread_;
};

enum Key { F7, F8, F9 };

void Press(Key key) {
  TraceMode = key == F7;
  StepOverMode = key == F8;
  RunMode = key == F9;
  ResumeEvent.Set();
}

class DebuggerEndToEnd : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    for (const char* program : {KPLC_CYCLOR, KPLC_CYCLOR32})
      ASSERT_EQ(access(program, X_OK), 0) << "not built: " << program;
    fs::current_path(folder_);
    ASSERT_TRUE(InitRuntimeLink());
    Compile("MVarGlob.pas", Globals);
    Compile("Lib.pas", Lib);
    Compile("Dbg.pas", Dbg, true);
    SetDebugMessageBox([this](const std::string& caption, const std::string& text) {
      std::lock_guard g(messagesLock_);
      messages_.push_back(caption + ": " + text + (std::this_thread::get_id() == ui_.Id() ? "" : " (off the UI thread)"));
    });
  }
  void TearDown() override {
    DetachDebugger();
    EXPECT_TRUE(WaitFor([] { return !Debugging; }));
    SetBreakCallback({});
    SetDebugMessageBox({});
    SetUiHandOff({});
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    fs::current_path("/");
    UnitTest::TearDown();
  }

  // Compiles source into <name>.KPU; with debug, keeps the line table, the variables and the types.
  void Compile(const std::string& name, const std::string& source, bool debug = false) {
    std::ofstream(folder_ / name, std::ios::binary) << source;
    Compiler c;
    c.collectDebugInfo = debug;
    ASSERT_TRUE(c.CompileFile((folder_ / name).string())) << name << ":" << c.errorLine << ": " << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    if (!debug) return;
    lines_ = c.debugLineTable;
    vars_ = c.debugVarTable;
    types_ = RecordTypesOf(c);
  }

  void StartRuntime() {
    cyclor_ = platform::spawnProcess({KPLC_CYCLOR, "\\Editor"});
    ASSERT_GT(cyclor_, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected));
    SetRuntimeProjectFolder(folder_.string());
    ASSERT_TRUE(WaitFor([] { return FindRuntimeProcess() != 0; })) << "the debug channel answers";
  }

  void Load(const std::string& source) {
    ReloadAfterCompile(source);
    ASSERT_FALSE(LastCommandTimedOut());
    ASSERT_EQ(GetLoadError(), "");
  }
  // Loads a program that faults in its first scan and waits until it has stopped with "NAME: fault..."
  // as the run-time's error text. The run-time starts the engine before it answers the load, so the
  // text read at the answer may already be that fault: the load was taken when the text is empty or
  // the program's own fault, never an earlier one.
  void LoadUntilFault(const std::string& name, const std::string& fault) {
    const std::string text = name + ": " + fault;
    auto faulted = [&] { return GetLoadError().rfind(text, 0) == 0; };
    ReloadAfterCompile(name + ".pas");
    ASSERT_FALSE(LastCommandTimedOut());
    ASSERT_TRUE(GetLoadError().empty() || faulted()) << GetLoadError();
    ASSERT_TRUE(WaitFor([&] { return !IsProgramRunning(name); }));
    EXPECT_TRUE(WaitFor(faulted)) << GetLoadError();
  }

  // Attaches with the editor opened on the unit (the last one compiled with debug information) as
  // the run-time loaded it.
  void AttachToDbg(const std::string& name = "DBG") {
    ASSERT_TRUE(AttachDebugger());
    ASSERT_TRUE(Debugging);
    KpuUnit unit;
    ASSERT_EQ(ReadKpuFile((folder_ / (name + ".KPU")).string(), unit, nullptr), KpuError::None);
    codeBase_ = GetProgramCodeAddress(name);
    ASSERT_NE(codeBase_, 0u);
    editor_.Open(codeBase_, uint32_t(unit.code.size()), lines_);
    SetBreakCallback(editor_.Callback());
  }

  const TVarDeb& Described(const std::string& name) {
    for (const auto& [line, d] : vars_)
      if (d->name == name) return *d;
    ADD_FAILURE() << name << " has no description";
    static TVarDeb none;
    return none;
  }
  // A unit variable of DBG, read at the data address that the run-time reports.
  std::string UnitValue(const std::string& name) {
    const TVarDeb& d = Described(name);
    uint64_t cursor = UnitDataAddress("DBG") + uint32_t(d.offset);
    return FormatDebugVar(cursor, d.type, d, true, types_);
  }
  std::string LocalValue(const std::string& name) {
    const TVarDeb& d = Described(name);
    EXPECT_TRUE(d.local);
    uint64_t cursor = StopFrameBase + uint32_t(d.offset);
    return FormatDebugVar(cursor, d.type, d, true, types_);
  }
  std::string Register(const std::string& name) {
    std::string text = name;
    EXPECT_TRUE(FormatRegister(text)) << name;
    return text;
  }
  std::vector<uint8_t> Code(uint32_t address, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    uint64_t cursor = address;
    EXPECT_TRUE(ReadDebuggeeMemory(cursor, size, bytes.data()));
    return bytes;
  }
  std::vector<std::string> Messages() {
    std::lock_guard g(messagesLock_);
    return messages_;
  }

  pid_t cyclor_ = -1;
  std::vector<DebugLine> lines_;
  DebugVarList vars_;
  RecordTypes types_;
  uint32_t codeBase_ = 0;
  TestEditor editor_;
  UiThread ui_;
  std::mutex messagesLock_;
  std::vector<std::string> messages_;
};

TEST_F(DebuggerEndToEnd, ChannelIsPrivateAndServesOneDebuggerOfThisUser) {
  StartRuntime();
  struct stat st;
  ASSERT_EQ(lstat(platform::debugSocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(FindRuntimeProcess(), uint32_t(cyclor_));

  ASSERT_TRUE(AttachDebugger());
  EXPECT_TRUE(Debugging);
  EXPECT_EQ(DebuggeeProcessId, uint32_t(cyclor_));
  EXPECT_FALSE(AttachDebugger()) << "attached already";
  DebugConnection second;
  std::string error;
  ASSERT_TRUE(second.Open(error)) << error;
  EXPECT_EQ(second.hello.busy, 1u) << "a second debugger is refused";
  EXPECT_EQ(FindRuntimeProcess(), uint32_t(cyclor_)) << "and still finds the run-time";

  // Another user cannot connect (nor would the run-time accept it).
  if (geteuid() == 0) {
    passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    pid_t child = fork();
    if (child == 0) {
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
      std::string e;
      _exit(platform::connectDebugChannel(e) < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // A message that breaks its size ends that connection, not the run-time.
  DetachDebugger();
  ASSERT_TRUE(WaitFor([] { return !Debugging; }));
  int raw = platform::connectDebugChannel(error);
  ASSERT_GE(raw, 0) << error;
  uint8_t type;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(platform::receiveDebugMessage(raw, type, payload));
  EXPECT_EQ(type, platform::DmHello);
  const uint8_t broken[] = {3, 0, 0, 0, platform::DmReadMemory, 1, 2};  // a range of 2 bytes, not 8
  ASSERT_EQ(write(raw, broken, sizeof broken), ssize_t(sizeof broken));
  EXPECT_FALSE(platform::receiveDebugMessage(raw, type, payload)) << "the run-time closed the channel";
  close(raw);
  EXPECT_TRUE(WaitFor([] { return AttachDebugger(); })) << "the next debugger is served";

  // The socket goes with the run-time.
  EXPECT_TRUE(platform::stopProcess(cyclor_));
  cyclor_ = -1;
  EXPECT_FALSE(fs::exists(fs::symlink_status(platform::debugSocketPath())));
  EXPECT_EQ(FindRuntimeProcess(), 0u);
}

TEST_F(DebuggerEndToEnd, BreakpointsStepsAndValues) {
  StartRuntime();
  Load("Dbg.pas");
  AttachToDbg();
  ASSERT_NO_FATAL_FAILURE();

  editor_.SetBreak(11);
  ASSERT_EQ(editor_.NextStop(), 11);
  EXPECT_EQ(Registers[RegEip], editor_.AddressOf(11));

  // F8 over a call of the unit stops at the next line; the function ran.
  int32_t hits = std::stoi(UnitValue("HITS"));
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 12);
  EXPECT_EQ(UnitValue("HITS"), std::to_string(hits + 1));
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 13);
  EXPECT_EQ(UnitValue("U"), std::to_string(2 * (hits + 1)));

  // F7 and F8 over a call of another unit both stop at the next line.
  Press(F7);
  ASSERT_EQ(editor_.NextStop(), 14);
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 17);
  EXPECT_EQ(Register("EAX"), "EAX=4660");
  EXPECT_EQ(Register("AH"), "AH=18");
  HexDisplay = true;
  EXPECT_EQ(Register("AX"), "AX=$1234");
  HexDisplay = false;

  // MVARGLOB's globals are read in this process's own mapping of the shared image.
  InitValuesFlag = false;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  TVarRun* g = FindRunVar("G");
  ASSERT_NE(g, nullptr);
  TVarDeb gd;
  gd.type = g->VarType;
  uint64_t cursor = uintptr_t(g->Address);
  EXPECT_EQ(FormatDebugVar(cursor, gd.type, gd, false, types_), std::to_string(hits + 1)) << "G counts the scans";
  // Built-in variables are the run-time's, never this process's copy; a global is no built-in.
  SysVars.NTBUSTYPE = 7;
  EXPECT_EQ(BuiltinValue("NTBUSTYPE"), "1");
  EXPECT_EQ(BuiltinValue("G"), std::nullopt);

  // A loop line stops on each pass.
  editor_.SetBreak(18);
  Press(F9);
  ASSERT_EQ(editor_.NextStop(), 18);
  EXPECT_EQ(UnitValue("I"), "1");
  Press(F9);
  ASSERT_EQ(editor_.NextStop(), 18);
  EXPECT_EQ(UnitValue("I"), "2");
  editor_.ClearBreak(18);

  // Next scan: F7 enters the unit's function at its heading; its local is read in its frame.
  Press(F9);
  ASSERT_EQ(editor_.NextStop(), 11);
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 12);
  Press(F7);
  ASSERT_EQ(editor_.NextStop(), 4);
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 7);
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 8);
  EXPECT_EQ(LocalValue("L"), std::to_string(2 * (hits + 2)));
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 9) << "the routine's END, before its frame goes";
  EXPECT_EQ(LocalValue("L"), std::to_string(2 * (hits + 2)));
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 13) << "back in the caller, at its next line";
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 14) << "F8 over the other unit's call too";

  // F8 on a call whose routine's line carries a breakpoint enters it.
  editor_.SetBreak(4);
  Press(F9);
  ASSERT_EQ(editor_.NextStop(), 11);
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 12);
  Press(F8);
  ASSERT_EQ(editor_.NextStop(), 4);
  editor_.ClearBreak(4);

  // F9 with no breakpoint left runs free.
  editor_.ClearBreak(11);
  size_t shown = editor_.ShownCount();
  Press(F9);
  ASSERT_TRUE(WaitFor([&] { return std::stoi(UnitValue("HITS")) > hits + 5; }));
  EXPECT_EQ(editor_.ShownCount(), shown);
  EXPECT_FALSE(Stopped);

  // An IntBool: its bit number at the frame base + the bit slot, the value at the cursor.
  const TVarDeb& k = Described("K");
  const TVarDeb& m = Described("M");
  uint32_t data = UnitDataAddress("DBG");
  PokeByte(data + uint32_t(k.offset), 3);
  PokeByte(data + uint32_t(m.offset), 0x08);
  StopFrameBase = data;
  TVarDeb bit;
  bit.offset2 = k.offset;
  for (auto [value, text] : {std::pair<uint8_t, const char*>{0x08, "True"}, {0xF7, "False"}}) {
    PokeByte(data + uint32_t(m.offset), value);
    cursor = data + uint32_t(m.offset);
    EXPECT_EQ(FormatDebugVar(cursor, pt::IntBool, bit, true, types_), text);
  }

  // Unit variables live at the run-time's data address, not before the code.
  KpuUnit unit;
  ASSERT_EQ(ReadKpuFile((folder_ / "DBG.KPU").string(), unit, nullptr), KpuError::None);
  EXPECT_NE(codeBase_ - uint32_t(unit.dataSize), data);

  // Without the run-time a built-in variable is not known, whatever this process's copy holds.
  DetachDebugger();
  ASSERT_TRUE(WaitFor([] { return !Debugging; }));
  EXPECT_EQ(BuiltinValue("NTBUSTYPE"), "(pas encore connu)");
  SysVars.NTBUSTYPE = 1;
}

// Breakpoints hit with no callback, or at a line no editor claims, are lifted and the thread runs the
// instruction whole.
TEST_F(DebuggerEndToEnd, UnclaimedBreakpointsAreLifted) {
  StartRuntime();
  Load("Dbg.pas");
  AttachToDbg();
  ASSERT_NO_FATAL_FAILURE();
  std::vector<uint8_t> before = Code(codeBase_, 64);
  uint32_t line11 = editor_.AddressOf(11), line17 = editor_.AddressOf(17);

  SetBreakCallback({});
  SetBreakpoint(line11);
  ASSERT_TRUE(WaitFor([&] { return Code(codeBase_, 64) == before; })) << "lifted at its first hit";
  int32_t hits = std::stoi(UnitValue("HITS"));
  EXPECT_TRUE(WaitFor([&] { return std::stoi(UnitValue("HITS")) > hits + 3; })) << "the program runs on";

  SetBreakCallback([](uint32_t, uint8_t&, bool&, bool&, bool) { return false; });  // a deleted line
  std::vector<uint8_t> at17 = Code(line17, 1);
  SetBreakpoint(line17);
  ASSERT_TRUE(WaitFor([&] { return Code(line17, 1) == at17; }));
  hits = std::stoi(UnitValue("HITS"));
  EXPECT_TRUE(WaitFor([&] { return std::stoi(UnitValue("HITS")) > hits + 3; }));
  EXPECT_EQ(editor_.ShownCount(), 0u);
}

// Disconnecting while a thread is held resumes it with every byte as it was before planting; while it
// is held, loads through the link are answered as busy. A unit unloaded and loaded again is not touched
// by the records of its former block.
TEST_F(DebuggerEndToEnd, DisconnectRestoresTheCodeAndReleasesTheThread) {
  StartRuntime();
  Load("Dbg.pas");
  AttachToDbg();
  ASSERT_NO_FATAL_FAILURE();
  std::vector<uint8_t> before = Code(codeBase_, 160);

  editor_.SetBreak(11);
  editor_.SetBreak(18);
  ASSERT_EQ(editor_.NextStop(), 11);
  ReloadAfterCompile("Lib.pas");
  EXPECT_FALSE(LastCommandTimedOut());
  EXPECT_EQ(GetLoadError().rfind("Scan Engine Busy", 0), 0u) << GetLoadError();

  InitVarKpu();
  int32_t g = GetVarLong("G");
  DetachDebugger();
  ASSERT_TRUE(WaitFor([] { return !Debugging; }));
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("G") > g + 3; })) << "the held thread went on";
  ASSERT_TRUE(AttachDebugger());
  EXPECT_EQ(Code(codeBase_, 160), before);

  // A byte of DBG's block is written (and its original recorded); DBG is unloaded and a new compile
  // loaded, where the native allocator puts it into the same place. Disconnecting then must not write
  // the former byte into the new code.
  KpuUnit first, second;
  ASSERT_EQ(ReadKpuFile((folder_ / "DBG.KPU").string(), first, nullptr), KpuError::None);
  std::string changed = Dbg;
  changed.replace(changed.find("Hits + 1"), 8, "Hits + 3");
  Compile("Dbg.pas", changed, true);
  ASSERT_EQ(ReadKpuFile((folder_ / "DBG.KPU").string(), second, nullptr), KpuError::None);
  ASSERT_EQ(first.code.size(), second.code.size());
  uint32_t differs = 0;
  while (first.code[differs] == second.code[differs]) ++differs;
  PokeByte(codeBase_ + differs, 0x90);
  RequestUnitErase("Dbg.pas");
  ASSERT_TRUE(WaitFor([] { return !IsProgramLoaded("DBG"); }));
  Load("Dbg.pas");
  uint32_t newBase = GetProgramCodeAddress("DBG");
  std::vector<uint8_t> reloaded = Code(newBase, uint32_t(second.code.size()));
  EXPECT_EQ(reloaded[differs], second.code[differs]);
  DetachDebugger();
  ASSERT_TRUE(WaitFor([] { return !Debugging; }));
  ASSERT_TRUE(AttachDebugger());
  EXPECT_EQ(Code(newBase, uint32_t(second.code.size())), reloaded) << "the reloaded unit is intact";
}

// The run-time killed while a thread is held at a line: the hold ends with the channel, and the
// attachment with it, though no key let the thread go.
TEST_F(DebuggerEndToEnd, ARuntimeKilledWhileAThreadIsHeldEndsTheAttachment) {
  StartRuntime();
  Load("Dbg.pas");
  AttachToDbg();
  ASSERT_NO_FATAL_FAILURE();
  editor_.SetBreak(11);
  ASSERT_EQ(editor_.NextStop(), 11);
  ASSERT_TRUE(Stopped);
  ASSERT_EQ(kill(cyclor_, SIGKILL), 0);
  EXPECT_TRUE(WaitFor([] { return !Debugging && !Stopped; })) << "still attached to a run-time gone";
  EXPECT_EQ(platform::waitProcess(cyclor_), 128 + SIGKILL);
  cyclor_ = -1;
}

// A debugger writes only into the code and the data of loaded units: the run-time's own memory (the
// scan thread's stack, a built-in variable), the shared image outside MVARGLOB's data, the bytes past a
// unit's code and a range running out of it answer EFAULT and are not written; the run-time goes on.
// Reads reach the run-time's own memory, where it tells a built-in variable by its name.
TEST_F(DebuggerEndToEnd, WritesOutsideUnitMemoryAnswerEfault) {
  Compile("Own.pas", R"(PROGRAM Own;
USES MVarGlob;
BEGIN
  ASM
    MOV DWORD PTR OWNADDR, ESP
  END;
END.
)");
  StartRuntime();
  Load("Dbg.pas");
  Load("Own.pas");
  InitVarKpu();
  ASSERT_TRUE(WaitFor([] { return GetVarLong("OWNADDR") != 0; }));
  const uint32_t own = uint32_t(GetVarLong("OWNADDR"));
  const uint32_t code = GetProgramCodeAddress("DBG");
  KpuUnit unit;
  ASSERT_EQ(ReadKpuFile((folder_ / "DBG.KPU").string(), unit, nullptr), KpuError::None);
  const uint32_t codeSize = uint32_t(unit.code.size()), dataSize = uint32_t(unit.dataSize);

  std::string error;
  int raw = platform::connectDebugChannel(error);
  ASSERT_GE(raw, 0) << error;
  uint8_t type;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(platform::receiveDebugMessage(raw, type, payload));
  auto result = [&](uint8_t request, const std::vector<uint8_t>& bytes) {
    platform::DebugResult r{EIO, 0};
    EXPECT_TRUE(platform::sendDebugMessage(raw, request, bytes.data(), uint32_t(bytes.size())));
    EXPECT_TRUE(platform::receiveDebugMessage(raw, type, payload));
    EXPECT_EQ(type, platform::DmResult);
    if (payload.size() == sizeof r) std::memcpy(&r, payload.data(), sizeof r);
    return r;
  };
  auto read = [&](uint32_t address, uint32_t size) {
    platform::DebugRange range{address, size};
    EXPECT_TRUE(platform::sendDebugMessage(raw, platform::DmReadMemory, &range, sizeof range));
    EXPECT_TRUE(platform::receiveDebugMessage(raw, type, payload));
    EXPECT_EQ(payload.size(), 4 + size) << "read of " << address;
    return std::vector<uint8_t>(payload.begin() + std::min<size_t>(4, payload.size()), payload.end());
  };
  auto write = [&](uint32_t address, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), reinterpret_cast<const uint8_t*>(&address), reinterpret_cast<const uint8_t*>(&address) + 4);
    return result(platform::DmWriteMemory, bytes).error;
  };
  const uint32_t data = result(platform::DmDataAddress, {'D', 'B', 'G'}).value;
  const uint32_t globals = result(platform::DmDataAddress, {'M', 'V', 'A', 'R', 'G', 'L', 'O', 'B'}).value;
  ASSERT_NE(data, 0u);
  ASSERT_NE(globals, 0u);
  const platform::DebugResult builtin = result(platform::DmBuiltinAddress, {'b', 't', '_', '1', '0', '0'});
  ASSERT_EQ(builtin.error, 0u);
  EXPECT_EQ(read(builtin.value, 4).size(), 4u);
  EXPECT_EQ(result(platform::DmBuiltinAddress, {'G'}).error, uint32_t(ENOENT)) << "a global is no built-in";

  ASSERT_EQ(read(own, 16).size(), 16u) << "reads reach the run-time's own memory";
  struct Case {
    uint32_t address, size;
    uint32_t error;
  } cases[] = {
      {own, 16, EFAULT},
      {own & ~0xFFFu, 4096, EFAULT},
      {code + codeSize, 1, EFAULT},
      {code + codeSize - 1, 2, EFAULT},
      {data + dataSize, 1, EFAULT},
      {data - 1, 2, EFAULT},
      {0, 4, EFAULT},
      {globals - 1, 1, EFAULT},
      {builtin.value, 4, EFAULT},
      {code, codeSize, 0},
      {data, dataSize, 0},
      {globals, 4, 0},
  };
  // A refused write carries a pattern that the live stack never holds by itself: it must not be found there.
  const std::vector<uint8_t> pattern(16, 0xA5);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.error ? std::vector<uint8_t>(c.size, 0xA5) : read(c.address, c.size);
    EXPECT_EQ(write(c.address, bytes), c.error) << std::hex << c.address << " size " << std::dec << c.size;
  }
  EXPECT_NE(read(own, 16), pattern);
  close(raw);

  int32_t g = GetVarLong("G");
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("G") > g + 3; })) << "the run-time goes on";
  EXPECT_TRUE(IsProgramRunning("DBG"));
}

// Faults under the debugger: an access violation is shown (and the editor asked for its line), then the
// run-time stops that program; a division by zero is the run-time's alone; a breakpoint instruction
// without a debugger stops only its program.
TEST_F(DebuggerEndToEnd, FaultsInTheRuntime) {
  Compile("Crash.pas", R"(PROGRAM Crash;
USES MVarGlob;
BEGIN
  FAULTS := FAULTS + 1;
  ASM
    XOR EBX, EBX
    MOV EAX, DWORD PTR [EBX + 10]
  END;
END.
)");
  Compile("DivZero.pas", R"(PROGRAM DivZero;
BEGIN
  ASM
    XOR ECX, ECX
    XOR EDX, EDX
    MOV EAX, 1
    DIV ECX
  END;
END.
)");
  Compile("Trap.pas", R"(PROGRAM Trap;
BEGIN
  ASM
    INT3
  END;
END.
)");
  StartRuntime();
  Load("Dbg.pas");

  // Without a debugger: the breakpoint instruction ends Trap, the run-time and DBG go on.
  LoadUntilFault("TRAP", "Breakpoint at address");
  EXPECT_TRUE(IsProgramRunning("DBG"));

  // The callback and the message run on the user-interface thread.
  SetUiHandOff([this](const std::function<void()>& work) { ui_.HandOff(work); });
  AttachToDbg();
  ASSERT_NO_FATAL_FAILURE();
  std::atomic<int> asked{0}, offUi{0};
  SetBreakCallback([&, editor = editor_.Callback()](uint32_t a, uint8_t& s, bool& k, bool& u, bool show) {
    ++asked;
    if (std::this_thread::get_id() != ui_.Id()) ++offUi;
    return editor(a, s, k, u, show);
  });
  LoadUntilFault("DIVZERO", "Division by zero at address");
  EXPECT_EQ(Messages(), std::vector<std::string>{});

  LoadUntilFault("CRASH", "Access violation at address");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("error: Access violation in process at ", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find(". Read of address 00000010."), std::string::npos) << Messages()[0];
  EXPECT_EQ(Messages()[0].find("off the UI thread"), std::string::npos) << Messages()[0];
  EXPECT_TRUE(IsProgramRunning("DBG"));
  EXPECT_TRUE(Debugging);
  EXPECT_EQ(asked, 1) << "the editors are asked for the line of the access violation";
  EXPECT_EQ(offUi, 0);
}

// Line numbers matter: the test stops at them.
const char* const Essai = R"(PROGRAM Essai;
USES MVarGlob;
PROCEDURE Ajoute(X : REAL);
BEGIN
  SOMME := SOMME + X;
END;
BEGIN
  NIVEAU := NIVEAU + 0.5;
  COMPTE := COMPTE + 3;
  Ajoute(0.25);
  G := G + 1;
END.
)";

// Run natively (where the kernel allows) or under qemu-i386.
class SteppedRuntime : public DebuggerEndToEnd, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    const char* forced = getenv("KPLC_QEMU");
    if (forced) forced_ = forced;
    setenv("KPLC_QEMU", GetParam() ? "1" : "0", 1);
    DebuggerEndToEnd::SetUp();
  }
  void TearDown() override {
    DebuggerEndToEnd::TearDown();
    if (forced_.empty())
      unsetenv("KPLC_QEMU");
    else
      setenv("KPLC_QEMU", forced_.c_str(), 1);
  }
  std::string forced_;
};

// Stepping a line with F7 or F8 leaves what the line computed exactly as running it does: a Real
// assignment, an Integer one, and a call with a Real parameter, stepped over and stepped into.
TEST_P(SteppedRuntime, StepsKeepTheFloatingPointState) {
  Compile("Essai.pas", Essai, true);
  StartRuntime();
  if (GetParam()) {
    std::error_code e;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(cyclor_) + "/exe", e).filename().string().rfind("qemu-i386", 0), 0u);
  }
  Load("Essai.pas");
  AttachToDbg("ESSAI");
  ASSERT_NO_FATAL_FAILURE();
  InitVarKpu();
  auto value = [](const char* name) {
    return GetVarType(name) == pt::Real ? GetVarExtended(name) : (long double)GetVarLong(name);
  };
  struct Case {
    int line;
    Key key;
    const char* variable;
    long double change;
    std::vector<int> stops;  // the lines where the steps stop
  } cases[] = {
      {8, F7, "NIVEAU", 0.5L, {9}},
      {8, F8, "NIVEAU", 0.5L, {9}},
      {9, F7, "COMPTE", 3, {10}},
      {9, F8, "COMPTE", 3, {10}},
      {10, F8, "SOMME", 0.25L, {11}},
      {10, F7, "SOMME", 0.25L, {3, 5, 6, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << (c.key == F7 ? " F7" : " F8"));
    editor_.SetBreak(c.line);
    ASSERT_EQ(editor_.NextStop(), c.line);
    editor_.ClearBreak(c.line);
    const long double before = value(c.variable);
    for (int line : c.stops) {
      Press(c.key);
      ASSERT_EQ(editor_.NextStop(), line);
    }
    EXPECT_EQ(value(c.variable), before + c.change) << c.variable << " was " << double(before);
    Press(F9);
  }
}

// Every kind of parameter and local: in registers and on the stack, by value and VAR, in a plain and a
// STDCALL routine, with a String result. The comments name the lines where the test stops.
const char* const Kinds = R"(PROGRAM Kinds;
USES MVarGlob;
TYPE TPoint = RECORD
  X : INTEGER;
  Y : REAL;
END;
TTab = ARRAY[1..3] OF INTEGER;
VAR VR : REAL; VS : SINGLE; VD : DOUBLE; VI : INTEGER; VB : BYTE; VW : WORD; VF : BOOLEAN; VT : STRING;
  VP : TPoint; VA : TTab;
PROCEDURE Values(R : REAL; S : SINGLE; D : DOUBLE; I : INTEGER; B : BYTE; W : WORD; F : BOOLEAN; T : STRING);
VAR LR : REAL; LS : SINGLE; LD : DOUBLE; LI : INTEGER; LB : BYTE; LW : WORD; LF : BOOLEAN; LT : STRING;
  LP : TPoint; LA : TTab;
BEGIN
  LR := R; LS := S; LD := D; LI := I; LB := B; LW := W; LF := F; LT := T;
  LP.X := I; LP.Y := R; LA[1] := I; LA[2] := B; LA[3] := W;
  G := G + 1; { Values }
END;
PROCEDURE Refs(VAR R : REAL; VAR S : SINGLE; VAR D : DOUBLE; VAR I : INTEGER; VAR B : BYTE; VAR W : WORD;
  VAR F : BOOLEAN; VAR T : STRING; VAR P : TPoint; VAR A : TTab);
BEGIN
  G := G + 1; { Refs }
END;
PROCEDURE Four(A, B, C, D : INTEGER);
BEGIN
  G := G + D; { Four }
END;
PROCEDURE P2(J : INTEGER; R : REAL);
BEGIN
  SOMME := R + J; { P2 }
END;
FUNCTION Named(I : INTEGER; S : SINGLE; B : BYTE; D : DOUBLE) : STRING;
BEGIN
  RESULT := 'xyz';
  G := G + I; { Named }
END;
PROCEDURE Std(A : INTEGER; C : BYTE; W : WORD); STDCALL;
BEGIN
  G := G + A; { Std }
END;
SOBJECT PROCEDURE Keep(K : INTEGER);
VAR Kept : INTEGER;
BEGIN
  Kept := K; { Keep }
END;
VAR Keeper : Keep;
BEGIN
  VR := 0.75; VS := -2.5; VD := 1.125; VI := -7; VB := 9; VW := 65535; VF := TRUE; VT := 'ref';
  VP.X := 11; VP.Y := 12.5; VA[1] := 1; VA[2] := 2; VA[3] := 3;
  Values(505.25, 1.5, 3.25, 4, 200, 60000, TRUE, 'abc');
  Refs(VR, VS, VD, VI, VB, VW, VF, VT, VP, VA);
  Four(1, 2, 3, 4);
  P2(5, 2.5);
  VT := Named(6, 0.5, 7, -3.25);
  Std(8, 9, 10);
  Keeper(11);
END.
)";

// Stopped in a routine, each of its parameters and locals shows, as the editor's hint reads and
// formats it, the value the routine holds. F7 into the call stops at the routine's heading, before its
// frame is built: there the arguments passed on the stack show their values, those passed in registers,
// a function's result, the locals and an object's members are marked as not known yet.
TEST_P(SteppedRuntime, EveryKindOfParameterAndLocalShowsItsValueAtAStop) {
  Compile("Kinds.pas", Kinds, true);
  StartRuntime();
  Load("Kinds.pas");
  AttachToDbg("KINDS");
  ASSERT_NO_FATAL_FAILURE();
  auto lineOf = [](const std::string& text) {
    std::string source = Kinds;
    return int(std::count(source.begin(), source.begin() + std::ptrdiff_t(source.find(text)), '\n')) + 1;
  };
  using Values = std::vector<std::pair<const char*, const char*>>;
  const char* const N = "(pas encore connu)";
  struct Case {
    const char* routine;
    const char* call;
    Values heading, body;
  } cases[] = {
      {"Values", "Values(505.25",
       {{"R", "505.25"}, {"S", N}, {"D", "3.25"}, {"I", N}, {"B", N}, {"W", "60000"}, {"F", "True"}, {"T", N},
        {"LR", N}, {"LS", N}, {"LD", N}, {"LI", N}, {"LB", N}, {"LW", N}, {"LF", N}, {"LT", N}, {"LP", N},
        {"LA", N}},
       {{"R", "505.25"}, {"S", "1.5"}, {"D", "3.25"}, {"I", "4"}, {"B", "200"}, {"W", "60000"},
        {"F", "True"}, {"T", "'abc'"}, {"LR", "505.25"}, {"LS", "1.5"}, {"LD", "3.25"}, {"LI", "4"},
        {"LB", "200"}, {"LW", "60000"}, {"LF", "True"}, {"LT", "'abc'"}, {"LP", "X:4\nY:505.25\n"},
        {"LA", "[4,200,60000]"}}},
      {"Refs", "Refs(VR",
       {{"R", N}, {"S", N}, {"D", N}, {"I", "-7"}, {"B", "9"}, {"W", "65535"}, {"F", "True"}, {"T", "'ref'"},
        {"P", "X:11\nY:12.5\n"}, {"A", "[1,2,3]"}},
       {{"R", "0.75"}, {"S", "-2.5"}, {"D", "1.125"}, {"I", "-7"}, {"B", "9"}, {"W", "65535"}, {"F", "True"},
        {"T", "'ref'"}, {"P", "X:11\nY:12.5\n"}, {"A", "[1,2,3]"}}},
      {"Four", "Four(1", {{"A", N}, {"B", N}, {"C", N}, {"D", "4"}}, {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}},
      {"P2", "P2(5", {{"J", N}, {"R", "2.5"}}, {{"J", "5"}, {"R", "2.5"}}},
      {"Named", "Named(6", {{"I", N}, {"S", N}, {"B", N}, {"D", "-3.25"}, {"RESULT", N}},
       {{"I", "6"}, {"S", "0.5"}, {"B", "7"}, {"D", "-3.25"}, {"RESULT", "'xyz'"}}},
      {"Std", "Std(8", {{"A", "8"}, {"C", "9"}, {"W", "10"}}, {{"A", "8"}, {"C", "9"}, {"W", "10"}}},
      {"Keep", "Keeper(11", {{"K", N}, {"KEPT", N}}, {{"K", "11"}, {"KEPT", "11"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    const int call = lineOf(c.call), heading = lineOf(c.routine + std::string("(")),
              body = lineOf(std::string("{ ") + c.routine + " }");
    editor_.SetBreak(call);
    ASSERT_EQ(editor_.NextStop(), call);
    editor_.ClearBreak(call);
    Press(F7);
    ASSERT_EQ(editor_.NextStop(), heading);
    for (auto [name, text] : c.heading)
      EXPECT_EQ(StoppedValue(vars_, heading, name, "KINDS", types_).value_or("(no description)"), text)
          << name << " at the heading";
    editor_.SetBreak(body);
    Press(F9);
    ASSERT_EQ(editor_.NextStop(), body);
    editor_.ClearBreak(body);
    for (auto [name, text] : c.body)
      EXPECT_EQ(StoppedValue(vars_, body, name, "KINDS", types_).value_or("(no description)"), text) << name;
    Press(F9);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SteppedRuntime, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UnderQemu" : "Native"; });

}  // namespace

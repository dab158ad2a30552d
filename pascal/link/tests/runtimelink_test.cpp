// The environment's side of the link on its own: waits bounded to 1000 ms when no run-time answers,
// the list protocol against a stand-in answering thread, and ReadKpuHeader.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/link/tests/writetrace.h"
#include "pascal/loader/tests/unitkit.h"

namespace {

using namespace std::chrono;

// Each test starts from an idle link: LKPUNUMBER is -1, so no list request is pending, and LCYCLOR
// is empty, which RuntimeConnected takes as no run-time there. A test that needs one writes
// LCYCLOR itself.
class RuntimeLink : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkInt(LKPUNUMBER, -1);
    SetLinkText(LCYCLOR, "");
  }
};

TEST_F(RuntimeLink, WithoutARunTimeEveryWaitEndsAfterASecondAndTheRunTimeIsForgotten) {
  SetLinkText(LCYCLOR, "Charg\xE9");
  EXPECT_TRUE(RuntimeConnected());
  EXPECT_FALSE(IsRemoteRuntime());
  auto start = steady_clock::now();
  EXPECT_FALSE(CheckRuntimeAlive());
  auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
  EXPECT_GE(waited, 1000);
  // The upper bound leaves 500 ms for a loaded machine, yet still fails if the check waits twice,
  // which would take 2000 ms.
  EXPECT_LT(waited, 1500);
  EXPECT_TRUE(LastCommandTimedOut());
  EXPECT_EQ(LinkText(LCYCLOR), "") << "emptied";
  EXPECT_FALSE(RuntimeConnected());

  // The failed check above emptied LCYCLOR, so a text has to be set again. It stays for the two
  // requests below, which do wait and time out although the alive check passed without asking.
  SetLinkText(LCYCLOR, "Remote");
  EXPECT_TRUE(CheckRuntimeAlive()) << "a remote run-time is taken as alive without asking";

  std::vector<std::string> units;
  ListLoadedUnits(units);
  EXPECT_TRUE(units.empty());
  EXPECT_TRUE(LastCommandTimedOut());
  EXPECT_EQ(LinkInt(LKPUNUMBER), -1) << "the unanswered request is withdrawn";

  // One element is put in beforehand, so that the empty vector after the call proves that a failed
  // request clears the caller's old answer.
  std::vector<bool> library{true};
  EXPECT_FALSE(HeldAsLibraries(3, library));
  EXPECT_TRUE(library.empty());
  EXPECT_TRUE(LastCommandTimedOut());
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdNone) << "the unanswered request is withdrawn";
}

TEST_F(RuntimeLink, RequestsAreWrittenArgumentsFirstAndTriggersNeedNoConnection) {
  SetProgramPeriod("Counter", 250);
  EXPECT_EQ(LinkInt(LFORCETICK), 250);
  EXPECT_EQ(LinkText(LNOMKPU), "Counter");
  // Folder and extension are cut from a path with backslashes, and the letter case of the name is
  // kept.
  RequestUnitErase("C:\\Prj\\Blink.Lad");
  EXPECT_EQ(LinkText(LERASEKPU), "Blink");
  SetProgramRunning("Blink", false);
  // The flag travels inverted: running false is sent as 1, the same sense as State in TProgRun,
  // where 1 is stopped.
  EXPECT_EQ(LinkInt(LAUX), 1);
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdSetProgramRunning) << "no wait";
  // Nobody is there to take the command, so the test withdraws it before going on.
  SetLinkInt(LKPUCOMMANDE, CmdNone);

  SetRefreshFlag();
  EXPECT_TRUE(TakeRefreshFlag());
  EXPECT_FALSE(TakeRefreshFlag());

  auto start = steady_clock::now();
  ReloadAfterCompile("Prog.pas");
  EXPECT_LT(steady_clock::now() - start, milliseconds(CommandTimeoutMs)) << "without a run-time nothing is asked";
  EXPECT_EQ(LinkText(LCHARGEKPU), "");
  SetLinkText(LERRORLOAD, "File Not Found X.Kpu");
  EXPECT_EQ(GetLoadError(), "File Not Found X.Kpu");
}

// The run-time acts on a request once it sees its trigger: the name goes first, characters before its
// length, and the trigger last, so that the run-time never takes the name of the request before.
TEST_F(RuntimeLink, ARequestsNameIsWrittenFirstAndItsTriggerLast) {
  WriteTrace trace;
  uint8_t* const page = trace.Page();
  ASSERT_TRUE(page);
  // The request's variables moved into the traced page; SetUp binds them again for the next test.
  LNOMKPU = page;
  LFORCETICK = page + 256;
  LAUX = page + 260;
  LKPUCOMMANDE = page + 264;
  // Turns an offset back into the variable bound there: 0 is the length byte, 1 to 255 the
  // characters, then four bytes for each integer. Offset 260, for example, gives LAUX.
  auto part = [](size_t offset) -> std::string {
    if (offset == 0) return "name length";
    if (offset < 256) return "name";
    if (offset < 260) return "LFORCETICK";
    return offset < 264 ? "LAUX" : "LKPUCOMMANDE";
  };
  struct Request {
    const char* name;
    std::function<void()> send;
    std::vector<std::string> order;
  };
  for (const Request& r : {Request{"period", [] { SetProgramPeriod("Counter", 250); },
                                   {"name", "name length", "LFORCETICK"}},
                           Request{"run state", [] { SetProgramRunning("Blink", false); },
                                   {"name", "name length", "LAUX", "LKPUCOMMANDE"}}}) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> order;
    // Successive writes into one part count as one entry, since the characters may be copied by
    // any number of instructions. Going back to an earlier part still adds an entry and fails the
    // comparison.
    for (size_t offset : trace.Writes(r.send))
      if (order.empty() || order.back() != part(offset)) order.push_back(part(offset));
    EXPECT_EQ(order, r.order);
  }
  EXPECT_EQ(LinkText(LNOMKPU), "Blink");
  EXPECT_EQ(LinkInt(LFORCETICK), 250);
}

TEST_F(RuntimeLink, ReloadingTheGlobalsAfterACompileLoadsThemHereToo) {
  HandUnit g;
  g.name = "MVARGLOB";
  g.library = true;
  g.vars = {Var("FRESH", pt::Integer, 4, "12")};
  Write(g);
  // LCYCLOR is empty here, so the variable can only come from the load made in this process: its
  // initial text "12" has to be found as the integer 12.
  ReloadAfterCompile((folder_ / "MVarglob.pas").string());
  ASSERT_NE(FindRunVar("FRESH"), nullptr);
  EXPECT_EQ(At<int32_t>(FindRunVar("FRESH")), 12);
}

TEST_F(RuntimeLink, ListingAsksIndexAfterIndexUntilTheFirstEmptyAnswer) {
  const char* names[] = {"MVARGLOB", "LIB", "PROG"};
  // Filled by the answering thread alone and read only after join, so it needs no lock.
  std::vector<int32_t> asked;
  std::atomic<bool> stop{false};
  std::thread runtime([&] {
    while (!stop) {
      if (int32_t i = LinkInt(LKPUNUMBER); i > -1) {
        asked.push_back(i);
        SetLinkText(LKPULOADED, i < 3 ? names[i] : "");
        // The number goes back to -1 after the name is in place, because -1 marks the request as
        // answered. In the other order the asker could read the name of the index before.
        SetLinkInt(LKPUNUMBER, -1);
      }
      std::this_thread::sleep_for(microseconds(200));
    }
  });
  std::vector<std::string> units;
  ListLoadedUnits(units);
  stop = true;
  runtime.join();
  EXPECT_EQ(units, (std::vector<std::string>{"MVARGLOB", "LIB", "PROG"}));
  // Three units take four requests: index 3 gets the empty text that ends the list.
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_FALSE(LastCommandTimedOut());
}

// After a compile-and-load the refusal of the unit is given once: the error of its load, or the error
// text naming it that the run-time publishes afterwards (its first scan), not another program's. Without
// a run-time nothing is refused.
TEST_F(RuntimeLink, TheRefusalOfTheUnitLoadedLastIsGivenOnce) {
  SetLinkText(LCYCLOR, RuntimeLoadedStatus);
  // Atomic because the test changes the text between loads while the thread keeps running.
  std::atomic<const char*> loadError{"File Not Found Prog.Kpu"};
  std::atomic<bool> stop{false};
  std::thread runtime([&] {  // serves each load with the error it is given
    while (!stop) {
      if (!LinkText(LCHARGEKPU).empty()) {
        SetLinkText(LERRORLOAD, loadError.load());
        // Emptying LCHARGEKPU marks the load as served, so the error has to be written before it.
        SetLinkText(LCHARGEKPU, "");
      }
      std::this_thread::sleep_for(microseconds(200));
    }
  });
  EXPECT_EQ(LoadCompiledUnit("Prog.pas"), "File Not Found Prog.Kpu");
  EXPECT_EQ(TakeLoadRefusal(), "File Not Found Prog.Kpu");
  EXPECT_EQ(TakeLoadRefusal(), "") << "given once";

  loadError = "";
  EXPECT_EQ(LoadCompiledUnit("/p/Prog.pas"), "");
  EXPECT_EQ(TakeLoadRefusal(), "") << "none yet";
  // PROGRAM begins with the letters of PROG, so this text would pass a comparison that ignored
  // where the name ends.
  SetLinkText(LERRORLOAD, "PROGRAM: Division by zero");
  EXPECT_EQ(TakeLoadRefusal(), "") << "another program's";
  SetLinkText(LERRORLOAD, "PROG: COM1 is open already (held by HOLD)");
  EXPECT_EQ(TakeLoadRefusal(), "PROG: COM1 is open already (held by HOLD)");
  EXPECT_EQ(TakeLoadRefusal(), "");
  // The thread is ended before the last part, so that no load can be served there. The text that
  // counted as a refusal above then has to be ignored.
  stop = true;
  runtime.join();

  SetLinkText(LCYCLOR, "");
  EXPECT_EQ(LoadCompiledUnit("Prog.pas"), "");
  SetLinkText(LERRORLOAD, "PROG: COM1 is open already (held by HOLD)");
  EXPECT_EQ(TakeLoadRefusal(), "") << "no run-time took the unit";
}

TEST_F(RuntimeLink, ReadKpuHeaderGivesTheLibraryFlagAndThePeriod) {
  HandUnit prog;
  prog.name = "PROG";
  prog.period = 0;
  prog.code.ret();
  prog.cycle = 0;
  Write(prog);
  HandUnit lib;
  lib.name = "SYSPLC";
  lib.library = true;
  lib.period = 25;
  lib.code.ret();
  Write(lib, ModulesFolder);
  WriteBytes("BAD.KPU", "KPU01 not a unit");

  int32_t period = -1;
  EXPECT_FALSE(ReadKpuHeader("prog.kpu", period));
  EXPECT_EQ(period, 10) << "below 1 gives 10";
  EXPECT_TRUE(ReadKpuHeader("SysPlc.KPU", period)) << "from the Modules folder";
  EXPECT_EQ(period, 25);
  // Set back from 25, so that the last check shows that neither the malformed file nor the absent
  // one touches the caller's period.
  period = -1;
  EXPECT_FALSE(ReadKpuHeader("BAD.KPU", period));
  EXPECT_FALSE(ReadKpuHeader("NONE.KPU", period));
  EXPECT_EQ(period, -1);
}

}  // namespace

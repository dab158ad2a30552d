// The loader end to end over hand-made unit files: placement, initial values, linking by name
// against the system unit, MVARGLOB and other units, the reload rules, errors and their roll-back.
// Unit code runs in the i386 build; the x86-64 build checks everything short of running it.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "pascal/loader/tests/unitkit.h"
#include "pascal/machine/sharedimage.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/sysvars.h"
#include "platform/tests/nofreedescriptor.h"

namespace {

// MVARGLOB with one variable of each kind the loader writes.
HandUnit Globals() {
  HandUnit g;
  g.name = "MVARGLOB";
  g.library = true;
  g.vars = {Var("COUNTER", pt::Integer, 4, "5"),  Var("FLAG", pt::Boolean, 1, "true"),
            Var("TEN", pt::ConstInt, 4, "10"),    Var("NAME", pt::String, 256, "abc"),
            Var("RATE", pt::Real, 10, "2.5"),      ArrayVar("LEVELS", pt::Byte, 1, 1, 4),
            Var("HIDDEN", pt::Integer, 4, "7", false), Var("LAST", pt::Word, 2, "$FFFF"),
            Var("ENDS", pt::Integer, 4),           Var("LOG", pt::Integer, 4)};
  return g;
}

uint32_t Field(const TProgRun* p, int32_t offset) {
  uint32_t v;
  std::memcpy(&v, p->CodeBlock + offset, 4);
  return v;
}

uint32_t Addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

// LOG := LOG * 10 + digit, so that the order of calls reads as a number.
UnitAsm& LogDigit(UnitAsm& a, uint8_t digit) {
  return a.loadEax("LOG").b({0x6B, 0xC0, 0x0A, 0x05}).dword(digit).storeEax("LOG").ret();
}

using Loader = UnitTest;

TEST_F(Loader, PlacesGlobalsInTheSharedImageWithTheirInitialValues) {
  Write(Globals());
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  uint8_t* data = SharedImage() + 1;
  struct { const char* name; int32_t offset; } expected[] = {
      {"COUNTER", 0}, {"FLAG", 4}, {"NAME", 5}, {"RATE", 261}, {"LEVELS", 271}, {"LAST", 279}, {"ENDS", 281}};
  for (auto& e : expected) {
    TVarRun* v = FindRunVar(e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(v->Address, data + e.offset) << e.name;
    EXPECT_EQ(v->UnitName, "MVARGLOB");
  }
  EXPECT_EQ(FindRunVar("HIDDEN"), nullptr);
  EXPECT_EQ(At<int32_t>(FindRunVar("COUNTER")), 5);
  EXPECT_EQ(data[4], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data + 6), data[5]), "abc");
  long double rate = 0;
  std::memcpy(&rate, data + 261, 10);
  EXPECT_EQ(rate, 2.5L);
  EXPECT_EQ(Peek<int32_t>(data + 275), 7) << "a variable that is not exported keeps its place";
  EXPECT_EQ(At<uint16_t>(FindRunVar("LAST")), 0xFFFF);
  TVarRun* levels = FindRunVar("LEVELS");
  EXPECT_EQ(levels->ElemType, pt::Byte);
  EXPECT_EQ(levels->Low, 1);
  EXPECT_EQ(levels->High, 4);
  EXPECT_EQ(SharedImage()[0], 1) << "readers by name are told to rebuild their tables";
  ASSERT_NE(LoadedGlobals(), nullptr);
  EXPECT_EQ(LoadedGlobals()->compileTime, FindProgram("MVARGLOB")->Stamp);
  EXPECT_EQ(LoadedGlobals()->vars.size(), Globals().vars.size());
  EXPECT_EQ(FindProgram("mvarglob.kpu")->DataBlock, data);
  UnloadUnit("MVARGLOB");
  EXPECT_EQ(LoadedGlobals(), nullptr);
}

TEST_F(Loader, WithoutInitialValuesTheImageKeepsTheLiveValues) {
  Write(Globals());
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU"));
  const double placed = FindProgram("MVARGLOB")->Stamp;
  EXPECT_EQ(SharedImageLayout(), placed) << "the image holds the layout of the unit that placed its values";
  std::memcpy(FindRunVar("COUNTER")->Address, "\x2A\0\0\0", 4);
  InitValuesFlag = false;
  Write(Globals());  // a new stamp: loaded again
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU"));
  EXPECT_EQ(At<int32_t>(FindRunVar("COUNTER")), 42);
  // The run-time's programs use what it loads; the environment's view alone places nothing.
  EXPECT_EQ(SharedImageLayout(), RunsCode ? FindProgram("MVARGLOB")->Stamp : placed);
}

TEST_F(Loader, OnlyAProgramThatRunsUnitsWritesTheGlobalRoutineSlots) {
  HandUnit g = Globals();
  g.routines = {Routine("RESET", 0)};
  g.code.movImm("COUNTER", 0).ret();
  Write(g);
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  void* slot = FindRunFunc("RESET")->SlotAddress;
  std::memcpy(slot, "\x78\x56\x34\x12", 4);  // as another process wrote it
  InitValuesFlag = false;
  Write(g);
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  ASSERT_EQ(FindRunFunc("RESET")->SlotAddress, slot);
  if (RunsCode)
    EXPECT_EQ(Peek<uint32_t>(slot), Addr(FindProgram("MVARGLOB")->CodeBlock));
  else
    EXPECT_EQ(Peek<uint32_t>(slot), 0x12345678u) << "the run-time's programs call through the image's slots";
}

TEST_F(Loader, GlobalsLargerThanTheImageAreRefused) {
  HandUnit g;
  g.name = "MVARGLOB";
  g.vars = {ArrayVar("HUGE", pt::Byte, 1, 0, int32_t(SharedImageSize) - 1)};
  Write(g);
  EXPECT_FALSE(LoadUnit("MVARGLOB.KPU"));
  EXPECT_NE(LastLoadError.find("exceeds the shared image"), std::string::npos) << LastLoadError;
  EXPECT_EQ(FindRunVar("HUGE"), nullptr);
}

// LIB exports a variable and a routine; PROG uses LIB and MVARGLOB, calls a built-in, LIB's routine
// and a routine of its own.
struct TwoUnits {
  HandUnit lib, prog;
  TwoUnits() {
    lib.name = "LIB";
    lib.library = true;
    lib.vars = {Var("LIBVAR", pt::Integer, 4, "100")};
    lib.routines = {Routine("TWICE", 0)};
    lib.code.inc("COUNTER").inc("COUNTER").ret();
    lib.uses = {"MVARGLOB"};

    prog.name = "PROG";
    prog.uses = {"MVARGLOB", "LIB"};
    prog.vars = {Var("RUNS", pt::Integer, 4, "0", false)};
    prog.routines = {Routine("BUMP", 0, false)};
    prog.code.inc("RUNS").ret();
    prog.cycle = prog.code.pos();
    prog.code.inc("COUNTER").call("BUMP").call("TWICE").loadEax("LIBVAR").addEaxTo("COUNTER");
    prog.code.loadByteEax("END_PROG").addEaxTo("ENDS").ret();
  }
};

TEST_F(Loader, LinksAgainstGlobalsOtherUnitsAndItsOwnRoutines) {
  TwoUnits u;
  Write(Globals());
  Write(u.lib);
  Write(u.prog);
  ASSERT_TRUE(LoadUnit("prog.kpu")) << LastLoadError;
  ASSERT_EQ(ProgramTable().size(), 3u) << "the used units are loaded first";
  EXPECT_EQ(UnitNameAt(0), "MVARGLOB");
  EXPECT_EQ(UnitNameAt(1), "LIB");
  EXPECT_EQ(UnitNameAt(2), "PROG");
  EXPECT_EQ(UnitNameAt(3), "");
  ASSERT_EQ(ActiveList().size(), 1u);
  TProgRun* prog = FindProgram("PROG");
  TProgRun* lib = FindProgram("LIB");
  EXPECT_EQ(ActiveList()[0], prog);

  // INC [COUNTER] of PROG's cycle, the call to its own BUMP, to LIB's TWICE, LIB's variable.
  int32_t c = u.prog.cycle;
  EXPECT_EQ(Field(prog, c + 2), Addr(FindRunVar("COUNTER")->Address));
  EXPECT_EQ(Field(prog, c + 8), Addr(prog->DataBlock + 4)) << "BUMP's slot follows RUNS";
  EXPECT_EQ(Field(prog, c + 14), Addr(FindRunFunc("TWICE")->SlotAddress));
  EXPECT_EQ(Field(prog, c + 19), Addr(FindRunVar("LIBVAR")->Address));
  EXPECT_EQ(Field(prog, 2), Addr(prog->DataBlock)) << "RUNS is PROG's own";
  EXPECT_EQ(Peek<uint32_t>(FindRunFunc("TWICE")->SlotAddress),
            Addr(lib->CodeBlock));
  EXPECT_EQ(FindRunFunc("twice")->UnitName, "LIB");
  EXPECT_EQ(prog->CycleEntry, prog->CodeBlock + c);

  if (RunsCode) {
    std::string error;
    ASSERT_TRUE(CallUnitEntry(prog->CycleEntry, error)) << error;
    EXPECT_EQ(At<int32_t>(FindRunVar("COUNTER")), 5 + 1 + 2 + 100);
    EXPECT_EQ(Peek<int32_t>(prog->DataBlock), 1);
  }
}

// Two libraries export EXEC; each driver calls the EXEC of the library it uses, as its compiler chose,
// whatever the registry holds, also when it is loaded again after the other library; a call the source
// qualified with a unit takes that unit's routine.
TEST_F(Loader, ARoutineCallLinksToTheUsedUnitsExportBeforeTheRegistry) {
  Write(Globals());
  HandUnit first, second;
  for (auto [lib, name, digit] : {std::tuple{&first, "FIRST", uint8_t(1)}, std::tuple{&second, "SECOND", uint8_t(2)}}) {
    lib->name = name;
    lib->library = true;
    lib->uses = {"MVARGLOB"};
    lib->routines = {Routine("EXEC", 0)};
    LogDigit(lib->code, digit);
    Write(*lib);
  }
  auto driver = [](const char* name, std::vector<std::string> uses, const char* call) {
    HandUnit d;
    d.name = name;
    d.uses = std::move(uses);
    d.cycle = d.code.pos();
    d.code.call(call).ret();
    return d;
  };
  HandUnit one = driver("ONE", {"MVARGLOB", "FIRST"}, "EXEC");
  HandUnit two = driver("TWO", {"MVARGLOB", "SECOND"}, "EXEC");
  HandUnit both = driver("BOTH", {"MVARGLOB", "FIRST", "SECOND"}, "EXEC");
  HandUnit named = driver("NAMED", {"MVARGLOB", "FIRST", "SECOND"}, "EXEC SECOND");
  for (const HandUnit* d : {&one, &two, &both, &named}) Write(*d);
  ASSERT_TRUE(LoadUnit("ONE.KPU")) << LastLoadError;
  const void* firstExec = FindRunFunc("EXEC")->SlotAddress;
  for (const char* unit : {"TWO.KPU", "BOTH.KPU", "NAMED.KPU"}) ASSERT_TRUE(LoadUnit(unit)) << LastLoadError;
  const void* secondExec = FindRunFunc("EXEC")->SlotAddress;
  ASSERT_NE(firstExec, secondExec);
  Write(one);
  ASSERT_TRUE(LoadUnit("ONE.KPU")) << "loaded again while SECOND's EXEC is the registry's: " << LastLoadError;
  EXPECT_EQ(Field(FindProgram("ONE"), 2), Addr(firstExec));
  EXPECT_EQ(Field(FindProgram("TWO"), 2), Addr(secondExec));
  EXPECT_EQ(Field(FindProgram("BOTH"), 2), Addr(firstExec)) << "the first used unit that exports it";
  EXPECT_EQ(Field(FindProgram("NAMED"), 2), Addr(secondExec));
  if (RunsCode) {
    std::string error;
    for (const char* unit : {"ONE", "TWO", "BOTH", "NAMED"})
      ASSERT_TRUE(CallUnitEntry(FindProgram(unit)->CycleEntry, error)) << unit << error;
    EXPECT_EQ(At<int32_t>(FindRunVar("LOG")), 11212) << "the first ONE's closing pass, then each unit's call";
  }
}

TEST_F(Loader, TheSameStampIsLeftAsItIs) {
  Write(Globals());
  HandUnit p;
  p.name = "ONCE";
  p.vars = {Var("INITS", pt::Integer, 4, "0")};
  p.code.inc("INITS").ret();
  p.init = 0;
  p.cycle = 0;
  p.uses = {"MVARGLOB"};
  Write(p);
  ASSERT_TRUE(LoadUnit("ONCE.KPU"));
  TProgRun* first = FindProgram("ONCE");
  ASSERT_TRUE(LoadUnit("ONCE.KPU"));
  EXPECT_EQ(FindProgram("ONCE"), first);
  EXPECT_EQ(ProgramTable().size(), 2u);
  if (RunsCode) {
    EXPECT_EQ(At<int32_t>(FindRunVar("INITS")), 1) << "the init entry ran once";
  }
}

TEST_F(Loader, ANewStampUnloadsTheUnitAndItsUsersThenLoadsItAlone) {
  TwoUnits u;
  Write(Globals());
  Write(u.lib);
  Write(u.prog);
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  double stamp = Write(u.lib);
  ASSERT_TRUE(LoadUnit("LIB.KPU")) << LastLoadError;
  EXPECT_EQ(FindProgram("PROG"), nullptr);
  ASSERT_NE(FindProgram("LIB"), nullptr);
  EXPECT_EQ(FindDataBlock("PROG"), nullptr);
  EXPECT_EQ(FindDataBlock("lib.kpu"), FindProgram("LIB")->DataBlock);
  EXPECT_TRUE(IsLoadedWithStamp("LIB", stamp));
  EXPECT_TRUE(ActiveList().empty());
  EXPECT_EQ(FindRunFunc("TWICE")->UnitName, "LIB");
  if (RunsCode) {
    EXPECT_EQ(At<int32_t>(FindRunVar("ENDS")), 1) << "PROG had its closing pass";
  }
}

TEST_F(Loader, AUsedUnitOlderThanItsFileReloadsEverything) {
  TwoUnits u;
  HandUnit other = u.prog;
  other.name = "OTHER";
  Write(Globals());
  Write(u.lib);
  Write(u.prog);
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  double libStamp = Write(u.lib);
  Write(other);
  ASSERT_TRUE(LoadUnit("OTHER.KPU")) << LastLoadError;
  std::vector<std::string> names;
  for (TProgRun* p : ProgramTable()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"MVARGLOB", "LIB", "OTHER", "PROG"}));
  EXPECT_TRUE(IsLoadedWithStamp("LIB", libStamp));
  EXPECT_EQ(ReadKpuStamp("lib"), libStamp);
  EXPECT_EQ(ReadKpuStamp("NOSUCH"), 0);
}

// A global renamed in a recompiled MVARGLOB: loading a unit compiled again reloads everything, and the
// programs that still use the old name do not come back. The reload names each of them with its error,
// also when the last unit it loads succeeds.
TEST_F(Loader, AReloadNamesEveryUnitItCouldNotBringBack) {
  HandUnit globals = Globals();
  globals.vars.push_back(Var("BLINKS", pt::Integer, 4));
  Write(globals);
  auto program = [](const std::string& name, const std::string& variable) {
    HandUnit p;
    p.name = name;
    p.uses = {"MVARGLOB"};
    p.cycle = 0;
    p.code.inc(variable).ret();
    return p;
  };
  for (const auto& [name, variable] : {std::pair{"MIXER", "BLINKS"}, {"PUMP", "COUNTER"}, {"TANK", "BLINKS"},
                                        {"VALVE", "COUNTER"}}) {
    Write(program(name, variable));
    ASSERT_TRUE(LoadUnit(std::string(name) + ".KPU")) << LastLoadError;
  }
  globals.vars.back() = Var("NBLINKS", pt::Integer, 4);
  Write(globals);
  Write(program("PUMP", "COUNTER"));  // compiled again, unchanged

  EXPECT_FALSE(LoadUnit("PUMP.KPU"));
  EXPECT_EQ(LastLoadError, "MIXER: Variable Not Found BLINKS; TANK: Variable Not Found BLINKS");
  std::vector<std::string> names;
  for (TProgRun* p : ProgramTable()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"MVARGLOB", "PUMP", "VALVE"}));

  ReloadUnits("VALVE");
  EXPECT_EQ(LastLoadError, "") << "a reload that brings every unit back leaves no error";
}

// A grafcet's step array added to the globals while the run-time runs: loading a unit that uses the
// recompiled MVARGLOB reloads everything; the globals keep their values, the new array and a variable
// that changed its type start from their initial values. The variables watched are ones no unit's code
// writes (PROG's closing pass changes COUNTER and ENDS where the code runs).
TEST_F(Loader, AReloadKeepsTheValuesOfTheGlobalsThatKeptTheirPlace) {
  HandUnit globals = Globals();
  Write(globals);
  TwoUnits u;
  Write(u.lib);
  Write(u.prog);
  ASSERT_TRUE(LoadUnit("PROG.KPU")) << LastLoadError;
  std::memcpy(FindRunVar("LAST")->Address, "\x34\x12", 2);
  std::memcpy(FindRunVar("LOG")->Address, "\x07\0\0\0", 4);
  globals.vars[9] = Var("LOG", pt::Real, 4, "3");  // the same size, another type
  globals.vars.push_back(Var("STEPS", pt::Integer, 4, "9"));
  Write(globals);
  HandUnit cycle;
  cycle.name = "CYCLE_UNIT";
  cycle.uses = {"MVARGLOB"};
  cycle.code.ret();
  cycle.cycle = 0;
  Write(cycle);
  ASSERT_TRUE(LoadUnit("CYCLE_UNIT.KPU")) << LastLoadError;
  ASSERT_NE(FindProgram("PROG"), nullptr) << "the units loaded before come back";
  EXPECT_EQ(At<uint16_t>(FindRunVar("LAST")), 0x1234);
  EXPECT_NE(At<int32_t>(FindRunVar("LOG")), 7) << "a variable of another type starts again";
  EXPECT_EQ(At<int32_t>(FindRunVar("STEPS")), 9) << "a new variable starts from its initial value";

  UnloadAll();
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  EXPECT_EQ(At<uint16_t>(FindRunVar("LAST")), 0xFFFF) << "a load that is no reload writes the initial values";
}

TEST_F(Loader, UnloadingAUnitUnloadsItsUsersFirstWithTheirClosingPass) {
  Write(Globals());
  HandUnit lib;
  lib.name = "LIB";
  lib.library = true;
  lib.uses = {"MVARGLOB"};
  lib.final = 0;
  LogDigit(lib.code, 1);
  HandUnit prog;
  prog.name = "PROG";
  prog.uses = {"LIB", "MVARGLOB"};
  prog.cycle = 0;
  LogDigit(prog.code, 2);
  prog.final = prog.code.pos();
  LogDigit(prog.code, 3);
  Write(lib);
  Write(prog);
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  EXPECT_EQ(UnloadUnit("LIB"), 1);
  EXPECT_EQ(UnloadUnit("LIB"), -1);
  EXPECT_EQ(ProgramTable().size(), 1u);
  EXPECT_EQ(FindRunFunc("TWICE"), nullptr);
  if (RunsCode) {
    EXPECT_EQ(At<int32_t>(FindRunVar("LOG")), 231);
  }
}

TEST_F(Loader, UnitRoutinesNeverReplaceBuiltInsButVariablesDoUntilUnloaded) {
  HandUnit p;
  p.name = "SHADOW";
  p.library = true;
  p.vars = {Var("BT_10", pt::Integer, 4, "9")};
  p.routines = {Routine("INTTOSTR", 0)};
  p.code.ret();
  Write(p);
  ASSERT_TRUE(LoadUnit("SHADOW.KPU"));
  EXPECT_EQ(FindRunVar("BT_10")->UnitName, "SHADOW");
  EXPECT_EQ(FindRunFunc("IntToStr")->UnitName, "");
  UnloadUnit("SHADOW");
  ASSERT_NE(FindRunVar("BT_10"), nullptr);
  EXPECT_EQ(FindRunVar("BT_10")->UnitName, "KPSYSTEM");
  EXPECT_EQ(FindRunVar("BT_10")->Address, reinterpret_cast<uint8_t*>(&SysVars.BT_10));
}

TEST_F(Loader, BuiltInVariablesAreFoundUnderTheirUpperCaseNames) {
  ASSERT_NE(FindRunVar("START_PROG"), nullptr);
  EXPECT_EQ(FindRunVar("START_PROG")->Address, &SysVars.START_PROG);
  EXPECT_EQ(FindRunVar("START_PROG KPSYSTEM"), FindRunVar("START_PROG"));
  EXPECT_EQ(FindRunVar("_PARAM1EXT"), nullptr) << "the run-time registers no parameter area";
  ASSERT_NE(FindRunFunc("GETSUNSET"), nullptr);
  EXPECT_EQ(FindRunFunc("@")->UnitName, "");
}

TEST_F(Loader, AFailedLinkLeavesTheRegistriesAsTheyWere) {
  HandUnit p;
  p.name = "BROKEN";
  p.library = true;
  p.vars = {Var("BT_10", pt::Integer, 4), Var("MINE", pt::Integer, 4)};
  p.routines = {Routine("MYFUNC", 0)};
  p.code.inc("NOSUCHVAR").call("NOSUCHFUNC").inc("MINE").ret();
  Write(p);
  EXPECT_FALSE(LoadUnit("BROKEN.KPU"));
  EXPECT_EQ(LastLoadError, "Function Not Found NOSUCHFUNC") << "every fix-up is tried, the last error wins";
  EXPECT_EQ(FindProgram("BROKEN"), nullptr);
  EXPECT_EQ(FindRunVar("MINE"), nullptr);
  EXPECT_EQ(FindRunFunc("MYFUNC"), nullptr);
  EXPECT_EQ(FindRunVar("BT_10")->UnitName, "KPSYSTEM");
}

TEST_F(Loader, ErrorTexts) {
  HandUnit ok;
  ok.name = "GOOD";
  ok.library = true;
  ok.code.ret();
  KpuUnit good = ok.Build();
  std::string image = EncodeKpu(good);

  HandUnit dbg = ok;
  dbg.name = "DBG";
  dbg.debugInfo = 1;
  HandUnit var = ok;
  var.name = "VARS";
  var.code.inc("NOSUCH");
  HandUnit fn = ok;
  fn.name = "FUNCS";
  fn.code.call("NOSUCH");
  HandUnit lib = ok;
  lib.name = "NOLIB";
  lib.routines = {External("BEEP", "nolib.dll", "Beep")};
  HandUnit entry = ok;
  entry.name = "ENTRY";
  entry.routines = {Routine("OUTSIDE", 99)};
  HandUnit uses = ok;
  uses.name = "USES";
  uses.uses = {"MISSING"};
  HandUnit a = ok, b = ok;
  a.name = "CYCLEA";
  a.uses = {"CYCLEB"};
  b.name = "CYCLEB";
  b.uses = {"CYCLEA"};
  HandUnit self = ok;
  self.name = "SELF";
  self.uses = {"self"};
  for (const HandUnit* s : {&dbg, &var, &fn, &lib, &entry, &uses, &a, &b, &self}) Write(*s);
  WriteBytes("BAD.KPU", "KPU01" + image.substr(5));
  WriteBytes("TRUNC.KPU", image.substr(0, image.size() - 3));

  struct { const char* file; std::string text; } cases[] = {
      {"NOPE.KPU", "File Not Found NOPE.KPU"},
      {"bad.kpu", "bad.kpu  KPU Version incompatible"},
      {"DBG.KPU", "Loading Denied with debug InfosDBG"},
      {"TRUNC.KPU", "KPU File Damaged TRUNC ("},
      {"VARS.KPU", "Variable Not Found NOSUCH"},
      {"FUNCS.KPU", "Function Not Found NOSUCH"},
      {"NOLIB.KPU", "nolib.dll Not Found ["},
      {"ENTRY.KPU", "KPU File Damaged ENTRY (entry of OUTSIDE outside the code)"},
      {"USES.KPU", "File Not Found MISSING.KPU"},
      {"CYCLEA.KPU", "Unit uses itself CYCLEA"},
      {"SELF.KPU", "Unit uses itself SELF"},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(LoadUnit(c.file)) << c.file;
    EXPECT_EQ(LastLoadError.substr(0, c.text.size()), c.text) << c.file;
    EXPECT_TRUE(ProgramTable().empty()) << c.file;
  }
}

TEST_F(Loader, ExternalRoutinesComeFromRegisteredNativeLibraries) {
  static int called = 0;
  auto native = reinterpret_cast<void*>(+[] { ++called; });
  RegisterNativeRoutine("KplcTest.DLL", "Touch", native);
  HandUnit p;
  p.name = "EXT";
  p.library = true;
  p.routines = {External("TOUCH", "C:\\Windows\\KPLCTEST.dll", "Touch"), External("GONE", "kplctest.dll", "Gone")};
  p.code.ret();
  Write(p);
  EXPECT_FALSE(LoadUnit("EXT.KPU"));
  EXPECT_EQ(LastLoadError, "Gone Not Found");
  p.routines.pop_back();
  p.cycle = 0;
  p.code = {};
  p.code.call("TOUCH").ret();
  Write(p);
  ASSERT_TRUE(LoadUnit("EXT.KPU")) << LastLoadError;
  uint32_t slot;
  std::memcpy(&slot, FindProgram("EXT")->DataBlock, 4);
  EXPECT_EQ(slot, Addr(native));
  if (RunsCode) {
    EXPECT_EQ(called, 1) << "a library's main block runs once at load";
  }
}

// Any other library is a shared object from the disk: the program folder's, else the system's, else the
// project's. A project file never stands in for a library of the program or of the system.
TEST_F(Loader, ExternalRoutinesComeFromSharedObjectsOnTheDisk) {
  namespace fs = std::filesystem;
  const std::string savedProgram = ProgramFolder;
  ProgramFolder = (folder_ / "program").string();
  fs::create_directories(ProgramFolder);
  auto unitUsing = [&](const std::string& library, const std::string& entry) {
    HandUnit u;
    u.name = "EXTDISK";
    u.library = true;
    u.routines = {External("TWICE", library, entry)};
    u.code.ret();
    Write(u);
  };
  // The file the routine's slot points into (the x86-64 build's 4-byte slots cannot hold its addresses:
  // there the loads are checked, not where they come from).
  auto loadedFrom = [](const char* unit, const fs::path& expected) {
    if (!RunsCode) return expected;
    uint32_t slot;
    std::memcpy(&slot, FindProgram(unit)->DataBlock, 4);
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(uintptr_t(slot)), &info) ? fs::path(info.dli_fname) : fs::path();
  };

  // In the project folder only: found there, "name.dll" being "name.so".
  fs::copy_file(KPLC_EXTLIB, folder_ / "twice.so");
  unitUsing("Twice.DLL", "Twice");
  ASSERT_TRUE(LoadUnit("EXTDISK.KPU")) << LastLoadError;
  EXPECT_TRUE(fs::equivalent(loadedFrom("EXTDISK", folder_ / "twice.so"), folder_ / "twice.so"));
  UnloadAll();

  // In the program folder too: the program's wins (the libraries stay loaded: another name for it here).
  fs::copy_file(KPLC_EXTLIB, fs::path(ProgramFolder) / "Both.so");
  fs::copy_file(KPLC_EXTLIB, folder_ / "Both.so");
  unitUsing("both.dll", "Twice");
  ASSERT_TRUE(LoadUnit("EXTDISK.KPU")) << LastLoadError;
  const fs::path both = fs::path(ProgramFolder) / "Both.so";
  EXPECT_TRUE(fs::equivalent(loadedFrom("EXTDISK", both), both));
  UnloadAll();

  // A system library by its own name: the project's file of that name is not taken.
  std::ofstream(folder_ / "libm.so.6") << "not a library";
  unitUsing("libm.so.6", "cos");
  ASSERT_TRUE(LoadUnit("EXTDISK.KPU")) << LastLoadError;
  if (RunsCode) {
    EXPECT_NE(loadedFrom("EXTDISK", {}), fs::path()) << "served by the system's libm";
    EXPECT_FALSE(fs::equivalent(loadedFrom("EXTDISK", {}), folder_ / "libm.so.6"));
  }
  UnloadAll();

  // What is not there: the library, the routine.
  unitUsing("Absent.dll", "Twice");
  EXPECT_FALSE(LoadUnit("EXTDISK.KPU"));
  EXPECT_EQ(LastLoadError.substr(0, 25), "Absent.dll Not Found [Abs") << LastLoadError;
  EXPECT_EQ(LastLoadError.back(), ']');
  unitUsing("Twice.dll", "Thrice");
  EXPECT_FALSE(LoadUnit("EXTDISK.KPU"));
  EXPECT_EQ(LastLoadError, "Thrice Not Found");
  ProgramFolder = savedProgram;
}

// A stand-in library (the simulated card) serves until a library of its name is installed: in the
// program folder it takes the stand-in's place at the first use, in the project folder it does not.
// The run-time's log says which one serves.
TEST_F(Loader, AStandInServesUnlessALibraryOfItsNameIsInstalled) {
  namespace fs = std::filesystem;
  const std::string savedProgram = ProgramFolder;
  ProgramFolder = (folder_ / "program").string();
  fs::create_directories(ProgramFolder);
  auto standIn = reinterpret_cast<void*>(+[] {});
  struct Case {
    const char* library;
    fs::path installed;  // where a real library of that name lies, empty for none
    bool standInServes;
  } cases[] = {
      {"CardA.dll", {}, true},
      {"CardB.dll", fs::path(ProgramFolder) / "CardB.so", false},
      {"CardC.dll", folder_ / "CardC.so", true},
  };
  for (const Case& c : cases) {
    RegisterNativeRoutine(c.library, "Twice", standIn);
    RegisterStandInLibrary(c.library, "the simulated card");
    if (!c.installed.empty()) fs::copy_file(KPLC_EXTLIB, c.installed);
    HandUnit u;
    u.name = "CARDUSER";
    u.library = true;
    u.routines = {External("TWICE", c.library, "Twice")};
    u.code.ret();
    Write(u);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadUnit("CARDUSER.KPU")) << c.library << ": " << LastLoadError;
    const std::string said = testing::internal::GetCapturedStderr();
    uint32_t slot;
    std::memcpy(&slot, FindProgram("CARDUSER")->DataBlock, 4);
    if (RunsCode) {
      EXPECT_EQ(slot == Addr(standIn), c.standInServes) << c.library;
    }
    EXPECT_NE(said.find(c.standInServes ? std::string(c.library) + ": the simulated card (none installed)"
                                        : std::string(c.library) + ": " + c.installed.string()),
              std::string::npos)
        << said;
    UnloadAll();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadUnit("CARDUSER.KPU")) << c.library << ": " << LastLoadError;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "chosen once";
    UnloadAll();
  }
  ProgramFolder = savedProgram;
}

TEST_F(Loader, UnitsComeFromTheModulesFolderWhenTheProjectHasNone) {
  HandUnit m;
  m.name = "SYSPLC";
  m.library = true;
  m.vars = {Var("FROMMODULES", pt::Integer, 4, "3")};
  m.code.ret();
  Write(m, ModulesFolder);
  ASSERT_TRUE(LoadUnit("SysPlc.kpu")) << LastLoadError;
  EXPECT_EQ(At<int32_t>(FindRunVar("FROMMODULES")), 3);
}

TEST_F(Loader, ANameReachesOnlyTheSearchFolders) {
  HandUnit m;
  m.name = "AWAY";
  m.library = true;
  m.code.ret();
  Write(m, (folder_ / "elsewhere").string());
  EXPECT_FALSE(LoadUnit("elsewhere/AWAY.KPU"));
  EXPECT_EQ(LastLoadError, "File Not Found elsewhere/AWAY.KPU");
  Write(m);
  EXPECT_TRUE(LoadUnit("C:\\Prj\\Away.kpu")) << "a path names the file of that name in the project";
}

// With every descriptor in use the file cannot be opened: the load says why, and goes once one is free.
TEST_F(Loader, ALoadWithoutAFreeDescriptorSaysSo) {
  HandUnit m;
  m.name = "OPENLESS";
  m.library = true;
  m.code.ret();
  Write(m);
  bool loaded;
  std::string error;
  {
    NoFreeDescriptor none;
    ASSERT_TRUE(none.Active());
    loaded = LoadUnit("OpenLess.kpu");
    error = LastLoadError;
  }
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, "Too Many Open Files OpenLess.kpu");
  EXPECT_TRUE(LoadUnit("OpenLess.kpu")) << LastLoadError;
}

#if defined(__i386__)

TEST_F(Loader, AnInitEntryThatFaultsLeavesNothingLoaded) {
  HandUnit p;
  p.name = "INITFAULT";
  p.vars = {Var("KEPT", pt::Integer, 4)};
  p.code.b({0xA1}).dword(0).ret();  // MOV EAX,[0]
  p.init = 0;
  Write(p);
  EXPECT_FALSE(LoadUnit("INITFAULT.KPU"));
  EXPECT_EQ(LastLoadError.rfind("INITFAULT: Access violation", 0), 0u) << LastLoadError;
  EXPECT_EQ(FindProgram("INITFAULT"), nullptr);
  EXPECT_EQ(FindRunVar("KEPT"), nullptr);
}

#endif

}  // namespace

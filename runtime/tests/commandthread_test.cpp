// The command thread's turns against the real loader and scan engine: each request of the link served
// with the effects and answers the environment waits for, in the order of precedence.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "pascal/kpu/usedglobals.h"
#include "runtime/commandthread.h"
#include "runtime/statusview.h"
#include "runtime/tests/runtimekit.h"

namespace {

using CyclorCommands = RuntimeTest;

TEST_F(CyclorCommands, ALoadRequestLoadsTheUnitStartsTheEngineAndIsEmptiedLast) {
  Write(Globals());
  Write(Program("PROG"));
  StopScanTimer();
  // The unit is on the disk as PROG.KPU, so the request has to find it whatever the letter case,
  // even on a file system that tells cases apart.
  SetLinkText(LCHARGEKPU, "Prog");
  CommandTurn();
  EXPECT_EQ(LinkText(LCHARGEKPU), "");
  ASSERT_NE(FindProgram("PROG"), nullptr);
  EXPECT_NE(FindProgram("MVARGLOB"), nullptr) << "with the units it uses";
  EXPECT_TRUE(EngineRunFlag()) << "a load always starts the engine";
  EXPECT_EQ(LinkByte(LREFRESH), 1);
  EXPECT_EQ(LinkText(LCYCLOR), "Charg\xE9") << "the heartbeat";
  EXPECT_EQ(LinkText(LERRORLOAD), "");

  // Lower case again: the exception for MVARGLOB must not depend on how the request is spelled.
  // PROG still being in the table is the proof that no load took place.
  SetLinkText(LCHARGEKPU, "mvarglob");
  Write(Globals());  // a new stamp: a real load would unload PROG
  CommandTurn();
  EXPECT_EQ(LinkText(LCHARGEKPU), "") << "a request for MVARGLOB is only emptied";
  EXPECT_NE(FindProgram("PROG"), nullptr);
}

TEST_F(CyclorCommands, ALoadErrorIsPublishedBeforeTheRequestIsEmptied) {
  Write(Globals());
  Write(Broken());
  SetLinkText(LCHARGEKPU, "Broken");
  CommandTurn();
  EXPECT_EQ(LinkText(LCHARGEKPU), "");
  EXPECT_EQ(LinkText(LERRORLOAD), "Variable Not Found NOPE");
  EXPECT_EQ(FindProgram("BROKEN"), nullptr);

  // The second failure replaces the first text in LERRORLOAD. The name keeps the case of the
  // request and gets the extension .Kpu, so "Missing" is reported as Missing.Kpu.
  SetLinkText(LCHARGEKPU, "Missing");
  CommandTurn();
  EXPECT_EQ(LinkText(LERRORLOAD), "File Not Found Missing.Kpu");
}

TEST_F(CyclorCommands, ANameWithAFolderPartReachesNothingOutsideTheProject) {
  Write(Globals());
  Write(Program("OUTSIDE"));  // in the parent of the project and Modules folders below
  ProjectFolder = (folder_ / "project").string();
  ModulesFolder = (folder_ / "modules").string();
  std::filesystem::create_directories(ProjectFolder);
  // Three ways out of the project folder: a parent folder with a slash, the same with a backslash,
  // and a full path. The file exists in each case but the backslash one, where the system itself
  // sees no folder part.
  for (const std::string& request : {std::string("../OUTSIDE"), std::string("..\\OUTSIDE"), (folder_ / "OUTSIDE").string()}) {
    SetLinkText(LCHARGEKPU, request);
    CommandTurn();
    EXPECT_EQ(FindProgram("OUTSIDE"), nullptr) << request;
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves open how the refused name is spelled after it.
    EXPECT_EQ(LinkText(LERRORLOAD).rfind("File Not Found ", 0), 0u) << request;
  }

  // A file really stands one level above the project folder under this name, so the error comes
  // from the folder part and not from an absent file.
  std::filesystem::copy_file(folder_ / "OUTSIDE.KPU", folder_ / "Away.plc");
  SetLinkText(LNOMKPU, "../Away.plc");
  SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
  CommandTurn();
  EXPECT_EQ(LinkText(LERRORLOAD), "File Not Found ../Away.plc");
}

// A NUL or another control byte in a unit name would load a file without the unit extension.
TEST_F(CyclorCommands, AUnitNameWithAControlByteIsRefused) {
  Write(Globals());
  Write(Program("PROG"));
  std::filesystem::copy_file(folder_ / "PROG.KPU", folder_ / "PROG");
  std::filesystem::copy_file(folder_ / "PROG.KPU", folder_ / "PROG\x01.Kpu");
  // The explicit length of 5 keeps the NUL in the string. Without it the literal would end at the
  // NUL and the request would be a plain, valid PROG.
  for (const std::string& request : {std::string("PROG\0", 5), std::string("PROG\x01")}) {
    SetLinkText(LCHARGEKPU, request);
    CommandTurn();
    EXPECT_EQ(FindProgram("PROG"), nullptr);
    EXPECT_EQ(FindProgram(request), nullptr);
    // The control byte is shown as a question mark, so both requests give the same text: P, R, O,
    // G, then NUL or 0x01, becomes "PROG?" plus ".Kpu".
    EXPECT_EQ(LinkText(LERRORLOAD), "File Not Found PROG?.Kpu");
  }
}

// An invalid list name is refused before anything is unloaded.
TEST_F(CyclorCommands, AnInvalidListNameUnloadsNothing) {
  Write(Globals());
  Write(Program("PROG"));
  // PROG is loaded directly, without the link, so that the table holds something to lose: a list
  // that is accepted unloads every unit before it loads its own.
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  SetLinkText(LNOMKPU, "../Other.plc");
  SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
  CommandTurn();
  EXPECT_EQ(LinkText(LERRORLOAD), "File Not Found ../Other.plc");
  EXPECT_NE(FindProgram("PROG"), nullptr);
}

// A list that does not exist or cannot be read (a folder opens, and fails at its first read) is said,
// and nothing is unloaded.
TEST_F(CyclorCommands, AListThatCannotBeReadUnloadsNothing) {
  Write(Globals());
  Write(Program("PROG"));
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  std::filesystem::create_directory(folder_ / "Folder.plc");
  for (const auto& [list, error] : {std::pair{"Missing.plc", "File Not Found Missing.plc"},
                                    std::pair{"Folder.plc", "File Not Readable Folder.plc"}}) {
    SetLinkText(LNOMKPU, list);
    SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
    CommandTurn();
    EXPECT_EQ(LinkText(LERRORLOAD), error);
    EXPECT_NE(FindProgram("PROG"), nullptr) << list;
  }
}

TEST_F(CyclorCommands, UnloadAndListRequests) {
  Write(Globals());
  Write(Program("PROG"));
  // LKPUNUMBER asks for a unit by its place, counted from 0, and goes back to -1 once LKPULOADED
  // holds the answer. Zero cannot mean idle, as it is itself a request.
  SetLinkInt(LKPUNUMBER, 0);
  CommandTurn();
  EXPECT_EQ(LinkText(LKPULOADED), "") << "no unit loaded";
  EXPECT_EQ(LinkInt(LKPUNUMBER), -1);

  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  // Loading PROG puts the unit it uses before it in the table. Place 2 is past the end and answers
  // with an empty text, by which a reader of the list knows where to stop.
  const char* expected[] = {"MVARGLOB", "PROG", ""};
  for (int i = 0; i < 3; ++i) {
    SetLinkInt(LKPUNUMBER, i);
    CommandTurn();
    EXPECT_EQ(LinkText(LKPULOADED), expected[i]);
    EXPECT_EQ(LinkInt(LKPUNUMBER), -1);
  }

  // Only the named unit goes. MVARGLOB stays loaded although PROG was the unit that brought it in.
  SetLinkText(LERASEKPU, "prog");
  CommandTurn();
  EXPECT_EQ(LinkText(LERASEKPU), "");
  EXPECT_EQ(FindProgram("PROG"), nullptr);
  EXPECT_NE(FindProgram("MVARGLOB"), nullptr);
  EXPECT_EQ(LinkByte(LREFRESH), 1) << "the set of units changed";
}

TEST_F(CyclorCommands, EngineAndProgramCommandsAnswerThroughTheirVariables) {
  Write(Globals());
  Write(Program("PROG"));
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  TProgRun* prog = FindProgram("PROG");
  // The name goes into LNOMKPU before the code goes into LKPUCOMMANDE, because the code is what
  // makes the request valid. Without a name, LNOMKPU keeps whatever the last command left there.
  auto command = [](int32_t code, const std::string& name = "") {
    if (!name.empty()) SetLinkText(LNOMKPU, name);
    SetLinkInt(LKPUCOMMANDE, code);
    CommandTurn();
  };

  command(CmdStopEngine);
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0);
  EXPECT_FALSE(EngineRunFlag());
  command(CmdIsEngineRunning);
  EXPECT_EQ(LinkText(LNOMKPU), "Stop");
  command(CmdStartEngine);
  EXPECT_TRUE(EngineRunFlag());
  command(CmdIsEngineRunning);
  EXPECT_EQ(LinkText(LNOMKPU), "Run");

  // The answer overwrites the name in LNOMKPU, so a program has to be named again for each command
  // about it.
  command(CmdIsProgramRunning, "Prog");
  EXPECT_EQ(LinkText(LNOMKPU), "Run");
  // State 1 means stopped, in spite of the command's name. 0x101 has the low byte 1, so PROG
  // stops; a value taken whole would store 257 or be cut by the size of the field.
  SetLinkInt(LAUX, 0x101);
  command(CmdSetProgramRunning, "PROG");
  EXPECT_EQ(prog->State, 1) << "the low byte of LAUX";
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0);
  command(CmdIsProgramRunning, "PROG");
  EXPECT_EQ(LinkText(LNOMKPU), "Stop");
  command(CmdIsProgramRunning, "UNKNOWN");
  EXPECT_EQ(LinkText(LNOMKPU), "UNKNOWN") << "an unknown program leaves LNOMKPU as it was";

  // 7 is neither of the two answers, so a 1 read afterwards was written by the command and not
  // left over.
  SetLinkInt(LAUX, 7);
  command(CmdIsProgramLoaded, "PROG");
  EXPECT_EQ(LinkInt(LAUX), 1);
  command(CmdIsProgramLoaded, "UNKNOWN");
  EXPECT_EQ(LinkInt(LAUX), 0);
  command(CmdGetCodeAddress, "PROG");
  // LAUX holds 32 bits, so only the low half of a 64-bit address travels through it. Both sides
  // are compared unsigned, since an address from 0x80000000 up reads as a negative number in a
  // signed 32-bit variable.
  EXPECT_EQ(uint32_t(LinkInt(LAUX)), uint32_t(reinterpret_cast<uintptr_t>(prog->CodeBlock)));
  command(CmdGetCodeAddress, "UNKNOWN");
  EXPECT_EQ(LinkInt(LAUX), 0);

  command(CmdFileSaved, "PROG.PAS");
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0) << "answered, so that the environment does not wait in vain";

  command(CmdUnloadAll);
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0);
  EXPECT_TRUE(ProgramTable().empty());
  EXPECT_EQ(LinkByte(LREFRESH), 1);
}

// A unit loaded again after its file changed between library and program is held as its new file
// says: a program is scanned and listed among the programs, a library is neither; code 12 answers it,
// for the unit named or, without a name, for every unit of the table in its order.
TEST_F(CyclorCommands, AUnitLoadedAgainIsHeldAsItsNewFileSays) {
  Write(Globals());
  HandUnit unit = Program("NONAME");
  auto heldAsLibrary = [](const std::string& name) {
    SetLinkText(LNOMKPU, name);
    SetLinkInt(LAUX, 7);
    SetLinkInt(LKPUCOMMANDE, CmdIsLibraryLoaded);
    CommandTurn();
    EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0) << "answered";
    // With a name, LAUX is the answer, 1 or 0. Without one, LNOMKPU gets one digit per unit and
    // LAUX the number of units: MVARGLOB as a library and NONAME as a program read "10 of 2".
    return name.empty() ? LinkText(LNOMKPU) + " of " + std::to_string(LinkInt(LAUX)) : std::to_string(LinkInt(LAUX));
  };
  // The three rounds cover both changes, library to program and program to library, on a unit that
  // is already in the table.
  for (bool library : {true, false, true}) {
    SCOPED_TRACE(library);
    unit.library = library;
    Write(unit);
    SetLinkText(LCHARGEKPU, "Noname");
    CommandTurn();
    ASSERT_NE(FindProgram("NONAME"), nullptr);
    EXPECT_EQ(heldAsLibrary("Noname"), library ? "1" : "0");
    // The digits of the unnamed answer are told apart by place alone, so the order of the table is
    // settled before they are read.
    ASSERT_EQ(UnitNameAt(0), "MVARGLOB");
    ASSERT_EQ(UnitNameAt(1), "NONAME");
    EXPECT_EQ(heldAsLibrary(""), library ? "11 of 2" : "10 of 2");
    const auto& active = ActiveList();
    // Counting, where a search would do to find the unit, also shows that a reload does not enter
    // a program twice.
    EXPECT_EQ(std::count(active.begin(), active.end(), FindProgram("NONAME")), library ? 0 : 1) << "scanned";
    const StatusView status = CurrentStatus();
    EXPECT_EQ(std::count(status.libraries.begin(), status.libraries.end(), "NONAME"), library ? 1 : 0);
    EXPECT_EQ(std::count_if(status.programs.begin(), status.programs.end(),
                            [](const ProgramRow& row) { return row.name == "NONAME"; }),
              library ? 0 : 1);
  }
  // 0 is the answer for a program and for an unknown name alike; it does not say that the unit is
  // loaded.
  EXPECT_EQ(heldAsLibrary("UNKNOWN"), "0");
  UnloadAll();
  EXPECT_EQ(heldAsLibrary(""), " of 0");
}

TEST_F(CyclorCommands, APendingSetProgramRunningHoldsBackPeriodRequests) {
  Write(Globals());
  Write(Program("PROG"));
  ASSERT_TRUE(LoadUnit("PROG.KPU"));
  SetLinkText(LNOMKPU, "GHOST");
  SetLinkInt(LAUX, 1);
  SetLinkInt(LKPUCOMMANDE, CmdSetProgramRunning);
  CommandTurn();
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdSetProgramRunning) << "an unknown program leaves code 6 pending";

  // The period request and the pending command take their program from the same LNOMKPU. Once it
  // reads PROG both could be served, yet the first turn only sets State to 1 and leaves Period at
  // 10; the second, with no command pending, sets Period to 50 and empties LFORCETICK.
  SetLinkInt(LFORCETICK, 50);
  SetLinkText(LNOMKPU, "PROG");
  CommandTurn();
  EXPECT_EQ(FindProgram("PROG")->State, 1) << "the pending code 6 now finds PROG";
  EXPECT_EQ(FindProgram("PROG")->Period, 10) << "no period change while a command was pending";
  EXPECT_EQ(LinkInt(LFORCETICK), 50);
  CommandTurn();
  EXPECT_EQ(FindProgram("PROG")->Period, 50);
  EXPECT_EQ(LinkInt(LFORCETICK), 0);
  EXPECT_EQ(LinkText(LNOMKPU), "PROG") << "LNOMKPU keeps the name";
}

TEST_F(CyclorCommands, OneRequestPerTurnInTheOrderOfPrecedence) {
  Write(Globals());
  Write(Program("PROG"));
  // All three requests are made before the first turn, so the order in which they are emptied is
  // the precedence: load, then list, then command code.
  SetLinkText(LCHARGEKPU, "PROG");
  SetLinkInt(LKPUNUMBER, 0);
  SetLinkInt(LKPUCOMMANDE, CmdIsEngineRunning);
  CommandTurn();
  EXPECT_EQ(LinkText(LCHARGEKPU), "");
  EXPECT_EQ(LinkInt(LKPUNUMBER), 0) << "one request per turn";
  CommandTurn();
  // The unit listed at place 0 comes from the load served one turn earlier.
  EXPECT_EQ(LinkText(LKPULOADED), "MVARGLOB");
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdIsEngineRunning);
  CommandTurn();
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0);
}

TEST_F(CyclorCommands, ProjectFolderAndProgramListCommands) {
  std::filesystem::path other = folder_ / "Other Project";
  std::filesystem::create_directories(other);
  SetLinkText(LNOMKPU, other.string());
  SetLinkInt(LKPUCOMMANDE, CmdSetProjectFolder);
  CommandTurn();
  // The two folder variables and the process's current folder move together, or, when the folder
  // cannot be entered, not at all.
  EXPECT_EQ(RuntimeProjectFolder, other.string());
  EXPECT_EQ(ProjectFolder, other.string());
  EXPECT_EQ(std::filesystem::current_path(), other);

  SetLinkText(LNOMKPU, (folder_ / "gone").string());
  SetLinkInt(LKPUCOMMANDE, CmdSetProjectFolder);
  CommandTurn();
  EXPECT_EQ(RuntimeProjectFolder, other.string()) << "a folder that cannot be entered changes nothing";
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0);

  Write(Globals(), other.string());
  Write(Program("ONE"), other.string());
  Write(Program("TWO"), other.string());
  Write(Program("OLD"), other.string());
  ASSERT_TRUE(LoadUnit("OLD.KPU"));
  {
    // The inner block closes the stream, so the whole list is on the disk before the command reads
    // it.
    std::ofstream list(other / "Line2.plc");
    // A blank line is skipped and the spaces around a name are dropped, so these three lines give
    // two programs, ONE and TWO, in that order.
    list << "ONE\r\n\r\n  TWO \r\n";
  }
  SetLinkText(LNOMKPU, "Line2.plc");
  SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
  CommandTurn();
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), 0);
  EXPECT_EQ(FindProgram("OLD"), nullptr) << "everything is unloaded first";
  ASSERT_EQ(ActiveList().size(), 2u);
  EXPECT_EQ(ActiveList()[0]->Name, "ONE");
  EXPECT_EQ(ActiveList()[1]->Name, "TWO");

  SetLinkText(LNOMKPU, "Missing.plc");
  SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
  CommandTurn();
  EXPECT_EQ(ActiveList().size(), 2u) << "a list that cannot be read changes nothing";
}

TEST_F(CyclorCommands, TheThreadServesRequestsEveryTenMillisecondsUntilStopped) {
  Write(Globals());
  Write(Program("PROG"));
  StartCommandThread();
  SetLinkText(LCHARGEKPU, "PROG");
  // Waits at most 500 times 2 ms, about one second, for the thread to empty the request.
  for (int i = 0; i < 500 && !LinkText(LCHARGEKPU).empty(); ++i) usleep(2000);
  EXPECT_EQ(LinkText(LCHARGEKPU), "");
  // The thread is stopped before the program table is read, so the test does not look at it while
  // a turn may be changing it.
  StopCommandThread();
  EXPECT_NE(FindProgram("PROG"), nullptr);
  // Every turn served would write the heartbeat here again. The 30 ms below are three periods of
  // the thread, so an LCYCLOR that stays empty shows that it has ended.
  SetLinkText(LCYCLOR, "");
  SetLinkInt(LKPUNUMBER, 0);
  usleep(30000);
  EXPECT_EQ(LinkText(LCYCLOR), "") << "no turn after the stop";
  EXPECT_EQ(LinkInt(LKPUNUMBER), 0);
}

// A program refused for the globals' layout stays in the run-time's load error and status window
// through later loads that succeed, until all units are unloaded by request or another list is loaded.
TEST_F(CyclorCommands, AProgramRefusedForTheGlobalsIsNamedUntilTheRunTimeIsToldOtherwise) {
  const KpuUnit former = Globals().Build();
  const KpuUnit tank = Program("TANK").Build();
  std::string error;
  ASSERT_TRUE(SaveKpuFile((folder_ / "TANK.KPU").string(), tank, error)) << error;
  // The record next to TANK.KPU describes the globals as TANK used them in their former layout.
  // COUNT is declared differently in the file written below, and the loader compares the two.
  ASSERT_TRUE(SaveKpuFile((folder_ / "TANK.KPG").string(), UsedGlobalsRecord(tank, former), error)) << error;
  HandUnit words = Globals();
  words.vars = {Var("COUNT", pt::Word, 2)};
  Write(words);
  Write(Program("OTHER"));
  std::ofstream(folder_ / "Tank.plc") << "TANK\r\nOTHER\r\n";
  std::ofstream(folder_ / "Other.plc") << "OTHER\r\n";
  const std::string refused = "TANK: Global Variables Changed COUNT";
  // Runs one turn, then expects the same text in the link and in the status window.
  const auto named = [&](const std::string& text) {
    CommandTurn();
    EXPECT_EQ(LinkText(LERRORLOAD), text);
    EXPECT_EQ(CurrentStatus().loadError, text);
  };

  SetLinkText(LCHARGEKPU, "Tank");
  named(refused);
  EXPECT_EQ(FindProgram("TANK"), nullptr);
  SetLinkText(LCHARGEKPU, "Other");
  named(refused);
  ASSERT_NE(FindProgram("OTHER"), nullptr);
  SetLinkInt(LKPUCOMMANDE, CmdUnloadAll);
  CommandTurn();  // the error of the turn before is published first
  named("");

  // The refusal of TANK does not end the list: OTHER, named after it, is still loaded. Unlike the
  // unload above, a list load publishes its outcome in its own turn, so one turn is enough to show
  // or clear the text.
  SetLinkText(LNOMKPU, "Tank.plc");
  SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
  named(refused);
  EXPECT_NE(FindProgram("OTHER"), nullptr);
  SetLinkText(LNOMKPU, "Other.plc");
  SetLinkInt(LKPUCOMMANDE, CmdLoadProgramList);
  named("");
}

}  // namespace

#if defined(__i386__)

namespace {

TEST_F(CyclorCommands, AProgramStoppedByAFaultIsTheRunTimesErrorText) {
  Write(Globals());
  HandUnit p;
  p.name = "DIVIDE";
  p.cycle = 0;
  p.code.b({0x31, 0xC9, 0xF7, 0xF1}).ret();  // XOR ECX,ECX; DIV ECX
  Write(p);
  ASSERT_TRUE(LoadUnit("DIVIDE.KPU"));
  // The ticks are given by hand, with times 1 to 20, so the program comes due without the scan
  // timer. The division by zero happens within one of them.
  for (uint32_t t = 1; t <= 20; ++t) ScanTickAt(t);
  EXPECT_EQ(FindProgram("DIVIDE")->State, 1) << "stopped";
  // The scan only stops the program; its error text reaches the link with the next command turn.
  CommandTurn();
  EXPECT_EQ(LinkText(LERRORLOAD).rfind("DIVIDE: ", 0), 0u) << LinkText(LERRORLOAD);
}

}  // namespace

#endif

// The scan of the Modules library and the project into the three lists and the completion words.
#include <algorithm>

#include "pascal/kpu/kpufile.h"
#include "pascal/sysunit/builtin_table.h"
#include "pascal/unittools/scanlists.h"
#include "pascal/unittools/scantables.h"
#include "pascal/unittools/tests/scan_fixture.h"
#include "unit32/project/projecttext.h"

namespace {

// Covers the forms the lists have to print: a numeric and a string constant, records with array
// and record members, types that are no records, variables with and without an initial value, and
// a VAR parameter. Hidden and Internal exist in the implementation part alone and must not show up
// in a list.
const char* const LibA = R"(Unit LibA;
Interface
Const
  Limit = 10;
  Greeting = 'Hello';
Type
  TPoint = Record
    X : Integer;
    Tags : Array[1..3] Of Byte;
    Caption : String;
  End;
  TSpan = Record
    Start : TPoint;
    Width : Word;
  End;
  TTag = Record
    Id : Integer;
  End;
  TLevel = Word;
  TRow = Array[0..4] Of Real;
Var
  Counter : Integer = 5;
  Table : Array[0..9] Of Word;
  Origin : TPoint;
Function Scale(A : Integer; Var B : Real) : Boolean;
Procedure PumpStart;
Implementation
Var Hidden : Integer;
Procedure Internal;
Begin
  Hidden := 1;
End;
Function Scale(A : Integer; Var B : Real) : Boolean;
Begin
  Result := A > 0;
End;
Procedure PumpStart;
Begin
  Counter := 0;
End;
)";

// SetUp marks this unit as graphic after compiling it. Its routine must then appear in
// ScanProcs.txt but not among the completion words.
const char* const Graph = R"(Unit Graph;
Interface
Procedure DrawFrame(Colour : TColor);
Implementation
Procedure DrawFrame(Colour : TColor);
Begin
End;
)";

// Becomes a function module through the FMod.MF file that SetUp puts beside it; its routine must
// reach neither the lists nor the completion words.
const char* const FMod = R"(Unit FMod;
Interface
Procedure FModRun;
Implementation
Procedure FModRun;
Begin
End;
)";

// The one unit of the project folder. It is scanned after the library, so its block closes each of
// the three lists.
const char* const ZUnit = R"(Unit ZUnit;
Interface
Type TGain = Single;
Var Level : Real;
Function ZedCount : Integer;
Implementation
Function ZedCount : Integer;
Begin
  Result := 3;
End;
)";

// The text expected after the System block: a heading per unit, then its routines, each indented
// by one blank. FMod and Foreign have no heading here.
const char* const LibraryProcs =
    "GRAPH.Kpu\r\n"
    " Procedure DRAWFRAME ( COLOUR:TColor);\r\n"
    "LIBA.Kpu\r\n"
    " Function SCALE ( A:Integer; Var B:Real) : Boolean;\r\n"
    " Procedure PUMPSTART;\r\n"
    "ZUNIT.Kpu\r\n"
    " Function ZEDCOUNT : Integer;\r\n";

// Within a unit the lines are sorted, not kept in declaration order: Limit is declared first but
// stands third, and the quoted Greeting leads because the quote character sorts before letters. A
// string constant is listed without its value, a numeric one with it.
const char* const LibraryVars =
    "LIBA.Kpu\r\n"
    " 'Greeting' : ConstStr;\r\n"
    " COUNTER : Integer=5;\r\n"
    " LIMIT : ConstInt=10;\r\n"
    " ORIGIN : Other Type;\r\n"
    " TABLE : Array[0..9] Of Word;\r\n"
    "ZUNIT.Kpu\r\n"
    " LEVEL : Real;\r\n";

// Types keep their declaration order, unlike the variables. Record members are indented by two
// blanks, and a member whose type is itself a record, such as START, is written without a closing
// semicolon; the comparison is exact, so such details matter.
const char* const LibraryTypes =
    "LIBA.Kpu\r\n"
    " TPOINT = Record\r\n"
    "  X : Integer;\r\n"
    "  TAGS : Array [1..3] Of Byte;\r\n"
    "  CAPTION : String;\r\n"
    " TSPAN = Record\r\n"
    "  START : TPOINT\r\n"
    "  WIDTH : Word;\r\n"
    " TTAG = Record\r\n"
    "  ID : Integer;\r\n"
    " TLEVEL : Word;\r\n"
    " TROW : Array [0..4] Of Real;\r\n"
    "ZUNIT.Kpu\r\n"
    " TGAIN : Single;\r\n";

// A closing line end adds no empty last entry: for "a\r\nb\r\n" the position goes 0, 3, 6 and the
// loop stops at the size, giving two lines. Text without a closing line end still yields its last
// line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool SortedWithoutCase(const std::vector<std::string>& lines) {
  return std::is_sorted(lines.begin(), lines.end(),
                        [](const std::string& a, const std::string& b) { return AnsiUpperCase(a) < AnsiUpperCase(b); });
}

class ScanLists : public ScanFixture {
 protected:
  void SetUp() override {
    // The base creates the folders and sets the globals that modules() and project() read, so it
    // has to run before the first Compile.
    ScanFixture::SetUp();
    Compile(modules(), "LibA", LibA);
    Compile(modules(), "Graph", Graph);
    std::string graph = Read(modules() / "Graph.KPU");
    // Only this one byte of the compiled file changes, so the unit stays readable and its routine
    // can still be listed.
    graph[14] = 1;  // the graphic-unit flag
    Write(modules() / "Graph.KPU", graph);
    Compile(modules(), "FMod", FMod);
    Write(modules() / "FMod.MF", "function module\r\n");
    Write(modules() / "Foreign.KPU", "MZ\x90\x00 no unit file here");
    Compile(project(), "ZUnit", ZUnit);
  }

  // The System block and the rest of ScanProcs.txt.
  void SplitProcs(std::vector<std::string>& system, std::string& rest) {
    std::string procs = Read(project() / "ScanProcs.txt");
    // GRAPH is the first library unit with something to list, so its heading marks the end of the
    // System block. If it is missing, the assertion returns with both outputs unfilled, which is
    // why the caller checks system before indexing it.
    size_t end = procs.find("GRAPH.Kpu\r\n");
    ASSERT_NE(end, std::string::npos) << procs;
    system = SplitLines(procs.substr(0, end));
    rest = procs.substr(end);
  }
};

TEST_F(ScanLists, ListsHoldTheSystemBlockThenEveryUnitInScanOrder) {
  RefreshModuleLibrary(host);
  EXPECT_TRUE(host.questions.empty());
  // The refresh has to end the wait cursor as often as it began it.
  EXPECT_EQ(host.waitDepth, 0);
  // FOREIGN, GRAPH and LIBA of the library, then ZUNIT of the project; the function module is not read.
  ASSERT_EQ(host.stepTexts.size(), 4u);
  // The step text is cut to 30 characters. "Scanning " takes 9 and the temporary root 21, so the
  // compared text ends just before /prog; the number of steps is what the assertion above covers.
  EXPECT_EQ(host.stepTexts[0], ("Scanning " + ModulesFolder + "/FOREIGN.KPU").substr(0, 30));

  std::vector<std::string> system;
  std::string rest;
  SplitProcs(system, rest);
  EXPECT_EQ(rest, LibraryProcs);
  EXPECT_EQ(Read(project() / "ScanVar.txt"), LibraryVars);
  EXPECT_EQ(Read(project() / "ScanType.txt"), LibraryTypes);

  ASSERT_FALSE(system.empty());
  EXPECT_EQ(system[0], "System.Kpu");
  // The heading is no routine line, so it is taken out before the order and the number of lines
  // are checked.
  system.erase(system.begin());
  EXPECT_TRUE(SortedWithoutCase(system));
  size_t builtins = 0;
  RegisterSystemRoutines(BuiltinProgram::Kalbench, [&](const BuiltinEntry& e) {
    // Searching backwards from position 0 can match only at the start, so COMPUTE2 adds 0 and
    // READPORT adds 1. The total comes from the built-in table itself, independent of the scan
    // tables.
    builtins += std::string(e.name).rfind("COMPUTE", 0) != 0;
  });
  EXPECT_EQ(system.size(), builtins);
  // The spacing is part of the format: after a semicolon a value parameter is preceded by two
  // blanks, while a VAR parameter has one blank and then the word Var.
  for (const char* line : {" Procedure WRITEPORT ( Adresse:Integer;  Value:Integer);",
                           " Function READPORT ( Adresse:Integer) : Integer;"})
    EXPECT_NE(std::find(system.begin(), system.end(), line), system.end()) << line;
  for (const std::string& line : system) EXPECT_EQ(line.find("COMPUTE"), std::string::npos) << line;
}

TEST_F(ScanLists, CompletionWordsLeaveOutGraphicUnitsAndEndSorted) {
  RefreshModuleLibrary(host);
  const std::vector<std::string>& words = CompletionWords.Names();
  EXPECT_TRUE(SortedWithoutCase(words));
  // Compares with case: the fixed words keep their mixed spelling, while routine names are entered
  // in upper case.
  auto has = [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); };
  // Four fixed words, then one routine of the system unit, two of the library and one of the
  // project.
  for (const char* word : {"Begin", "Array [", "Start_Prog", "Entry", "READPORT", "SCALE", "PUMPSTART", "ZEDCOUNT"})
    EXPECT_TRUE(has(word)) << word;
  // Each is left out for another reason: DRAWFRAME belongs to a graphic unit, FMODRUN to a
  // function module, INTERNAL is not exported, and COMPUTE2 has the excluded prefix.
  for (const char* word : {"DRAWFRAME", "FMODRUN", "INTERNAL", "COMPUTE2"}) EXPECT_FALSE(has(word)) << word;
  // Found in the Modules folder, since the project has no unit of that name. The next check gives
  // a full path in lower case although the file is Graph.KPU, so the lookup must ignore case.
  EXPECT_TRUE(IsGraphicUnit("GRAPH"));
  EXPECT_TRUE(IsGraphicUnit((modules() / "graph").string()));
  EXPECT_FALSE(IsGraphicUnit("ZUNIT"));
  // This file exists but is no unit file, whereas NOWHERE does not exist at all; both must give
  // false.
  EXPECT_FALSE(IsGraphicUnit("FOREIGN"));
  EXPECT_FALSE(IsGraphicUnit("NOWHERE"));

  // A second refresh starts the words and tables afresh.
  size_t count = words.size(), routines = ScannedRoutines.size();
  RefreshModuleLibrary(host);
  // The numbers were taken before the second refresh; words or entries that were appended instead
  // of replaced would raise them.
  EXPECT_EQ(CompletionWords.Count(), int(count));
  EXPECT_EQ(ScannedRoutines.size(), routines);
}

// Every truncation of a real unit file is skipped; the other units are still read and listed.
TEST_F(ScanLists, EveryTruncationOfAUnitIsSkipped) {
  std::string whole = Read(modules() / "LibA.KPU");
  // Generic, because the three tables hold different entry types that share a unit field. The unit
  // name is in upper case here, as in the path given to ScanKpuFile below.
  auto fromLibA = [](const auto& table) {
    return std::any_of(table.begin(), table.end(), [](const auto& e) { return e.unit == "LIBA"; });
  };
  // Runs from the empty file to one byte less than the whole, so the complete unit is never among
  // the cases.
  for (size_t size = 0; size < whole.size(); ++size) {
    Write(modules() / "LibA.KPU", whole.substr(0, size));
    // Without this, entries of the previous round would remain and the fixed sizes below would not
    // hold.
    ClearScanTables();
    ScanKpuFile(ModulesFolder + "/LIBA", host);
    ScanKpuFile(ProjectFolder + "/ZUNIT", host);
    ASSERT_FALSE(fromLibA(ScannedRoutines) || fromLibA(ScannedVariables) || fromLibA(ScannedTypes)) << size;
    // The routine table also holds the built-in routines, so the last entry is checked instead of
    // the size. The other two tables start empty and receive one entry each from ZUNIT.
    ASSERT_EQ(ScannedRoutines.back().name, "ZEDCOUNT") << size;
    ASSERT_EQ(ScannedVariables.size(), 1u) << size;
    ASSERT_EQ(ScannedTypes.size(), 1u) << size;
  }
  // LibA.KPU is still one byte short from the last round, so the full refresh meets a damaged unit
  // among readable ones.
  RefreshModuleLibrary(host);
  std::string procs = Read(project() / "ScanProcs.txt");
  EXPECT_EQ(procs.find("LIBA.Kpu"), std::string::npos);
  EXPECT_NE(procs.find("GRAPH.Kpu"), std::string::npos);
  EXPECT_EQ(Read(project() / "ScanVar.txt"), "ZUNIT.Kpu\r\n LEVEL : Real;\r\n");
}

// A unit written by hand: array members whose elements are arrays, and a type without a name, which
// ends what is taken from the file.
TEST_F(ScanLists, TypeWithoutNameEndsTheUnit) {
  KpuUnit unit;
  // Both members are arrays of arrays. ROWS names its element type TROW and is listed with it;
  // COLS has no such name and must come out as **UnKnown**.
  unit.types.push_back({"TGRID", 20, {{"ROWS", pt::Array, "TROW", 10, pt::Array, 0, 1},
                                      {"COLS", pt::Array, "", 10, pt::Array, 1, 2}}});
  unit.types.push_back({"", 4, {{"", pt::Integer, "", 4, pt::Unknown, 0, 0}}});
  // A well-formed type behind the nameless one. Like SEEN and RUN below, it must be missing from
  // the lists, while TGRID in front of it is kept.
  unit.types.push_back({"TLATE", 4, {{"TLATE", pt::Integer, "", 4, pt::Unknown, 0, 0}}});
  unit.vars.push_back({"SEEN", 0, 4, pt::Integer, pt::Unknown, 0, 0, 0, true, "", "", ""});
  unit.routines.push_back({"RUN", 0, false, 0, pt::Procedure, pt::Unknown, true, false, false, "", "", {}});
  unit.code = {0xC3};
  // Computed from the unit, so it comes after the types and variables have been filled in.
  unit.dataSize = DataSize(unit);
  std::string error;
  ASSERT_TRUE(SaveKpuFile((project() / "HAND.KPU").string(), unit, error)) << error;
  // Leaves HAND as the project's one unit, so the expected text is the library's part of
  // LibraryTypes followed by the HAND block.
  fs::remove(project() / "ZUnit.KPU");

  RefreshModuleLibrary(host);
  EXPECT_EQ(Read(project() / "ScanType.txt"), std::string(LibraryTypes).substr(0, std::string(LibraryTypes).find("ZUNIT")) +
                                                   "HAND.Kpu\r\n"
                                                   " TGRID = Record\r\n"
                                                   "  ROWS : Array [0..1] Of TROW;\r\n"
                                                   "  COLS : Array [1..2] Of **UnKnown** ;\r\n");
  EXPECT_EQ(Read(project() / "ScanVar.txt").find("HAND"), std::string::npos);
  EXPECT_EQ(Read(project() / "ScanProcs.txt").find("HAND"), std::string::npos);
}

TEST_F(ScanLists, WithoutProjectFolderNoListIsWrittenAndModulesIsCreated) {
  fs::remove_all(modules());
  fs::remove_all(project());
  RefreshModuleLibrary(host);
  EXPECT_TRUE(fs::is_directory(modules()));
  EXPECT_FALSE(fs::exists(project()));
  // Modules is created again but stays empty: the lists are not diverted there when the project
  // folder is missing.
  EXPECT_EQ(Files(modules()), std::vector<std::string>());
  // More than the 20 fixed words: the built-in routines are registered even though no unit could
  // be scanned.
  EXPECT_TRUE(CompletionWords.Names().size() > 20);
  EXPECT_TRUE(SortedWithoutCase(CompletionWords.Names()));
}

// ScanProcs.txt and ScanVar.txt go where they are asked, ScanType.txt always into the project.
TEST_F(ScanLists, ListsOfAnotherFolder) {
  RefreshModuleLibrary(host);
  fs::create_directories(root / "other");
  ScanKpuFiles((root / "other").string());
  EXPECT_EQ(Files(root / "other"), (std::vector<std::string>{"ScanProcs.txt", "ScanVar.txt"}));
  EXPECT_EQ(Read(root / "other" / "ScanVar.txt"), LibraryVars);
}

// Works on the tables alone, so it needs no folders and does without the fixture.
TEST(RoutineDeclaration, TextsOfTheTable) {
  ClearScanTables();
  // The built-in routines fill the table up to here, so the entries added below are addressed
  // relative to this index.
  size_t first = ScannedRoutines.size();
  RegisterScannedRoutine("F", pt::Function, pt::Boolean, {{true, pt::Integer, "A"}, {false, pt::Real, "B"}}, false);
  // Blanks and tabs go from inside the name too, giving NOBLANK; with no parameters the
  // declaration has no parentheses.
  RegisterScannedRoutine(" no\tblank ", pt::Procedure, pt::Unknown, {}, false);
  // Bit 7 is set on top of the type code and must not change the printed name, Real.
  RegisterScannedRoutine("G", pt::Function, pt::Real | 0x80, {}, false);
  // The three refused cases: a name that is empty once blanks are removed, the COMPUTE prefix in
  // mixed case, and kind 13. Completion is requested for each, and still nothing is added.
  EXPECT_EQ(RegisterScannedRoutine(" \t", pt::Procedure, pt::Unknown, {}, true), nullptr);
  EXPECT_EQ(RegisterScannedRoutine("Compute4", pt::Procedure, pt::Unknown, {}, true), nullptr);
  EXPECT_EQ(RegisterScannedRoutine("X", 13, pt::Unknown, {}, true), nullptr);
  ASSERT_EQ(ScannedRoutines.size(), first + 3);
  EXPECT_EQ(RoutineDeclaration(first), "Function F ( A:Integer; Var B:Real) : Boolean;");
  EXPECT_EQ(RoutineDeclaration(first + 1), "Procedure NOBLANK;");
  EXPECT_EQ(RoutineDeclaration(first + 2), "Function G : Real;");
  // Three entries were added, so first + 3 equals the table size, the first index out of range.
  EXPECT_EQ(RoutineDeclaration(first + 3), "");
  EXPECT_EQ(ScannedRoutines[first].unit, "System");
  EXPECT_EQ(TypeCodeName(17), "Boolean");
  EXPECT_EQ(TypeCodeName(8), "");
  EXPECT_EQ(TypeCodeName(27), "");
}

}  // namespace

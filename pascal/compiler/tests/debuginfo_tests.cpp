// What a compilation leaves beside the unit file: line marks and variable descriptions for a debugger,
// the cross-reference file, and the debug files of Stavio's compiler.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "pascal/compiler/tests/compile_fixture.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* DebugSource = R"(PROGRAM Dbg;
VAR g : Integer;
PROCEDURE P(a : Integer; VAR b : Byte);
VAR x, y : Integer;
  z : String;
BEGIN
  x := a;
  b := 2;
END;
BEGIN
  g := 1;
  P(g, g);
END.
)";

}  // namespace

TEST_F(CompileTest, DebugInformationWhenAsked) {
  compiler_.collectDebugInfo = true;
  compiler_.lineOffset = 1;
  ASSERT_FALSE(compiler_.CompileFile(Write("Dbg.pas", DebugSource)));  // P(g, g): g is no Byte
  EXPECT_FALSE(compiler_.collectDebugInfo);  // both inputs are reset by every compilation
  EXPECT_EQ(compiler_.lineOffset, 0);

  std::string source = DebugSource;
  source.replace(source.find("P(g, g)"), 7, "P(g, c)");
  source.replace(source.find("VAR g : Integer;"), 16, "VAR g : Integer;\n  c : Byte;");
  compiler_.collectDebugInfo = true;
  compiler_.lineOffset = 1;
  Build("Dbg.pas", source);

  // Marks (line minus the offset): the heading, two statements, the routine's end, then the main
  // block's two statements; offsets rise.
  std::vector<int32_t> lines;
  for (const DebugLine& m : compiler_.debugLineTable) lines.push_back(m.line);
  EXPECT_EQ(lines, (std::vector<int32_t>{3, 7, 8, 9, 11, 12}));
  for (size_t i = 1; i < compiler_.debugLineTable.size(); ++i)
    EXPECT_GT(compiler_.debugLineTable[i].offset, compiler_.debugLineTable[i - 1].offset);

  // Descriptions: at the heading (g, c, a, b and the routine's locals x, y, z, whose values a stop there
  // cannot know yet), after the VAR section (the same), at the main block (g, c); equal descriptions
  // share one record.
  std::vector<std::pair<int32_t, std::string>> entries;
  for (const auto& [line, d] : compiler_.debugVarTable) entries.emplace_back(line, d->name);
  EXPECT_EQ(entries, (std::vector<std::pair<int32_t, std::string>>{
                         {3, "G"}, {3, "C"}, {3, "A"}, {3, "B"}, {3, "X"}, {3, "Y"}, {3, "Z"},
                         {6, "G"}, {6, "C"}, {6, "A"}, {6, "B"}, {6, "X"}, {6, "Y"}, {6, "Z"},
                         {10, "G"}, {10, "C"}}));
  const DebugVarList& t = compiler_.debugVarTable;
  EXPECT_EQ(t[0].second, t[7].second);   // G at the heading and after VAR
  EXPECT_EQ(t[0].second, t[14].second);  // and at the main block
  EXPECT_EQ(t[6].second, t[13].second);  // Z at the heading and after VAR
  EXPECT_TRUE(t[3].second->byRef);
  EXPECT_TRUE(t[3].second->local);
  EXPECT_EQ(t[13].second->type, pt::String);
  DebugVarList copy = compiler_.debugVarTable;
  FreeDebugVars(copy);
  EXPECT_TRUE(copy.empty());

  // Without the switch nothing is collected.
  Build("Dbg.pas", source);
  EXPECT_TRUE(compiler_.debugLineTable.empty());
  EXPECT_TRUE(compiler_.debugVarTable.empty());
}

// The END; of a routine marks the routine's own exit code (its result's load, then LEAVE), so a
// breakpoint there stops while its frame still holds; the next routine's heading keeps its entry, its
// own address.
TEST_F(CompileTest, TheEndOfARoutineMarksItsExitCode) {
  compiler_.collectDebugInfo = true;
  Build("Ends.pas", R"(PROGRAM Ends;
VAR g : Integer;
PROCEDURE P(a, b, c, d : Integer);
BEGIN
  g := d;
END;
FUNCTION Half(x : Integer) : Integer;
BEGIN
  RESULT := x;
END;
FUNCTION Tag : String;
ASM
  ASM
    NOP
  END;
END;
BEGIN
  P(1, 2, 3, 4);
END.
)");
  std::map<int32_t, int32_t> offsetOf, linesAt;
  for (const DebugLine& m : compiler_.debugLineTable) {
    offsetOf[m.line] = m.offset;
    ++linesAt[m.offset];
  }
  const std::vector<uint8_t>& code = compiler_.code;
  struct Case {
    int line;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {3, {0x55, 0x8B, 0xEC}},           // P's heading: its entry
      {6, {0xC9, 0xC2, 4, 0}},           // P's END: LEAVE; RET 4
      {7, {0x55, 0x8B, 0xEC}},           // Half's heading
      {10, {0x8B, 0x85}},                // Half's END: MOV EAX,[EBP+RESULT]
      {11, {0x55, 0x8B, 0xEC}},          // Tag's heading
      {16, {0xC9, 0xC3}},                // the END of an assembly body: no result to load
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(offsetOf.count(c.line)) << "line " << c.line;
    const auto at = code.begin() + offsetOf[c.line];
    EXPECT_EQ(std::vector<uint8_t>(at, at + std::ptrdiff_t(c.bytes.size())), c.bytes) << "line " << c.line;
    EXPECT_EQ(linesAt[offsetOf[c.line]], 1) << "line " << c.line << " shares its address";
  }
}

TEST_F(CompileTest, CrossReferenceFile) {
  Build("Lib.pas", R"(UNIT Lib;
INTERFACE
TYPE TR = RECORD
  A : Integer;
  B : Byte;
END;
VAR X, Y : Integer;
  Tab : ARRAY[1..3] OF Integer;
  Rec : TR;
IMPLEMENTATION
)");
  Build("User.pas", R"(PROGRAM User;
USES Lib;
VAR Own : Integer;
BEGIN
  X := Y + Own;
  X := X;
  Tab[Own] := Rec.A;
  Own.3 := Potentiel.2;
END.
)");
  EXPECT_EQ(FileText(Path("User.REF")),
            "*OWN.3\r\n*TAB[Own]\r\n*X\r\nPOTENTIEL.2\r\nREC.A\r\nX\r\nY\r\n");

  // A failed compilation removes the previous file and writes none.
  EXPECT_FALSE(compiler_.CompileFile(Write("User.pas", "PROGRAM User;\nBEGIN\n  zz := 1;\nEND.\n")));
  EXPECT_FALSE(std::filesystem::exists(Path("User.REF")));
}

// The cross-reference file is replaced whole; when it cannot be written the compilation fails with the
// reason, and no unit file can be written from it.
TEST_F(CompileTest, CrossReferenceWriteFailureIsACompileError) {
  std::filesystem::create_directories(Path("P.REF") + "/in_the_way");  // a folder no file can replace
  EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", "PROGRAM P;\nBEGIN\nEND.\n")));
  EXPECT_EQ(compiler_.errorText.rfind(Path("P.REF") + ": ", 0), 0u) << compiler_.errorText;
  EXPECT_FALSE(compiler_.WriteKpuFile());
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"P.REF", "P.pas"}));  // no unit file, no temporary
}

// Stavio's compiler: with its debug switch every statement calls CALLDEBUG after copying the source's
// path to KPUSOURCE, the unit file is flagged (loaders refuse it), and the routines' variables go to
// <source>.Deb; with its line-file switch the statements' offsets go to <source>.KPD and the routines'
// variables to <source>.VLD.
TEST_F(CompileTest, StavioDebugFiles) {
  Compiler stavio(BuiltinProgram::Stavio);
  std::ofstream(Path("St.Deb")) << "old";
  stavio.stavioDebug = true;
  stavio.stavioLineFile = true;
  ASSERT_TRUE(stavio.CompileFile(Write("St.pas", R"(PROGRAM St;
VAR g : Integer;
PROCEDURE P(a : Integer);
VAR x : Byte;
BEGIN
  x := a;
END;
BEGIN
  g := 1;
  P(g);
END.
)"))) << stavio.errorText;
  ASSERT_TRUE(stavio.WriteKpuFile());
  EXPECT_FALSE(stavio.stavioDebug);
  KpuUnit u = Read("St.KPU");
  EXPECT_EQ(u.debugInfo, 1);
  ASSERT_TRUE(Named(u.vars, "KPUENCOURS"));
  EXPECT_EQ(Named(u.vars, "KPUENCOURS")->initial, Path("St.pas"));
  int calls = 0;
  for (const KpuRoutineFixup& f : u.routineFixups) calls += f.name == "CALLDEBUG";
  EXPECT_EQ(calls, 3);

  // .Deb: P's locals (a, x), each type, by-reference flag, offset, name, second offset, member flag,
  // element type, bounds; then -1.
  std::string deb = FileText(Path("St.Deb"));
  ASSERT_GE(deb.size(), 2u);
  EXPECT_EQ(uint8_t(deb[0]), pt::Integer);
  EXPECT_EQ(deb.substr(deb.size() - 4), std::string(4, '\xFF'));
  EXPECT_NE(deb.find("\x01" "A"), std::string::npos);
  EXPECT_NE(deb.find("\x01" "X"), std::string::npos);

  // .KPD: a (line, offset) pair per statement.
  std::string kpd = FileText(Path("St.KPD"));
  ASSERT_EQ(kpd.size(), 3u * 8);
  EXPECT_EQ(kpd[0], 6);
  EXPECT_EQ(kpd[8], 9);
  EXPECT_EQ(kpd[16], 10);

  // .VLD: the routine's name, then -2 before each variable, -1 at the end.
  std::string vld = FileText(Path("St.VLD"));
  EXPECT_EQ(vld.substr(0, 2), "\x01P");
  EXPECT_EQ(vld.substr(2, 4), std::string("\xFE\xFF\xFF\xFF", 4));
}

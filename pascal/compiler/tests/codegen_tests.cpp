// Generated code at the byte level: the calling convention and frames, STDCALL register keeping,
// unnamed constants, and the growth of the code buffer.
#include <algorithm>
#include <cstring>

#include "pascal/compiler/tests/compile_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le32(int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The code of a routine: from its entry to the entry of the next one (or the main block).
Bytes RoutineCode(const KpuUnit& u, const std::string& name) {
  int32_t start = -1, end = u.cycleEntry >= 0 ? u.cycleEntry : int32_t(u.code.size());
  for (const KpuRoutine& r : u.routines)
    if (r.name == name) start = r.entry;
  for (const KpuRoutine& r : u.routines)
    if (r.entry > start && r.entry < end) end = r.entry;
  EXPECT_GE(start, 0) << name;
  return start < 0 ? Bytes{} : Bytes(u.code.begin() + start, u.code.begin() + end);
}

bool Contains(const Bytes& code, const Bytes& part) {
  return std::search(code.begin(), code.end(), part.begin(), part.end()) != code.end();
}

const Bytes Entry = {0x55, 0x8B, 0xEC, 0x81, 0xC4};  // PUSH EBP; MOV EBP,ESP; ADD ESP,frame

}  // namespace

// (a: Integer; VAR s: String; r: Real): a in EAX, the address of s in EDX and 255 in ECX, r in a
// 12-byte stack cell at [EBP+8], removed with RET 12.
TEST_F(CompileTest, ConventionOfIntegerVarStringAndReal) {
  Build("Conv.pas", R"(PROGRAM Conv;
VAR S : String;
PROCEDURE P(a : Integer; VAR s : String; r : Real);
BEGIN
END;
BEGIN
  P(7, S, 2.5);
END.
)");
  KpuUnit u = Read("Conv.KPU");
  // Locals: a at -4, s's address at -8 (r's home is its stack cell).
  EXPECT_EQ(RoutineCode(u, "P"), Cat({Entry, Le32(-32), {0x89, 0x95}, Le32(-8), {0x89, 0x85}, Le32(-4),
                                       {0xC9, 0xC2, 12, 0}}));
  const KpuRoutine& p = u.routines[0];
  ASSERT_EQ(p.params.size(), 3u);
  EXPECT_FALSE(p.params[1].byValue);

  // The caller: 7 staged for EAX, S's address for EDX, 255 for ECX, 2.5 pushed as 12 bytes, then the
  // three registers loaded and the call through P's slot.
  Bytes main(u.code.begin() + u.cycleEntry, u.code.end());
  EXPECT_TRUE(Contains(main, {0xB8, 7, 0, 0, 0, 0x89, 0x85}));        // MOV EAX,7; MOV [cell1],EAX
  EXPECT_TRUE(Contains(main, {0xB8, 0xFF, 0, 0, 0, 0x89, 0x85}));     // MOV EAX,255; MOV [cell3],EAX
  EXPECT_TRUE(Contains(main, {0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24}));  // SUB ESP,12; FSTP tbyte [ESP]
  for (uint8_t modrm : {0x85, 0x95, 0x8D}) {  // MOV EAX/EDX/ECX,[EBP+cell]
    Bytes load = {0x8B, modrm};
    EXPECT_TRUE(Contains(main, load)) << int(modrm);
  }
  EXPECT_TRUE(Contains(main, {0xFF, 0x15}));
  ASSERT_FALSE(u.routineFixups.empty());
  EXPECT_EQ(u.routineFixups.back().name, "P");
}

TEST_F(CompileTest, ConventionOfResultsAndFrames) {
  Build("Conv.pas", R"(PROGRAM Conv;
FUNCTION Three(a, b, c : Integer) : String;
BEGIN
END;
FUNCTION IsSet(b : Byte) : Boolean;
BEGIN
END;
PROCEDURE Six;
VAR i : Integer;
  w : Word;
BEGIN
  i := 1;
END;
PROCEDURE Eight;
VAR i, j : Integer;
BEGIN
  i := 1;
END;
BEGIN
END.
)");
  KpuUnit u = Read("Conv.KPU");
  // Three Integers in ECX, EDX, EAX (walked from the last); the result's address in the stack cell at
  // [EBP+8]; RET 4.
  EXPECT_EQ(RoutineCode(u, "THREE"), Cat({Entry, Le32(-16), {0x89, 0x8D}, Le32(-12), {0x89, 0x95}, Le32(-8),
                                           {0x89, 0x85}, Le32(-4), {0xC9, 0xC2, 4, 0}}));
  // A Byte in AL, a Boolean result in AL, plain RET.
  EXPECT_EQ(RoutineCode(u, "ISSET"), Cat({Entry, Le32(-16), {0x88, 0x85}, Le32(-1), {0x8A, 0x85}, Le32(-2),
                                           {0xC9, 0xC3}}));
  // 6 bytes of locals take 16; 8 stay 8.
  Bytes six = RoutineCode(u, "SIX");
  EXPECT_EQ(Bytes(six.begin(), six.begin() + 9), Cat({Entry, Le32(-16)}));
  Bytes eight = RoutineCode(u, "EIGHT");
  EXPECT_EQ(Bytes(eight.begin(), eight.begin() + 9), Cat({Entry, Le32(-8)}));
}

// A STDCALL routine keeps its caller's EBX, ESI and EDI in its frame and restores them at every
// return, EXIT included; its parameters are cells from [EBP+8], removed by RET 4 x count.
TEST_F(CompileTest, StdcallRoutinesKeepTheCallersRegisters) {
  Build("Std.pas", R"(PROGRAM Std;
FUNCTION Sub(a, b : Integer) : Integer; STDCALL;
BEGIN
  IF a = 0 THEN EXIT;
  Result := a - b;
END;
BEGIN
END.
)");
  KpuUnit u = Read("Std.KPU");
  Bytes code = RoutineCode(u, "SUB");
  // The parameters' frame slots at -4 and -8 stay unused, RESULT is at -12, the registers at -24.
  Bytes save = Cat({{0x89, 0x9D}, Le32(-24), {0x89, 0xB5}, Le32(-20), {0x89, 0xBD}, Le32(-16)});
  Bytes restore = Cat({{0x8B, 0x9D}, Le32(-24), {0x8B, 0xB5}, Le32(-20), {0x8B, 0xBD}, Le32(-16), {0xC9, 0xC2, 8, 0}});
  EXPECT_EQ(Bytes(code.begin() + 9, code.begin() + 9 + save.size()), save);
  size_t returns = 0;
  for (auto at = code.begin(); (at = std::search(at, code.end(), restore.begin(), restore.end())) != code.end(); ++at)
    ++returns;
  EXPECT_EQ(returns, 2u);  // EXIT and the end
  EXPECT_TRUE(Contains(code, {0x8D, 0xB5, 8, 0, 0, 0}));  // LEA ESI,[EBP+8]: a is the first cell
}

// Literals used in code are unnamed constants of the unit: integers take no storage, reals and strings
// are placed in the data and named by their text. The same literal twice is one constant.
TEST_F(CompileTest, LiteralsBecomeUnnamedConstants) {
  Build("Lit.pas", R"(PROGRAM Lit;
VAR i : Integer;
  r : Real;
  s : String;
BEGIN
  i := 10;
  i := i + 10;
  r := 2.5;
  s := 'It''s';
  s := 'It''s';
END.
)");
  KpuUnit u = Read("Lit.KPU");
  const KpuVar* ten = Named(u.vars, "10");
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->type, pt::ConstInt);
  EXPECT_EQ(ten->size, 4);
  const KpuVar* half = Named(u.vars, "2.5");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->type, pt::ConstReal);
  EXPECT_EQ(half->initial, "2.5");
  EXPECT_EQ(half->offset, 4 + 10 + 256);  // after the three variables; 10 takes no room
  const KpuVar* text = Named(u.vars, "'It's'");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->type, pt::ConstStr);
  EXPECT_EQ(text->initial, "It's");
  EXPECT_EQ(std::count_if(u.vars.begin(), u.vars.end(), [](const KpuVar& v) { return v.name == "10"; }), 1);
  // i 4, r 10, s 256, the literal 10 counted as 4, 2.5 10, 'It's' 256; no routines.
  EXPECT_EQ(u.dataSize, 540);
}

// The code buffer grows: a unit larger than the original's fixed 450000 bytes compiles whole.
TEST_F(CompileTest, CodeBufferGrowsPastItsFirstSize) {
  std::string source = "PROGRAM Big;\nVAR x : Integer;\nBEGIN\n";
  for (int i = 0; i < 40000; ++i) source += "  x := x + 1;\n";
  source += "END.\n";
  Build("Big.pas", source);
  EXPECT_GT(Read("Big.KPU").code.size(), 450000u);
}

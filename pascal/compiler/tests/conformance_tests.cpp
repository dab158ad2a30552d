// Compiled programs run: each conformance program is compiled, loaded and linked by the loader, its
// main block called as the scan engine calls it, and its variables checked. Also the convention seen
// from native code: a STDCALL routine called with the registers a C caller keeps, external routines
// of a native library receiving an open parameter list and STDCALL arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "pascal/compiler/tests/compiled_run.h"
#include "pascal/compiler/tests/conformance_cases.h"
#include "pascal/machine/tests/codebuf.h"

class Conformance : public CompiledRun, public testing::WithParamInterface<size_t> {};

TEST_P(Conformance, ProgramHoldsItsValues) {
  const ConformanceCase& c = ConformanceCases()[GetParam()];
  for (const auto& [file, text] : c.sources) ASSERT_NO_FATAL_FAILURE(Compile(file, text));
  TProgRun* p = Load(c.sources.back().first);
  ASSERT_TRUE(p);
  int scan = 0;
  for (const ConformanceStep& step : c.steps) {
    ++scan;
    for (const auto& [name, value] : step.set) Set(*p, name, value);
    std::string error;
    ASSERT_TRUE(CallUnitEntry(p->CycleEntry, error)) << error;
    for (const auto& [name, value] : step.expect) EXPECT_EQ(Text(*p, name), value) << name << ", scan " << scan;
  }
}

INSTANTIATE_TEST_SUITE_P(Compiled, Conformance, testing::Range(size_t(0), ConformanceCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name;
                           for (char ch : ConformanceCases()[info.param].title)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// A STDCALL routine called as C code calls it: arguments pushed last first, removed by the callee,
// the result in EAX, and EBX, ESI, EDI and EBP as the caller left them, EXIT included.
TEST_F(CompiledRun, StdcallRoutineKeepsTheCallersRegisters) {
  Compile("Std.pas", R"(PROGRAM Std;
FUNCTION Sub(A, B : Integer) : Integer; STDCALL;
VAR S : String;
BEGIN
  S := 'x' + 'y';
  IF A = 0 THEN BEGIN Result := -1; EXIT; END;
  Result := A - B;
END;
BEGIN
END.
)");
  TProgRun* p = Load("Std.pas");
  ASSERT_TRUE(p);
  void* slot = p->PrivateRoutines.at("SUB");
  for (int32_t a : {50, 0}) {
    static uint32_t out[8], savedEsp, espAfter;
    CodeBuf c;
    c.bytes({0x89, 0x25}).dword(CodeBuf::addr(&savedEsp));  // MOV [savedEsp],ESP
    c.push(EBP).pushImm(8).pushImm(uint32_t(a));            // Sub(a, 8): the last argument first
    c.movImm(EBX, 0xB0B0B0B0).movImm(ESI, 0x51515151).movImm(EDI, 0xD1D1D1D1).movImm(EBP, 0xEBEBEBEB);
    c.callSlot(slot);
    c.store(&espAfter, ESP);
    for (Reg r : {EAX, EBX, EBP, ESI, EDI}) c.store(&out[r], r);
    c.pop(EBP).ret();
    std::string error;
    ASSERT_TRUE(CallUnitEntry(c.finish(), error)) << error;
    EXPECT_EQ(int32_t(out[EAX]), a ? 42 : -1);
    EXPECT_EQ(out[EBX], 0xB0B0B0B0);
    EXPECT_EQ(out[ESI], 0x51515151u);
    EXPECT_EQ(out[EDI], 0xD1D1D1D1);
    EXPECT_EQ(out[EBP], 0xEBEBEBEB);
    EXPECT_EQ(espAfter, savedEsp - 4);  // only the saved EBP is left: the callee removed its 8 bytes
  }
}

// A by-value String parameter of a STDCALL routine is copied into the frame with ESI and EDI, which
// are the caller's.
TEST_F(CompiledRun, StdcallStringParameterKeepsTheCallersRegisters) {
  Compile("StdS.pas", R"(PROGRAM StdS;
FUNCTION Len(T : String) : Integer; STDCALL;
BEGIN
  Result := LENGTH(T);
END;
BEGIN
END.
)");
  TProgRun* p = Load("StdS.pas");
  ASSERT_TRUE(p);
  static const uint8_t text[] = {3, 'a', 'b', 'c'};
  static uint32_t out[8];
  CodeBuf c;
  c.pushImm(CodeBuf::addr(text));
  c.movImm(EBX, 0xB0B0B0B0).movImm(ESI, 0x51515151).movImm(EDI, 0xD1D1D1D1);
  c.callSlot(p->PrivateRoutines.at("LEN"));
  for (Reg r : {EAX, EBX, ESI, EDI}) c.store(&out[r], r);
  c.ret();
  std::string error;
  ASSERT_TRUE(CallUnitEntry(c.finish(), error)) << error;
  EXPECT_EQ(out[EAX], 3u);
  EXPECT_EQ(out[EBX], 0xB0B0B0B0);
  EXPECT_EQ(out[ESI], 0x51515151u);
  EXPECT_EQ(out[EDI], 0xD1D1D1D1);
}

namespace {

// A native library for the externals of the test programs.
struct OpenEntry {
  uint32_t value;
  uint32_t tag;
};
std::vector<OpenEntry> openEntries;
std::string openText;
long double openReal;
int32_t openFirst, openLast;

// An open list received in the routine convention: EAX, EDX, ECX.
extern "C" __attribute__((regparm(3), force_align_arg_pointer)) int32_t ListLength(int32_t first, const uint8_t* area,
                                                                                     int32_t last) {
  openFirst = first;
  openLast = last;
  openEntries.clear();
  for (int32_t i = 0; i <= last; ++i) {
    OpenEntry e;
    std::memcpy(&e, area + 8 * i, 8);
    if (e.tag == 4) openText.assign(reinterpret_cast<const char*>(uintptr_t(e.value)) + 1,
                                    *reinterpret_cast<const uint8_t*>(uintptr_t(e.value)));
    if (e.tag == 3) std::memcpy(&openReal, reinterpret_cast<const void*>(uintptr_t(e.value)), 10);
    openEntries.push_back(e);
  }
  return last + 1;
}

extern "C" __attribute__((stdcall, force_align_arg_pointer)) int32_t Digits(int32_t a, int32_t b, int32_t c) {
  return a * 100 + b * 10 + c;
}

}  // namespace

// Each value of an open list is an 8-byte entry: the value (masked to its width) or its address, then
// its tag; the routine receives the list and its last index. STDCALL arguments arrive in order.
TEST_F(CompiledRun, ExternalRoutinesOfANativeLibrary) {
  RegisterNativeRoutine("kplctest.dll", "ListLength", reinterpret_cast<void*>(&ListLength));
  RegisterNativeRoutine("kplctest.dll", "Digits", reinterpret_cast<void*>(&Digits));
  Compile("Ext.pas", R"(PROGRAM Ext;
FUNCTION ListLength(First : Integer; L : OPENPARAMS) : Integer; 'kplctest.dll' NAME 'ListLength';
FUNCTION Digits(A, B, C : Integer) : Integer; STDCALL; 'kplctest.dll' NAME 'Digits';
VAR N, N0, D : Integer; B : Byte; W : Word; C : Char; S : String; X : Real; F : Boolean; Sg : Single;
BEGIN
  B := 200; W := 60000; C := 'z'; S := 'text'; X := 2.5; F := TRUE; Sg := 1.5;
  N0 := ListLength(3);
  N := ListLength(1, -10, B, W, F, C, S, X, Sg, 3 + 4);
  D := Digits(1, 2, 3);
END.
)");
  TProgRun* p = Load("Ext.pas");
  ASSERT_TRUE(p);
  std::string error;
  ASSERT_TRUE(CallUnitEntry(p->CycleEntry, error)) << error;
  EXPECT_EQ(Text(*p, "N0"), "0");
  EXPECT_EQ(Text(*p, "N"), "9");
  EXPECT_EQ(openFirst, 1);
  EXPECT_EQ(openLast, 8);
  float single = 1.5f;
  uint32_t singleBits;
  std::memcpy(&singleBits, &single, 4);
  std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {uint32_t(-10), 0}, {200, 0}, {60000, 17}, {1, 1}, {'z', 2}, {0, 4}, {0, 3}, {singleBits, 18}, {7, 0}};
  ASSERT_EQ(openEntries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(openEntries[i].tag, expected[i].second) << i;
    if (expected[i].second != 3 && expected[i].second != 4) {
      EXPECT_EQ(openEntries[i].value, expected[i].first) << i;
    }
  }
  EXPECT_EQ(openText, "text");
  EXPECT_EQ(openReal, 2.5L);
  EXPECT_EQ(Text(*p, "D"), "123");
}

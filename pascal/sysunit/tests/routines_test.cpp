// Every built-in routine of the table called the way compiled code calls it: through its slot, with
// its units in EAX, EDX and ECX and the other cells pushed in declaration order.
#include <gtest/gtest.h>

#if defined(__i386__)

#include <cmath>
#include <fstream>
#include <set>
#include <unistd.h>

#include "pascal/sysunit/builtin_table.h"
#include "pascal/sysunit/datetime.h"
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/portrequests.h"
#include "pascal/sysunit/syshooks.h"
#include "pascal/sysunit/sysvars.h"
#include "pascal/sysunit/tests/slotcall.h"
#include "platform/tests/isolated.h"
#include "unit32/link/xkalvln32.h"

namespace {

// Names of the routines called through Routine, compared with the table at the end of the last
// test.
std::set<std::string> called;

// The bytes of stack cells a routine takes, from its parameters in the table.
size_t StackBytes(const BuiltinEntry& e) {
  // Units are the arguments that travel in EAX, EDX and ECX as long as these last; reals passed by
  // value go straight to the stack and use no unit. DELETE, for example, has a VAR string (2
  // units), a start and a count: 4 units, so one 4-byte cell is left for the stack.
  int units = 0;
  size_t stack = 0;
  for (int i = 0; i < e.paramCount; ++i) {
    const BuiltinParam& p = e.params[i];
    // A VAR string takes two units, its address and its longest length; that is why the calls
    // below pass 255 after such a string.
    if (!p.byValue)
      units += (p.type == pt::String || p.type == pt::IntBool) ? 2 : 1;
    else if (p.type == pt::Real)
      stack += 12;
    else if (p.type == pt::Double)
      stack += 8;
    else
      units += 1;
  }
  // A string result is written to a buffer of the caller, whose address is the last unit: COPY has
  // three arguments, and the address of its result becomes the fourth unit.
  if (e.result == pt::String) ++units;
  return stack + 4 * size_t(std::max(0, units - 3));
}

// Calls a routine and checks the convention: the callee removed exactly the cells the table gives it,
// kept EBX, ESI, EDI and EBP, and left one x87 value for a real result, none otherwise.
SlotResult Routine(const char* name, std::vector<uint32_t> units, std::vector<uint32_t> stack = {}) {
  const BuiltinEntry* e = FindBuiltin(name, BuiltinKind::Routine);
  EXPECT_NE(e, nullptr) << name;
  Cpu in;
  if (units.size() > 0) in.eax = units[0];
  if (units.size() > 1) in.edx = units[1];
  if (units.size() > 2) in.ecx = units[2];
  SlotResult r = CallThroughSlot(name, in, stack);
  called.insert(name);
  // Past this point e is used, and a call ended by an error leaves no registers or stack worth
  // comparing.
  if (!e || !r.ok) return r;
  // Checks the test's own call first: a wrong number of cells pushed here would make the stack
  // check below meaningless.
  EXPECT_EQ(4 * stack.size(), StackBytes(*e)) << name;
  EXPECT_EQ(r.espShift, 0) << name;
  EXPECT_EQ(r.cpu.ebx, in.ebx) << name;
  EXPECT_EQ(r.cpu.esi, in.esi) << name;
  EXPECT_EQ(r.cpu.edi, in.edi) << name;
  EXPECT_EQ(r.ebp, EbpSentinel) << name;
  // These results come back in ST0; all the others must leave the x87 stack empty, or repeated
  // calls would fill its eight registers.
  bool real = e->result == pt::Real || e->result == pt::Single || e->result == pt::Double;
  EXPECT_EQ(r.fpuDepth, real ? 1 : 0) << name;
  return r;
}

std::vector<uint32_t> RealCell(long double v) {
  std::vector<uint32_t> s;
  PushReal(s, v);
  return s;
}

bool Near(long double a, long double b, long double eps = 1e-12L) { return fabsl(a - b) <= eps; }

// Hooks that stand for the scan engine and the PLC variables by name.
struct FakeProgram {
  std::string lastTask, lastVar, lastText;
  bool run = false;
  int32_t period = 0, messages = 0, calls = 0;
  double image[2] = {1.5, 0};
} fake;

// The hooks are plain function pointers, so the lambdas cannot capture anything and record their
// calls in the global fake.
SystemHooks FakeHooks() {
  SystemHooks h;
  h.runTask = [](const std::string& n, bool run) { fake.lastTask = n, fake.run = run; };
  h.setTask = [](const std::string& n, int32_t ms) { fake.lastTask = n, fake.period = ms; };
  // Only PROG1 is known; other names get 4, the answer for a task that is not found.
  h.getTask = [](const std::string& n) { return n == "PROG1" ? 1 : 4; };
  h.callTask = [](const std::string& n) { fake.lastTask = n, ++fake.calls; };
  h.getVarText = [](const std::string& n) { return n == "COUNT" ? std::string("42") : std::string(); };
  h.setVarText = [](const std::string& n, const std::string& t) { fake.lastVar = n, fake.lastText = t; };
  h.getVarAddress = [](const std::string& n) -> void* { return n == "DBL" ? fake.image : nullptr; };
  h.getVarType = [](const std::string& n) { return n == "DBL" ? 25 : 18; };
  // The incoming address is not looked at: whatever is asked, the answer is the Double at the
  // start of the image.
  h.findVarByAddress = [](int32_t& address, int32_t& offset, int32_t& type) {
    address = int32_t(A(fake.image));
    offset = 0;
    type = 25;
    return true;
  };
  h.mainWindowHandle = [] { return 0x1234u; };
  h.processMessages = [](int32_t n) { fake.messages = n; };
  return h;
}

}  // namespace

// The port and memory built-ins hand the driver the requests of its interface: bus type, vendor,
// port or segment and offset (low 16 bits), the data byte or word.
TEST(Routines, PortAndMemoryRequestsCarryTheBusTheVendorAndTheData) {
  auto bytes = [](const uint8_t* b, int n) { return std::vector<uint8_t>(b, b + n); };
  using V = std::vector<uint8_t>;
  // The requests expected below begin with this bus type, so a value left over by another test
  // would make them all fail.
  ASSERT_EQ(SysVars.NTBUSTYPE, 1) << "the initial bus type";
  // Both arguments are wider than their fields: port 0x10378 is cut to 0x0378 and data 0x1FF to
  // 0xFF. The fields are 4-byte cells with the low byte first, so the port shows as 78 03 00 00.
  EXPECT_TRUE(Routine("WRITEPORT", {0x10378, 0x1FF}).ok);
  EXPECT_EQ(bytes(WritePortRequest, 12), (V{1, 0, 0, 0, 0x78, 0x03, 0, 0, 0xFF, 0, 0, 0}));
  EXPECT_TRUE(Routine("WRITEPORT", {0x378, 2}).ok);
  EXPECT_EQ(bytes(WritePortRequest, 12), (V{1, 0, 0, 0, 0x78, 0x03, 0, 0, 0x02, 0, 0, 0}));
  SysVars.NTBUSTYPE = 5;
  SysVars.NTVENDORID = 0x12345678;
  // Reads back the 2 written just above, although the bus type has changed since. The value read
  // also lands in the data cell of the request.
  EXPECT_EQ(Routine("READPORT", {0x378}).cpu.eax, 2u);
  EXPECT_EQ(bytes(ReadPortRequest, 12), (V{5, 0, 0, 0, 0x78, 0x03, 0, 0, 0x02, 0, 0, 0}));
  // Every argument has bits above the low sixteen, which must not reach the driver: segment
  // 0x1D000 becomes 0xD000, offset 0x10010 becomes 0x0010 and the data 0x12345 becomes 0x2345. The
  // vendor 0x12345678 is cut to 0x5678 in the same way.
  EXPECT_TRUE(Routine("WRITEMEM", {0x1D000, 0x10010, 0x12345}).ok);
  EXPECT_EQ(bytes(MemoryRequest, 24),
            (V{5, 0, 0, 0, 0x78, 0x56, 0, 0, 0, 0xD0, 0, 0, 0x10, 0, 0, 0, 0, 4, 0, 0, 0x45, 0x23, 0, 0}));
  // READMEM shares this request with WRITEMEM. Clearing the data bytes proves that the 45 23 found
  // afterwards came from the read and was not left by the write.
  MemoryRequest[20] = MemoryRequest[21] = 0;
  EXPECT_EQ(Routine("READMEM", {0xD000, 0x10}).cpu.eax, 0x2345u);
  EXPECT_EQ(bytes(MemoryRequest + 20, 4), (V{0x45, 0x23, 0, 0}));
  // Puts back the initial values, which the tests of the built-in variables compare with the
  // table.
  SysVars.NTBUSTYPE = 1;
  SysVars.NTVENDORID = 0;
}

// One long test on purpose: the check at its end needs all the calls to have been made in the same
// run. Many steps go on from the strings, bits and files left by the step before, so their order
// matters.
TEST(Routines, EveryRoutineOfTheTableThroughItsSlot) {
  Args a;
  SlotResult r;
  // Conversions.
  uint8_t* res = a.buffer();
  EXPECT_TRUE(Routine("INTTOSTR", {uint32_t(-123), A(res)}).ok);
  EXPECT_EQ(Text(res), "-123");
  // A leading blank is skipped and $ starts a hexadecimal number: $1F is 31.
  EXPECT_EQ(Routine("STRTOINT", {A(a.str(" $1F"))}).cpu.eax, 31u);
  EXPECT_EQ(Routine("STRTOINT", {A(a.str("12a"))}).cpu.eax, 0u);  // not an integer: 0, no failure
  EXPECT_TRUE(Routine("FLOATTOSTR", {A(res)}, RealCell(-1.25)).ok);
  EXPECT_EQ(Text(res), "-1.25");
  r = Routine("STRTOFLOAT", {A(a.str(" 2.5e1 "))});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.st0, 25.0L);
  EXPECT_TRUE(Routine("INTTOHEX", {255, 4, A(res)}).ok);
  EXPECT_EQ(Text(res), "00FF");
  // The number of digits is a minimum: -2 needs eight and gets them, although two were asked for.
  EXPECT_TRUE(Routine("INTTOHEX", {uint32_t(-2), 2, A(res)}).ok);
  EXPECT_EQ(Text(res), "FFFFFFFE");

  // Memory, bits, logic and words.
  uint8_t* src = a.str("abcdef");
  uint8_t* dst = a.str("......");
  // MOVE takes raw addresses. Byte 0 of a short string is its length, so src + 1 is its first
  // character and dst + 2 its second.
  EXPECT_TRUE(Routine("MOVE", {A(src + 1), A(dst + 2), 3}).ok);
  EXPECT_EQ(Text(dst), ".abc..");
  EXPECT_TRUE(Routine("CALLDEBUG", {}).ok);
  int32_t* word = a.cell<int32_t>(0);
  EXPECT_TRUE(Routine("SETBIT", {A(word), 33}).ok);  // bit numbers count modulo 32
  EXPECT_EQ(*word, 2);
  EXPECT_TRUE(Routine("FIXBIT", {A(word), 4, 1}).ok);
  EXPECT_EQ(*word, 0x12);
  EXPECT_TRUE(Routine("FIXBIT", {A(word), 4, 2}).ok);  // only 1 sets
  EXPECT_EQ(*word, 2);
  EXPECT_TRUE(Routine("RESETBIT", {A(word), 1}).ok);
  EXPECT_EQ(*word, 0);
  // A Boolean result is judged by the low byte of EAX alone, here and below. The value 8 has only
  // bit 3 set.
  EXPECT_EQ(Routine("TESTBIT", {8, 3}).cpu.eax & 0xFF, 1u);
  EXPECT_EQ(Routine("TESTBIT", {8, 2}).cpu.eax & 0xFF, 0u);
  uint32_t* block = a.cell<uint32_t>(0);
  EXPECT_TRUE(Routine("GETMEM", {A(block), 16}).ok);
  ASSERT_NE(*block, 0u);
  // The last byte of the block is 0, as GETMEM hands out cleared memory.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(uintptr_t(*block))[15], 0);
  EXPECT_TRUE(Routine("FREEMEM", {A(block), 16}).ok);
  EXPECT_NE(*block, 0u);  // the variable keeps the old address
  EXPECT_EQ(Routine("NOT", {1}).cpu.eax & 0xFF, 0u);
  EXPECT_EQ(Routine("NOT", {0}).cpu.eax & 0xFF, 1u);
  EXPECT_EQ(Routine("ADDR", {A(word)}).cpu.eax, A(word));
  EXPECT_EQ(Routine("@", {A(word)}).cpu.eax, A(word));
  // Only the low byte of the code counts: 0x141 gives 0x41, the letter A.
  EXPECT_TRUE(Routine("CHR", {0x141, A(res)}).ok);
  EXPECT_EQ(Text(res), "A");
  EXPECT_EQ(Routine("ORD", {A(a.str("a"))}).cpu.eax, 97u);
  // Starts after the length byte, so the first two characters of ".abc.." are overwritten and the
  // length stays 6.
  EXPECT_TRUE(Routine("FILLCHAR", {A(dst + 1), 2, 0x2A}).ok);
  EXPECT_EQ(Text(dst), "**bc..");
  EXPECT_EQ(Routine("LOWORD", {0x12345678}).cpu.eax, 0x5678u);
  EXPECT_EQ(Routine("HIWORD", {0x87654321}).cpu.eax, 0x8765u);
  EXPECT_EQ(Routine("LO", {0x12345678}).cpu.eax, 0x78u);
  // HI gives the second byte, bits 8 to 15, and not the top byte of the integer.
  EXPECT_EQ(Routine("HI", {0x12345678}).cpu.eax, 0x56u);

  // Strings.
  EXPECT_TRUE(Routine("COPY", {A(a.str("Hello")), 2, 3}, {A(res)}).ok);
  EXPECT_EQ(Text(res), "ell");
  long double* target = a.cell<long double>(0);
  int32_t* status = a.cell<int32_t>(-1);
  EXPECT_TRUE(Routine("VAL", {A(a.str("12.5")), A(target), A(status)}).ok);
  EXPECT_EQ(*target, 12.5L);
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(Routine("VAL", {A(a.str("12x")), A(target), A(status)}).ok);
  EXPECT_EQ(*status, 3);
  // The text sought comes first and the text searched second; swapped, as in the next call,
  // nothing is found and the answer is 0.
  EXPECT_EQ(Routine("POS", {A(a.str("B")), A(a.str("ABC"))}).cpu.eax, 2u);
  EXPECT_EQ(Routine("POS", {A(a.str("ABC")), A(a.str("B"))}).cpu.eax, 0u);
  uint8_t* s = a.str("Hello");
  // Start 2 is still in a register and count 3 is the pushed cell: "ell" goes and "Ho" is left.
  EXPECT_TRUE(Routine("DELETE", {A(s), 255, 2}, {3}).ok);
  EXPECT_EQ(Text(s), "Ho");
  EXPECT_TRUE(Routine("INSERT", {A(a.str("XY")), A(s), 255}, {2}).ok);
  EXPECT_EQ(Text(s), "HXYo");
  EXPECT_EQ(Routine("LENGTH", {A(s), 255}).cpu.eax, 4u);
  // Blanks and tabs are removed at both ends, while the blank between the letters stays.
  EXPECT_TRUE(Routine("CLEARBLANK", {A(a.str(" \ta b\t ")), A(res)}).ok);
  EXPECT_EQ(Text(res), "a b");
  EXPECT_TRUE(Routine("UPCASES", {A(a.str("ab\xE9z")), A(res)}).ok);
  EXPECT_EQ(Text(res), "AB\xE9Z");  // ASCII letters only
  EXPECT_TRUE(Routine("LOCASES", {A(a.str("AB\xC9Z")), A(res)}).ok);
  EXPECT_EQ(Text(res), "ab\xC9z");

  // Mathematics.
  struct MathCase {
    const char* name;
    long double in, out;
  };
  // LN answers 0 for zero and for negative numbers instead of failing, and INT cuts towards zero:
  // -2.7 gives -2.
  for (MathCase m : {MathCase{"COS", 0, 1}, {"SIN", 0, 0}, {"EXP", 0, 1}, {"INT", -2.7L, -2}, {"FRAC", 2.25L, 0.25L},
                     {"DEGTORAD", 180, 3.14159265358979323846L}, {"ABS", -3, 3}, {"ARCTAN", 1, 0.78539816339744830962L},
                     {"LN", 0, 0}, {"LN", -1, 0}, {"LN", 2.718281828459045235L, 1}, {"SQR", 3, 9}, {"SQRT", 16, 4}}) {
    r = Routine(m.name, {}, RealCell(m.in));
    EXPECT_TRUE(r.ok && Near(r.st0, m.out)) << m.name << " gave " << double(r.st0);
  }
  // TRUNC also cuts towards zero, but its result is an integer in EAX, so the x87 stack must be
  // empty.
  EXPECT_EQ(Routine("TRUNC", {}, RealCell(-2.7L)).cpu.eax, uint32_t(-2));

  // Port and card memory I/O.
  EXPECT_TRUE(Routine("WRITEPORT", {0x10378, 0x1FF}).ok);  // port: low 16 bits; data: low byte
  EXPECT_EQ(Routine("READPORT", {0x378}).cpu.eax, 0xFFu);
  EXPECT_TRUE(Routine("WRITEMEM", {0xD000, 0x10, 0x12345}).ok);
  EXPECT_EQ(Routine("READMEM", {0xD000, 0x10}).cpu.eax, 0x2345u);

  // Power flow: every COMPUTEn with all arguments true keeps the n low bits.
  for (int n = 2; n <= 16; ++n) {
    // The routine clears the bits whose argument is false and those beyond its arguments, and sets
    // none. Without this reset COMPUTE3 would start from the 3 that COMPUTE2 left and could not
    // give 7.
    SysVars.POTENTIEL = -1;
    std::vector<uint32_t> units = {1, 1, 1};
    // COMPUTE2 has only two arguments, so the third register unit is dropped.
    units.resize(std::min(n, 3));
    // The arguments from the fourth on are pushed: COMPUTE16 takes 13 cells, 52 bytes.
    std::vector<uint32_t> stack(size_t(std::max(0, n - 3)), 1);
    std::string name = "COMPUTE" + std::to_string(n);
    EXPECT_TRUE(Routine(name.c_str(), units, stack).ok);
    // With n = 2 the word is 3, with n = 16 it is 65535.
    EXPECT_EQ(SysVars.POTENTIEL, int32_t((1u << n) - 1)) << name;
  }
  // DIFFUSE spreads power over its mask when one of the mask's bits has it: 4 touches 12, so both
  // bits are set. ISET then finds bit 4 on, answers true and clears it, which leaves 8.
  SysVars.POTENTIEL = 4;
  EXPECT_TRUE(Routine("DIFFUSE", {12}).ok);
  EXPECT_EQ(SysVars.POTENTIEL, 12);
  EXPECT_EQ(Routine("ISET", {4}).cpu.eax & 0xFF, 1u);
  EXPECT_EQ(SysVars.POTENTIEL, 8);

  // Dates.
  r = Routine("STRTODATETIME", {A(a.str("25/12/2023 10:30:00"))});
  // 25 December 2023 is day 45285, counted from 30 December 1899, and 10:30 adds 10.5 / 24 =
  // 0.4375.
  EXPECT_TRUE(Near(r.st0, 45285 + 10.5L / 24, 1e-9L)) << double(r.st0);
  r = Routine("STRTOTIME", {A(a.str("10:30"))});
  EXPECT_TRUE(Near(r.st0, 10.5L / 24, 1e-9L));
  long double christmas = 45285 + 10.5L / 24;
  EXPECT_TRUE(Routine("DATETIMETOSTR", {A(res)}, RealCell(christmas)).ok);
  EXPECT_EQ(Text(res), "25/12/2023 10:30:00");
  EXPECT_TRUE(Routine("DATETOSTR", {A(res)}, RealCell(christmas)).ok);
  EXPECT_EQ(Text(res), "25/12/2023");
  EXPECT_TRUE(Routine("TIMETOSTR", {A(res)}, RealCell(christmas)).ok);
  EXPECT_EQ(Text(res), "10:30:00");
  // The first mm is the month and the one after hh the minutes.
  EXPECT_TRUE(Routine("FORMATDATETIME", {A(a.str("yyyy-mm-dd hh:mm")), A(res)}, RealCell(christmas)).ok);
  EXPECT_EQ(Text(res), "2023-12-25 10:30");
  EXPECT_EQ(Routine("DAYOFWEEK", {}, RealCell(christmas)).cpu.eax, 2u);  // a Monday
  EXPECT_EQ(Routine("ENCODEDATE", {2023, 12, 25}).st0, 45285.0L);
  // The milliseconds are the fourth unit and therefore pushed: 500 of them add half a second to
  // 12:30.
  EXPECT_TRUE(Near(Routine("ENCODETIME", {12, 30, 0}, {500}).st0, (12.5L * 3600 + 0.5L) / 86400, 1e-12L));
  // The clock moves on during the test, so NOW is held between a reading before the call and one
  // after it.
  long double before = NowValue();
  r = Routine("NOW", {});
  EXPECT_TRUE(r.st0 >= before && r.st0 <= NowValue()) << double(r.st0);

  // PLC variables, units, link variables and tasks, over the program's hooks.
  SetSystemHooks(FakeHooks());
  EXPECT_TRUE(Routine("GETKPUVALUE", {A(a.str("COUNT")), A(res)}).ok);
  EXPECT_EQ(Text(res), "42");
  EXPECT_TRUE(Routine("SETKPUVALUE", {A(a.str("COUNT")), A(a.str("7"))}).ok);
  EXPECT_EQ(fake.lastVar + "=" + fake.lastText, "COUNT=7");
  EXPECT_EQ(Routine("GETKPUADDR", {A(a.str("DBL"))}).cpu.eax, A(fake.image));
  EXPECT_EQ(Routine("GETKPUTYPE", {A(a.str("DBL"))}).cpu.eax, 25u);
  // Points into the middle of the Double, 4 bytes after its start. GETVARLEN must replace it with
  // the start of the variable, which the check of varAddr shows.
  int32_t* varAddr = a.cell<int32_t>(int32_t(A(fake.image) + 4));
  int32_t* varStart = a.cell<int32_t>(-1);
  int32_t* varType = a.cell<int32_t>(-1);
  EXPECT_EQ(Routine("GETVARLEN", {A(varAddr), A(varStart), A(varType)}).cpu.eax, 8u);  // a Double takes 8
  EXPECT_EQ(*varAddr, int32_t(A(fake.image)));
  EXPECT_EQ(*varStart, 0);
  EXPECT_EQ(*varType, 25);
  uint8_t* loadRequest = a.buffer();
  uint8_t* unloadRequest = a.buffer();
  // KPLOAD and KPUNLOAD write only once these are bound. They are set back to nullptr below, since
  // the buffers belong to this test and others expect nothing to be bound.
  LoadRequest = loadRequest;
  UnloadRequest = unloadRequest;
  EXPECT_TRUE(Routine("KPLOAD", {A(a.str("PROG2"))}).ok);
  EXPECT_TRUE(Routine("KPUNLOAD", {A(a.str("PROG3"))}).ok);
  EXPECT_EQ(Text(loadRequest) + Text(unloadRequest), "PROG2PROG3");
  LoadRequest = UnloadRequest = nullptr;
  // Gives GETDVE a link variable to find. It is looked up in lower case, so the match must ignore
  // case, and a missing name must set the variable to 0 as well as answer false.
  void* link = RegisterLinkVariable("LTESTDVE", 4);
  ASSERT_NE(link, nullptr);
  uint32_t* dve = a.cell<uint32_t>(1);
  EXPECT_EQ(Routine("GETDVE", {A(a.str("ltestdve")), A(dve)}).cpu.eax & 0xFF, 1u);
  EXPECT_EQ(*dve, A(link));
  EXPECT_EQ(Routine("GETDVE", {A(a.str("LMISSING")), A(dve)}).cpu.eax & 0xFF, 0u);
  EXPECT_EQ(*dve, 0u);
  CloseLinkTable();
  EXPECT_TRUE(Routine("RUNTASK", {A(a.str("PROG1")), 1}).ok);
  EXPECT_TRUE(fake.run);
  EXPECT_TRUE(Routine("SETTASK", {A(a.str("PROG1")), 50}).ok);
  EXPECT_EQ(fake.period, 50);
  EXPECT_EQ(Routine("GETTASK", {A(a.str("PROG1"))}).cpu.eax, 1u);
  EXPECT_TRUE(Routine("CALLTASK", {A(a.str("PROG1"))}).ok);
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(Routine("GETMAINHWND", {}).cpu.eax, 0x1234u);
  EXPECT_TRUE(Routine("PROCESSMESSAGES", {3}).ok);
  EXPECT_EQ(fake.messages, 3);
  // Takes the fake hooks out again, so that other tests run as without a program.
  SetSystemHooks({});

  // Files, in a folder of this test.
  std::string dir = testing::TempDir() + "sysunit" + std::to_string(getpid());
  // The process number in the folder's name keeps runs at the same time apart.
  ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
  std::string file = dir + "/Log.txt";
  uint32_t* handle = a.cell<uint32_t>(0);
  EXPECT_TRUE(Routine("FILETEXTAPPEND", {A(handle), A(a.str(file))}).ok);
  EXPECT_TRUE(Routine("WRITELN", {A(handle), A(a.str("first"))}).ok);
  r = Routine("EOF", {A(handle)});  // a file open for writing has no end to test
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "I/O error 104");
  EXPECT_TRUE(Routine("FILETEXTCLOSE", {A(handle)}).ok);
  // Closing sets the program's handle to 0, and the same variable then serves to open the file for
  // reading.
  EXPECT_EQ(*handle, 0u);
  EXPECT_TRUE(Routine("FILETEXTOPEN", {A(handle), A(a.str(file))}).ok);
  EXPECT_EQ(Routine("EOF", {A(handle)}).cpu.eax & 0xFF, 0u);
  EXPECT_TRUE(Routine("READLN", {A(handle), A(res), 255}).ok);
  EXPECT_EQ(Text(res), "first");
  // The file holds one line, so reading it reaches the end.
  EXPECT_EQ(Routine("EOF", {A(handle)}).cpu.eax & 0xFF, 1u);
  EXPECT_TRUE(Routine("FILETEXTCLOSE", {A(handle)}).ok);
  EXPECT_EQ(Routine("FILEEXISTS", {A(a.str(file))}).cpu.eax & 0xFF, 1u);
  EXPECT_EQ(Routine("FILECOPY", {A(a.str(file)), A(a.str(dir + "/Copy.txt"))}).cpu.eax & 0xFF, 1u);
  // The text of the first file is added to the end of the second, so Copy.txt now holds the line
  // twice.
  EXPECT_EQ(Routine("FILECONCAT", {A(a.str(file)), A(a.str(dir + "/Copy.txt"))}).cpu.eax & 0xFF, 1u);
  // The file was made as Copy.txt and is named here as COPY.TXT: names must be found without
  // regard to case, even on a file system that tells them apart.
  EXPECT_EQ(Routine("FILERENAME", {A(a.str(dir + "/COPY.TXT")), A(a.str(dir + "/Both.txt"))}).cpu.eax & 0xFF, 1u);
  std::ifstream both(dir + "/Both.txt");
  std::string content((std::istreambuf_iterator<char>(both)), std::istreambuf_iterator<char>());
  // WRITELN ends its lines with CR and LF, and the copies keep both.
  EXPECT_EQ(content, "first\r\nfirst\r\n");
  EXPECT_EQ(Routine("FILEDELETE", {A(a.str(dir + "/Both.txt"))}).cpu.eax & 0xFF, 1u);
  EXPECT_EQ(Routine("FILEEXISTS", {A(a.str(dir + "/Both.txt"))}).cpu.eax & 0xFF, 0u);
  EXPECT_EQ(Routine("EXTRACTRES", {A(a.str("NOTHERE.TXT")), A(a.str(dir + "/x"))}).cpu.eax & 0xFF, 0u);
  (void)system(("rm -rf " + dir).c_str());

  // Sun: the slot call gives what the native gives for the same arguments, in the same order.
  std::vector<uint32_t> latLong = RealCell(48.85L);
  PushReal(latLong, 2.35L);
  r = Routine("GetSunSet", {}, latLong);
  // Exact equality is right here: the slot must run the same computation and lose no bit of the
  // 80-bit result.
  EXPECT_EQ(r.st0, sys_GetSunSet(48.85L, 2.35L));
  r = Routine("GetSunrise", {}, latLong);
  EXPECT_EQ(r.st0, sys_GetSunrise(48.85L, 2.35L));
  // Swapped arguments give another time, so the equalities above do prove the order of the two
  // cells.
  EXPECT_NE(r.st0, sys_GetSunrise(2.35L, 48.85L));

  // Nothing of the table was left out.
  for (const BuiltinEntry& e : BuiltinEntries())
    if (e.kind == BuiltinKind::Routine) {
      EXPECT_TRUE(called.count(e.name)) << e.name << " was not called";
    }
}

#endif

// The compiler helpers called through their slots with their register contracts.
#include <gtest/gtest.h>

#if defined(__i386__)

#include <climits>
#include <set>

#include "pascal/sysunit/builtin_table.h"
#include "pascal/sysunit/tests/slotcall.h"

namespace {

// Names of the helpers called so far. Helper fills it and the end of the test compares it with the
// table, so a helper added to the table without a call here fails the test.
std::set<std::string> called;
using Field = uint32_t Cpu::*;

// Calls a helper and checks it changed no register but those named (and left ESP and EBP alone).
SlotResult Helper(const char* name, Cpu in, std::initializer_list<Field> changes, std::vector<long double> fpu = {}) {
  SlotResult r = CallThroughSlot(name, in, {}, fpu);
  called.insert(name);
  // A call ended by an error has no register contract to check; the caller looks at r.error
  // instead.
  if (!r.ok) return r;
  // Starts from the registers passed in and takes over the result only for the registers allowed
  // to change, so one comparison covers all the others.
  Cpu expected = in;
  for (Field f : changes) expected.*f = r.cpu.*f;
  EXPECT_EQ(r.cpu, expected) << name << " changed a register outside its contract";
  EXPECT_EQ(r.espShift, 0) << name;
  EXPECT_EQ(r.ebp, EbpSentinel) << name;
  return r;
}

Cpu With(uint32_t eax, uint32_t esi) {
  Cpu c;
  c.eax = eax;
  c.esi = esi;
  return c;
}

// The default EBX is a recognisable pattern: a helper that does not take EBX as an index must hand
// it back unchanged.
Cpu Strings(const uint8_t* eaxString, const uint8_t* edxString, uint32_t ebx = 0xB0B0B0B0) {
  Cpu c;
  c.eax = A(eaxString);
  c.edx = A(edxString);
  c.ebx = ebx;
  return c;
}

}  // namespace

TEST(Helpers, EveryHelperOfTheTableKeepsItsContract) {
  Args a;
  SlotResult r;
  const Field eax = &Cpu::eax, ecx = &Cpu::ecx, edx = &Cpu::edx, ebx = &Cpu::ebx, esi = &Cpu::esi;

  // Integer operators on EAX and ESI.
  EXPECT_EQ(int32_t(Helper("MOD", With(uint32_t(-7), 3), {eax}).cpu.eax), -1);
  // The remainder takes the sign of the dividend: -7 MOD 3 gives -1, 7 MOD -3 gives 1.
  EXPECT_EQ(int32_t(Helper("MOD", With(7, uint32_t(-3)), {eax}).cpu.eax), 1);
  // The quotient 2147483648 does not fit in 32 bits and a plain IDIV would trap, yet the helper
  // must answer 0.
  EXPECT_EQ(Helper("MOD", With(uint32_t(INT_MIN), uint32_t(-1)), {eax}).cpu.eax, 0u);
  r = Helper("MOD", With(5, 0), {eax});  // a zero divisor ends the program's call
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("Division by zero", 0), 0u) << r.error;
  // Shift counts work modulo 32, so 33 shifts by one place.
  EXPECT_EQ(Helper("SHL", With(1, 33), {eax}).cpu.eax, 2u);
  EXPECT_EQ(Helper("SHR", With(0x80000000, 31), {eax}).cpu.eax, 1u);
  EXPECT_EQ(Helper("ORINT", With(0xF0F0, 0x0FF0), {eax}).cpu.eax, 0xFFF0u);
  EXPECT_EQ(Helper("ANDINT", With(0xF0F0, 0x0FF0), {eax}).cpu.eax, 0x00F0u);
  EXPECT_EQ(Helper("XORINT", With(0xF0F0, 0x0FF0), {eax}).cpu.eax, 0xFF00u);

  // Reals on the x87 stack.
  r = Helper("DIVZERO", Cpu{}, {eax}, {7, 2});
  // Both operands are popped and one quotient stays. The divisor is the value pushed last: 7 / 2 =
  // 3.5.
  EXPECT_EQ(r.fpuDepth, 1);
  EXPECT_EQ(r.st0, 3.5L);
  // Unlike MOD, a real division by zero goes on, with 0 as its result.
  r = Helper("DIVZERO", Cpu{}, {eax}, {7, 0});
  EXPECT_EQ(r.fpuDepth, 1);
  EXPECT_EQ(r.st0, 0.0L);
  r = Helper("EXT2INT", Cpu{}, {eax}, {2.5L});
  EXPECT_EQ(r.cpu.eax, 2u);  // to nearest, ties to even
  EXPECT_EQ(r.fpuDepth, 0);
  EXPECT_EQ(int32_t(Helper("EXT2INT", Cpu{}, {eax}, {-3.5L}).cpu.eax), -4);
  // INT2BYTE only rounds: 300 does not fit in a byte and still comes back whole.
  EXPECT_EQ(Helper("INT2BYTE", Cpu{}, {eax}, {300.4L}).cpu.eax, 300u);
  r = Helper("EXT2INTESI", Cpu{}, {esi}, {7.6L});
  EXPECT_EQ(r.cpu.esi, 8u);
  EXPECT_EQ(r.fpuDepth, 0);
  // The operand is read through the address in ESI, and its value is left both in EAX and on the
  // x87 stack.
  r = Helper("BYTE2INT", With(0, A(a.cell<uint8_t>(200))), {eax});
  EXPECT_EQ(r.cpu.eax, 200u);
  EXPECT_EQ(r.st0, 200.0L);
  EXPECT_EQ(r.fpuDepth, 1);
  // The word is widened without sign: 0xFFFF gives 65535 and not -1.
  r = Helper("WORD2INT", With(0, A(a.cell<uint16_t>(0xFFFF))), {eax});
  EXPECT_EQ(r.cpu.eax, 65535u);
  EXPECT_EQ(r.st0, 65535.0L);
  r = Helper("EAX2REAL", With(uint32_t(-5), 0), {});
  EXPECT_EQ(r.st0, -5.0L);
  EXPECT_EQ(r.fpuDepth, 1);
  r = Helper("ESI2REAL", With(0, 7), {});
  EXPECT_EQ(r.st0, 7.0L);

  // Saturating stores: clamped at both ends, rounded to nearest-even in between; the bytes around the
  // target stay untouched and nothing is left on the x87 stack.
  struct Store {
    const char* name;
    long double value;
    int64_t stored;
  };
  for (Store s : {Store{"STOREBYTEORMAXBYTE", 300.7L, 255}, {"STOREBYTEORMAXBYTE", -3, 0},
                  {"STOREBYTEORMAXBYTE", 12.5L, 12}, {"STOREBYTEORMAXBYTE", 254.6L, 255},
                  {"STOREBYTEORMAXBYTE", 0.4L, 0}, {"STOREWORDORMAXWORD", 70000, 65535},
                  {"STOREWORDORMAXWORD", -1, 0}, {"STOREWORDORMAXWORD", 1234.5L, 1234},
                  {"STOREWORDORMAXWORD", 1235.5L, 1236}, {"STOREINTORMAXINTEGER", 3e9L, INT_MAX},
                  {"STOREINTORMAXINTEGER", -3e9L, INT_MIN}, {"STOREINTORMAXINTEGER", -7.5L, -8},
                  {"STOREINTORMAXINTEGER", 2147483646.6L, INT_MAX}}) {
    uint8_t* area = a.str("");
    // The target starts at area + 4, so that bytes 3 and 4 + width serve as guards on both sides.
    std::memset(area, 0xEE, 16);
    r = Helper(s.name, With(0x11223344, A(area + 4)), {}, {s.value});
    // The sixth letter of the name tells the size of the target: B for one byte, W for two,
    // otherwise four.
    size_t width = s.name[5] == 'B' ? 1 : s.name[5] == 'W' ? 2 : 4;
    int64_t got = 0;
    std::memcpy(&got, area + 4, width);
    // The copy fills only the low four bytes of got, so a stored -8 would read as 4294967288
    // without this sign extension.
    if (width == 4) got = int32_t(got);
    EXPECT_EQ(got, s.stored) << s.name << " of " << double(s.value);
    EXPECT_EQ(area[3], 0xEE);
    EXPECT_EQ(area[4 + width], 0xEE) << s.name;
    EXPECT_EQ(r.fpuDepth, 0) << s.name;
  }

  // Short strings.
  uint8_t* dst = a.buffer();
  // EAX holds the target and EDX the source. The target's address comes back in EDX.
  r = Helper("PSTRCPY", Strings(dst, a.str("abc")), {eax, ecx, edx});
  EXPECT_EQ(Text(dst), "abc");
  EXPECT_EQ(r.cpu.edx, A(dst));
  r = Helper("PSTRCAT", Strings(dst, a.str("de")), {eax, ecx, edx});
  EXPECT_EQ(Text(dst), "abcde");
  EXPECT_EQ(r.cpu.edx, A(dst));
  std::string first(200, 'a'), second;
  for (int i = 0; i < 100; ++i) second += char('0' + i % 10);
  uint8_t* long1 = a.str(first);
  Helper("PSTRCAT", Strings(long1, a.str(second)), {eax, ecx, edx});
  // The first string fills 200 characters, so only 55 of the second's 100 fit.
  EXPECT_EQ(Text(long1), first + second.substr(0, 55));  // 255 characters
  struct Compare {
    const char *left, *right;
    uint32_t equal;
  };
  for (Compare c : {Compare{"", "", 1}, {"A", "a", 0}, {"abc", "abc", 1}, {"abc", "abd", 0}, {"ab", "abc", 0}})
    EXPECT_EQ(Helper("PSTRCMP", Strings(a.str(c.left), a.str(c.right)), {eax, ecx, edx}).cpu.eax, c.equal)
        << '"' << c.left << "\" = \"" << c.right << '"';
  // The index of the character to copy is the low byte of EBX, here 2, which picks the "e" of
  // "Hello".
  r = Helper("PSTRCPYX", Strings(dst, a.str("Hello"), 0x12345602), {ebx, edx});
  EXPECT_EQ(Text(dst), "e");
  EXPECT_EQ(r.cpu.ebx, 2u);  // EBX keeps its low byte only
  EXPECT_EQ(r.cpu.edx, A(dst));
  uint8_t* ab = a.str("ab");
  // Appends one character of the source, the one EBX points out: the second of "xyz".
  r = Helper("PSTRCATX", Strings(ab, a.str("xyz"), 2), {edx});
  EXPECT_EQ(Text(ab), "aby");
  EXPECT_EQ(r.cpu.edx, A(ab));
  r = Helper("PSTRCATX", Strings(long1, a.str("xyz"), 1), {edx});  // full: nothing is written past 255
  EXPECT_EQ(Text(long1), first + second.substr(0, 55));
  uint8_t* abc = a.str("abc");
  // Replaces the character at the index in BL, 2, by the first one of the source. BH is 0xFF on
  // entry to show that it takes no part in the index.
  r = Helper("PSTRAFFECTX", Strings(abc, a.str("Z"), 0x1234FF02), {ebx, ecx});
  EXPECT_EQ(Text(abc), "aZc");
  EXPECT_EQ(r.cpu.ebx, 0x12340002u);  // BH cleared
  Helper("PSTRAFFECTX", Strings(abc, a.str("Q"), 5), {ebx, ecx});
  EXPECT_EQ(abc[0], 5);  // an index past the end becomes the length
  EXPECT_EQ(abc[5], 'Q');

  for (const BuiltinEntry& e : BuiltinEntries())
    if (e.kind == BuiltinKind::Helper) {
      EXPECT_TRUE(called.count(e.name)) << e.name << " was not called";
    }
}

#endif

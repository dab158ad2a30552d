// Edge cases of the built-ins, through their slots: power flow, stack shapes, and the built-ins that
// end the program's call with an error instead of going on with a wrong value.
#include <gtest/gtest.h>

#if defined(__i386__)

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "pascal/machine/portspace.h"
#include "pascal/sysunit/syshooks.h"
#include "pascal/sysunit/sysvars.h"
#include "pascal/sysunit/tests/slotcall.h"
#include "platform/tests/fakevolumes.h"
#include "platform/tests/waitfor.h"

namespace {

SlotResult Call(const char* name, std::vector<uint32_t> units, std::vector<uint32_t> stack = {}) {
  Cpu in;
  if (units.size() > 0) in.eax = units[0];
  if (units.size() > 1) in.edx = units[1];
  if (units.size() > 2) in.ecx = units[2];
  return CallThroughSlot(name, in, stack);
}

}  // namespace

TEST(PowerFlow, Compute3DiffuseAndIset) {
  struct Case {
    const char* name;
    std::vector<uint32_t> args;
    int32_t before, after;
    int result;  // -1: a procedure
  };
  for (const Case& c : {Case{"COMPUTE3", {1, 0, 1}, 7, 5, -1}, Case{"COMPUTE3", {1, 0, 1}, 2, 0, -1},
                        Case{"COMPUTE3", {0xFF, 0xFE, 0x01}, -1, 5, -1},  // bit 0 of each byte only
                        Case{"DIFFUSE", {12}, 4, 12, -1}, Case{"DIFFUSE", {12}, 1, 1, -1},
                        Case{"ISET", {6}, 7, 1, 1}, Case{"ISET", {6}, 5, 1, 0}}) {
    SysVars.POTENTIEL = c.before;
    SlotResult r = Call(c.name, c.args);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(SysVars.POTENTIEL, c.after) << c.name << " from " << c.before;
    if (c.result >= 0) {
      EXPECT_EQ(int(r.cpu.eax & 0xFF), c.result) << c.name << " from " << c.before;
    }
  }
  SysVars.POTENTIEL = -1;
}

// B0..B2 in registers, B3 pushed first and B15 last: a word with every bit distinct shows the order.
TEST(StackShapes, Compute16TakesItsArgumentsInDeclarationOrder) {
  const uint32_t word = 0xA5C3;
  std::vector<uint32_t> units, stack;
  for (int i = 0; i < 16; ++i) (i < 3 ? units : stack).push_back((word >> i) & 1);
  SysVars.POTENTIEL = -1;
  SlotResult r = Call("COMPUTE16", units, stack);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.espShift, 0);  // RET 52
  EXPECT_EQ(uint32_t(SysVars.POTENTIEL), word);
  SysVars.POTENTIEL = -1;
}

TEST(StackShapes, DeleteAndCopyTakeTheirLastCellFromTheStack) {
  Args a;
  uint8_t* s = a.str("abcdef");
  SlotResult r = Call("DELETE", {A(s), 255, 2}, {10});  // more than is left: up to the end
  EXPECT_TRUE(r.ok && r.espShift == 0);
  EXPECT_EQ(Text(s), "a");
  uint8_t* res = a.buffer();
  for (auto [start, count, want] : {std::tuple{0, 2, "ab"}, {5, 9, "ef"}, {7, 1, ""}, {2, -1, ""}}) {
    r = Call("COPY", {A(a.str("abcdef")), uint32_t(start), uint32_t(count)}, {A(res)});
    EXPECT_TRUE(r.ok && r.espShift == 0);
    EXPECT_EQ(Text(res), want) << "COPY from " << start << " count " << count;
  }
}

TEST(StackShapes, InsertNeverPassesTheLongestLength) {
  Args a;
  uint8_t* s = a.str(std::string(250, 'x'));
  SlotResult r = Call("INSERT", {A(a.str("0123456789")), A(s), 255}, {1});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Text(s), "0123456789" + std::string(245, 'x'));
}

TEST(StackShapes, GetSunSetTakesLatitudeThenLongitude) {
  // Both Reals on the stack: Latitude pushed first (12 bytes), Longitude nearest the return address.
  std::vector<uint32_t> stack;
  PushReal(stack, 48.85L);
  PushReal(stack, 2.35L);
  SlotResult r = CallThroughSlot("GetSunSet", Cpu{}, stack);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.espShift, 0);  // RET 24
  EXPECT_EQ(r.fpuDepth, 1);
  long double day = truncl(r.st0);
  EXPECT_GT(r.st0 - day, 0.6L);  // an evening in Paris, whatever the season
  EXPECT_LT(r.st0 - day, 0.95L);
}

TEST(Strings, ValGivesThePositionOfTheFirstBadCharacter) {
  Args a;
  long double* target = a.cell<long double>(-1);
  int32_t* status = a.cell<int32_t>(-1);
  for (auto [text, want] : {std::pair{"x", 1}, {"", 1}, {"12x", 3}, {" 1 ", 3}, {"-x", 2}, {"+", 2}, {" -x", 3}}) {
    ASSERT_TRUE(Call("VAL", {A(a.str(text)), A(target), A(status)}).ok);
    EXPECT_EQ(*status, want) << '"' << text << '"';
  }
}

// A unit's data is packed: a VAR parameter may lie at any address. Each variable sits at an odd
// address between guard bytes; the routine reads and writes it whole and nothing beside it.
TEST(VarParameters, LieAtAnyAddressOfTheUnitsData) {
  Args a;
  uint8_t* data = a.buffer();
  std::memset(data, 0xEE, 256);
  auto at = [&](int offset) { return A(data + offset); };
  auto i32 = [&](int offset) {
    int32_t v;
    std::memcpy(&v, data + offset, 4);
    return v;
  };
  auto put = [&](int offset, int32_t v) { std::memcpy(data + offset, &v, 4); };

  // VAL: a Real (10 bytes) at 1, its status at 13.
  ASSERT_TRUE(Call("VAL", {A(a.str("12.5")), at(1), at(13)}).ok);
  long double real = 0;
  std::memcpy(&real, data + 1, 10);
  EXPECT_EQ(real, 12.5L);
  EXPECT_EQ(i32(13), 0);
  ASSERT_TRUE(Call("VAL", {A(a.str("1x")), at(1), at(13)}).ok);
  EXPECT_EQ(i32(13), 2);

  // Bits of an Integer at 21.
  put(21, 0);
  ASSERT_TRUE(Call("SETBIT", {at(21), 9}).ok);
  ASSERT_TRUE(Call("FIXBIT", {at(21), 0, 1}).ok);
  EXPECT_EQ(i32(21), 0x201);
  ASSERT_TRUE(Call("RESETBIT", {at(21), 9}).ok);
  EXPECT_EQ(i32(21), 1);

  // A pointer at 27, a text file's handle at 33.
  ASSERT_TRUE(Call("GETMEM", {at(27), 8}).ok);
  EXPECT_NE(i32(27), 0);
  ASSERT_TRUE(Call("FREEMEM", {at(27), 8}).ok);
  const std::string file = testing::TempDir() + "unaligned" + std::to_string(getpid()) + ".txt";
  ASSERT_TRUE(Call("FILETEXTAPPEND", {at(33), A(a.str(file))}).ok);
  EXPECT_NE(i32(33), 0);
  EXPECT_TRUE(Call("WRITELN", {at(33), A(a.str("line"))}).ok);
  EXPECT_TRUE(Call("FILETEXTCLOSE", {at(33)}).ok);
  EXPECT_EQ(i32(33), 0);
  std::remove(file.c_str());

  for (int guard : {0, 11, 12, 17, 18, 19, 20, 25, 26, 31, 32, 37, 38})
    EXPECT_EQ(data[guard], 0xEE) << "byte " << guard;
}

TEST(Raising, BuiltinsThatRaiseEndTheCallWithTheirText) {
  Args a;
  uint32_t* block = a.cell<uint32_t>(0);
  uint32_t* handle = a.cell<uint32_t>(0x1000);
  struct Case {
    const char* name;
    std::vector<uint32_t> units, stack;
    std::string error;
  };
  for (const Case& c : {
           Case{"STRTOFLOAT", {A(a.str("1,5"))}, {}, "'1,5' is not a valid floating point value"},
           Case{"STRTODATETIME", {A(a.str("31/02/2023"))}, {}, "'31/02/2023' is not a valid date and time"},
           Case{"STRTOTIME", {A(a.str("25:00"))}, {}, "'25:00' is not a valid time"},
           Case{"ENCODEDATE", {2023, 13, 1}, {}, "Invalid argument to date encode"},
           Case{"ENCODETIME", {10, 60, 0}, {0}, "Invalid argument to time encode"},
           Case{"READLN", {A(handle), A(a.buffer()), 255}, {}, "I/O error 103"},
           Case{"WRITELN", {A(handle), A(a.str("x"))}, {}, "I/O error 103"},
           Case{"EOF", {A(handle)}, {}, "I/O error 103"},
           Case{"FREEMEM", {A(block), 4}, {}, "Invalid pointer operation"},
       }) {
    *block = A(a.buffer());  // never handed out by GETMEM
    SlotResult r = Call(c.name, c.units, c.stack);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
  // The next call runs normally.
  uint8_t* res = a.buffer();
  EXPECT_TRUE(Call("INTTOSTR", {7, A(res)}).ok);
  EXPECT_EQ(Text(res), "7");
}

TEST(Raising, FailedPortRequestIsReportedNotAnsweredWithTheLastValue) {
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error));
  ASSERT_TRUE(Call("WRITEPORT", {0x300, 0x42}).ok);
  EXPECT_EQ(Call("READPORT", {0x300}).cpu.eax, 0x42u);
  setenv("KPLC_PORTIO", "/nonexistent/port", 1);
  EXPECT_FALSE(OpenPortDevice(error));
  SlotResult r = Call("READPORT", {0x300});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "READPORT: port request failed");
  r = Call("WRITEPORT", {0x300, 1});
  EXPECT_EQ(r.error, "WRITEPORT: port request failed");
  unsetenv("KPLC_PORTIO");
  setenv("KPLC_MEMIO", "/nonexistent/mem", 1);
  EXPECT_FALSE(OpenPortDevice(error));
  EXPECT_EQ(Call("READMEM", {0xD000, 0x10}).error, "READMEM: memory request failed");
  EXPECT_EQ(Call("WRITEMEM", {0xD000, 0x10, 1}).error, "WRITEMEM: memory request failed");
  unsetenv("KPLC_MEMIO");
  ASSERT_TRUE(OpenPortDevice(error));
}

// A USB stick mounted, then unmounted: programs read its arrival, then its removal, in USBCHANGE.
TEST(VolumeEvents, RemovableVolumesComingAndGoingSetUsbChange) {
  FakeVolumes fake;
  SysVars.USBCHANGE = 0;
  auto watch = WatchVolumeEvents(fake.MountTable(), fake.SysBlock(), 20);
  fake.Mount("/dev/sdb1 /media/stick vfat rw 0 0\n");
  EXPECT_TRUE(WaitFor([] { return SysVars.USBCHANGE == 32768; }));
  fake.Mount("");
  EXPECT_TRUE(WaitFor([] { return SysVars.USBCHANGE == 32772; }));
  watch.reset();
  SysVars.USBCHANGE = 0;
}

TEST(Hooks, WithoutAProgramTheBuiltinsAnswerAsForUnknownNames) {
  SetSystemHooks({});
  Args a;
  EXPECT_EQ(Call("GETTASK", {A(a.str("NOPROG"))}).cpu.eax, 4u);
  EXPECT_EQ(Call("GETKPUTYPE", {A(a.str("X"))}).cpu.eax, 18u);
  EXPECT_EQ(Call("GETKPUADDR", {A(a.str("X"))}).cpu.eax, 0u);
  uint8_t* res = a.str("old");
  EXPECT_TRUE(Call("GETKPUVALUE", {A(a.str("X")), A(res)}).ok);
  EXPECT_EQ(Text(res), "");
  EXPECT_TRUE(Call("KPLOAD", {A(a.str("PROG"))}).ok);  // no link variable bound: nothing written
}

#endif

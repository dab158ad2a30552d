// Every entry of the built-in table has its native storage or code.
#include <gtest/gtest.h>

#include <cstring>

#include "pascal/sysunit/builtin_table.h"
#include "pascal/sysunit/nativetable.h"
#include "pascal/sysunit/sysvars.h"

// Reads the live SysVars, so a test that runs earlier in the same process has to put back the
// variables it changes.
TEST(Binding, EveryVariableHasStorageWithItsInitialValue) {
  for (const BuiltinEntry& e : BuiltinEntries()) {
    if (e.kind != BuiltinKind::Variable) continue;
    const auto* p = static_cast<const uint8_t*>(BuiltinVarAddress(e.name));
    ASSERT_NE(p, nullptr) << e.name;
    // Stays 0 for a type not read below, such as a Real, whose table entry must then have 0 as its
    // initial value. For a String the byte read is its length, so an empty one also gives 0.
    int32_t value = 0;
    if (e.type == pt::Integer) std::memcpy(&value, p, 4);
    if (e.type == pt::Boolean || e.type == pt::String) value = p[0];
    EXPECT_EQ(value, e.initial) << e.name;
  }
}

TEST(Binding, VariableNamesMatchWithoutRegardToCase) {
  EXPECT_EQ(BuiltinVarAddress("_PARAM1EXT"), BuiltinVarAddress("_PARAM1Ext"));
  EXPECT_EQ(BuiltinVarAddress("_indicefunc"), &SysVars.IndiceFunc);
  EXPECT_EQ(BuiltinVarAddress("start_prog"), &SysVars.START_PROG);
  EXPECT_EQ(BuiltinVarAddress("_PARAM5"), nullptr);
}

TEST(Binding, ParameterAreaKeepsItsLayout) {
  auto at = [](const char* n) { return static_cast<const uint8_t*>(BuiltinVarAddress(n)); };
  // Three steps of one 4-byte cell: 3 * 4 = 12.
  EXPECT_EQ(at("_PARAM4") - at("_PARAM1"), 12);
  EXPECT_EQ(at("_INDICEFunc") - at("_PARAM4"), 4);
  // The 10-byte reals start 12 bytes apart: 3 * 12 = 36.
  EXPECT_EQ(at("_PARAM4Ext") - at("_PARAM1Ext"), 36);
  EXPECT_EQ(at("_PARAM4Bol") - at("_PARAM1EBol"), 3);
}

#if defined(__i386__)

TEST(Binding, EveryRoutineAndHelperHasANative) {
  for (const BuiltinEntry& e : BuiltinEntries())
    if (e.kind != BuiltinKind::Variable) {
      EXPECT_NE(NativeAddress(e.name), nullptr) << e.name;
    }
  EXPECT_EQ(NativeAddress("getsunset"), NativeAddress("GetSunSet"));
  // Two names of one routine have to share the same code address.
  EXPECT_EQ(NativeAddress("@"), NativeAddress("ADDR"));
  EXPECT_EQ(NativeAddress("NOSUCHROUTINE"), nullptr);
}

#else

TEST(Binding, NoNativeCodeOutsideTheI386RunTime) { EXPECT_EQ(NativeAddress("INTTOSTR"), nullptr); }

#endif

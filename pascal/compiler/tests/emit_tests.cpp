// The code buffer: fix-ups recorded by name, their names' limit, and byte insertion moving them.
#include <gtest/gtest.h>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"

namespace {

TVar& AddVar(Compiler& c, const std::string& name, uint8_t type, int32_t offset) {
  TVar& v = c.vars.emplace_back();
  v.name = name;
  v.hash = KeywordHash(name);
  v.type = type;
  v.offset = offset;
  return v;
}

}  // namespace

TEST(CodeBuffer, FixupsFollowInsertedBytes) {
  Compiler c;
  TVar& x = AddVar(c, "X", pt::Integer, 12);
  TVar& local = AddVar(c, "L", pt::Integer, -4);
  local.local = true;
  c.Emit8(0xB8);
  EXPECT_EQ(c.EmitDataRef(x, 2), 0);
  c.Emit8(0xBE);
  EXPECT_EQ(c.EmitDataRef(local), -1);  // a local has no fix-up
  c.qualifier = "UNIT1";
  c.EmitDataRef(x);
  EXPECT_EQ(c.qualifier, "");  // a qualifier serves one reference

  ASSERT_EQ(c.dataFixups.size(), 2u);
  EXPECT_EQ(c.dataFixups[0].offset, 1);
  EXPECT_EQ(c.dataFixups[0].addend, 2);
  EXPECT_EQ(c.dataFixups[1].name, "X UNIT1");
  EXPECT_EQ(c.dataFixups[1].offset, 10);
  EXPECT_EQ(c.code[1], 12);  // the provisional value is the variable's offset
  EXPECT_TRUE(x.used);

  c.InsertByte(5, 0x50);
  EXPECT_EQ(c.code[5], 0x50);
  EXPECT_EQ(c.dataFixups[0].offset, 1);   // before the insertion point
  EXPECT_EQ(c.dataFixups[1].offset, 11);  // after it
}

TEST(CodeBuffer, NamesThatCannotEndAFixupListAreRefused) {
  Compiler c;
  TVar& fits = AddVar(c, "'" + std::string(252, 'a') + "'", pt::ConstStr, 0);
  TVar& tooLong = AddVar(c, "'" + std::string(253, 'a') + "'", pt::ConstStr, 0);
  c.EmitDataRef(fits);
  EXPECT_EQ(c.errorText, "");
  c.EmitDataRef(tooLong);  // its 255-byte name would read as the end of the list
  EXPECT_EQ(c.errorText, ErrorMessage(ExtraMessage::NameTooLong));
  EXPECT_EQ(c.dataFixups.size(), 1u);
}

TEST(CodeBuffer, HelperCallsGoThroughTheRoutineSlot) {
  Compiler c;
  TFunc& f = c.funcs.emplace_back();
  f.name = "PSTRCPY";
  f.hash = KeywordHash(f.name);
  f.result = pt::String;
  f.entry = 8;
  EXPECT_EQ(c.EmitHelperCall("PSTRCPY"), pt::String);
  EXPECT_EQ(c.code, (std::vector<uint8_t>{0xFF, 0x15, 8, 0, 0, 0}));
  ASSERT_EQ(c.routineFixups.size(), 1u);
  EXPECT_EQ(c.routineFixups[0].offset, 2);
  c.EmitHelperCall("NOSUCH");
  EXPECT_EQ(c.errorText, "Fonction NOSUCH Non définie");
}

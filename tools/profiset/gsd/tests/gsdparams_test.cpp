// User parameter definitions of the modular fixture and the parameter bytes written through them.
#include "tools/profiset/gsd/gsdparams.h"
#include "tools/profiset/gsd/tests/gsdfixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The text tables are read before each test because a definition holds only a table number;
// PrmValueText and PrmListValue look the texts and values up in these lists.
class GsdParams : public testing::Test {
 protected:
  void SetUp() override { ReadPrmTextTables(Modular, lists); }
  PrmTextLists lists;
};

TEST_F(GsdParams, DefinitionsAndTextTables) {
  EXPECT_EQ(lists[1].size(), 2u);
  EXPECT_EQ(lists[2][1].text, "All");
  EXPECT_EQ(lists[2][1].value, 7);
  EXPECT_EQ(lists[3][1].value, 1000);

  const std::vector<PrmRef> head = ListExtUserPrmDataRefs(Modular);
  ASSERT_EQ(head.size(), 2u) << "the module blocks' references are left out";
  // The references are not sorted by offset: offset 1 comes before offset 0.
  EXPECT_EQ(head[0].reference, "1");
  EXPECT_EQ(head[0].offset, 1);
  EXPECT_EQ(head[1].offset, 0);
  const std::vector<PrmRef> module = ListModulePrmDataRefs(Modular, "4 ai");
  ASSERT_EQ(module.size(), 1u);
  EXPECT_EQ(module[0].reference, "4");

  PrmData bit = ReadExtUserPrmData(Modular, "1");
  EXPECT_EQ(bit.name, "Diagnosis");
  EXPECT_EQ(bit.kind, PrmBit);
  EXPECT_EQ(bit.firstBit, 2);
  EXPECT_EQ(bit.textRef, 1);
  PrmData area = ReadExtUserPrmData(Modular, "2");
  EXPECT_EQ(area.kind, PrmBitArea);
  EXPECT_EQ(area.firstBit, 4);
  EXPECT_EQ(area.lastBit, 6);
  PrmData cycle = ReadExtUserPrmData(Modular, "3");
  EXPECT_EQ(cycle.kind, PrmUnsigned16);
  EXPECT_EQ(cycle.min, 10);
  EXPECT_EQ(cycle.max, 255);
  EXPECT_EQ(cycle.textRef, -1);
  PrmData none = ReadExtUserPrmData(Modular, "99");
  EXPECT_EQ(none.name, "????");
  EXPECT_EQ(none.kind, PrmOther);

  EXPECT_TRUE(ReadGsdFlagLine(Compact, "9.6_supp"));
  EXPECT_FALSE(ReadGsdFlagLine(Compact, "19.2_supp"));
  EXPECT_FALSE(ReadGsdFlagLine(Compact, "3M_supp"));
  bool missing = false;
  // A false result alone does not tell an absent line from an absent file; the optional flag does.
  EXPECT_FALSE(ReadGsdFlagLine("/nonexistent/X.GSD", "9.6_supp", &missing));
  EXPECT_TRUE(missing);
}

TEST_F(GsdParams, ValuesReadAndWrittenThroughDefinitions) {
  // Bit(2) at offset 1 of $00,$05 reads On; choosing Off clears the bit.
  PrmData bit = ReadExtUserPrmData(Modular, "1");
  ParamBytes head("$00,$05", 2);
  EXPECT_EQ(PrmValueText(head, 1, bit, lists), "On");
  // $05 is binary 101, so clearing bit 2 leaves bit 0 and gives $01. PrmListValue takes the
  // position in the table, here 0 for Off, and returns the value stored for it.
  ASSERT_TRUE(head.Write(1, bit, PrmListValue(bit, lists, 0).value()));
  EXPECT_EQ(head.Text(), "$00,$01");

  PrmData area = ReadExtUserPrmData(Modular, "2");
  EXPECT_EQ(PrmValueText(ParamBytes("$70", 1), 0, area, lists), "All");
  ParamBytes areaBytes("$8F", 1);
  ASSERT_TRUE(areaBytes.Write(0, area, 2));
  // $8F is 1000 1111. Writing 2 puts 010 into bits 4 to 6 and keeps bit 7 and the low four bits:
  // 1010 1111, or $AF.
  EXPECT_EQ(areaBytes.Text(), "$AF");

  PrmData u16 = ReadExtUserPrmData(Modular, "3");
  ParamBytes two("0,0", 2);
  // 300 is $012C and is stored high byte first. It also lies above the definition's maximum of
  // 255, so Write does not clamp and the caller has to.
  ASSERT_TRUE(two.Write(0, u16, 300));
  EXPECT_EQ(two.Text(), "$01,$2C");
  EXPECT_EQ(two.Read(0, PrmUnsigned16), 300);

  PrmData speed = ReadExtUserPrmData(Modular, "4");
  ASSERT_TRUE(two.Write(0, speed, PrmListValue(speed, lists, 1).value()));
  EXPECT_EQ(two.Text(), "$03,$E8");
  EXPECT_EQ(PrmValueText(two, 0, speed, lists), "Fast");

  // Outside the bytes nothing is read or written.
  EXPECT_FALSE(two.Write(1, u16, 1));
  EXPECT_EQ(PrmValueText(two, 1, speed, lists), "Error");
  EXPECT_FALSE(two.Read(2, PrmUnsigned8));
  EXPECT_EQ(two.Text(), "$03,$E8");
  EXPECT_EQ(PrmValueText(two, 0, ReadExtUserPrmData(Modular, "99"), lists), "Error");
}

TEST_F(GsdParams, ParameterTexts) {
  ParamBytes loose("$1F, 12x, abc,", 5);  // leading characters form the number; missing fields are 0
  EXPECT_EQ(loose.Text(), "$1F,$0C,$00,$00,$00");
  EXPECT_EQ(ParamBytes("$FF,$FF", 1).Text(), "$FF");
  // Each byte takes three characters plus a comma between bytes: 64 * 3 + 63 = 255, while 65 bytes
  // would need 259.
  EXPECT_EQ(ParamBytes("", 64).Text()->size(), 255u);
  EXPECT_FALSE(ParamBytes("", 65).Text()) << "65 bytes pass 255 characters";

  const std::string path = testing::TempDir() + "odd-" + std::to_string(getpid()) + ".gsd";
  // Table number 501 must land in no list, and bits 6-9 do not fit one byte. The process number in
  // the name keeps parallel runs apart.
  std::ofstream(path) << "PrmText = 501\nText(0) = \"x\"\nEndPrmText\n"
                         "ExtUserPrmData = 1 \"Wide\"\nBitArea(6-9) 0 0-3\nEndExtUserPrmData\n";
  PrmTextLists odd;
  ReadPrmTextTables(path, odd);
  for (const auto& list : odd) EXPECT_TRUE(list.empty());
  EXPECT_EQ(ReadExtUserPrmData(path, "1").kind, PrmOther) << "a bit area past bit 7";
  std::remove(path.c_str());
}

}  // namespace

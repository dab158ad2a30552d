// The watch grid's hexadecimal and binary notations and the names "Visu +5 Vars" adds.
#include <gtest/gtest.h>

#include "ide/livewatch/watchformat.h"

namespace {

TEST(WatchFormat, HexAndBinaryShowAll32Bits) {
  EXPECT_EQ(FormatHex(255), "$000000FF");
  EXPECT_EQ(FormatHex(-1), "$FFFFFFFF");
  EXPECT_EQ(FormatHex(0x12AB0000), "$12AB0000");
  EXPECT_EQ(FormatBinary(10), "00000000 00000000 00000000 00001010");
  EXPECT_EQ(FormatBinary(int32_t(0x80000001u)), "10000000 00000000 00000000 00000001");
  // 32 digits and the three spaces between the four bytes make 35 characters, even for zero.
  EXPECT_EQ(FormatBinary(0).size(), 35u);
}

// Blanks and tabs are skipped without using up a bit, whereas another character takes a place as
// 0: "1x1" gives 4 + 0 + 1 = 5.
TEST(WatchFormat, BinaryTextIsReadFromItsLastCharacter) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"1010", 10},
      {" 10 10\t", 10},
      {"", 0},
      {"1x1", 5},  // any other character is a clear bit
      {"11111111 11111111 11111111 11111111", -1},
      {"1 00000000 00000000 00000000 00000011", 3},  // only the last 32 count
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBinaryText(c.text), c.value) << '"' << c.text << '"';
  // A value copied from the binary column and typed back must not change, separators included.
  EXPECT_EQ(ParseBinaryText(FormatBinary(123456789)), 123456789) << "the grid's own notation reads back";
}

TEST(WatchFormat, NumberedNamesCountOnFromTheNameOrStartAtOne) {
  // The number at the end is read as a whole, so AB10 continues with 11.
  EXPECT_EQ(NumberedNames("AB10", 5), (std::vector<std::string>{"AB11", "AB12", "AB13", "AB14", "AB15"}));
  EXPECT_EQ(NumberedNames("Mot", 2), (std::vector<std::string>{"Mot1", "Mot2"}));
  // The number may grow a digit: 9 becomes 10.
  EXPECT_EQ(NumberedNames("X9", 1), std::vector<std::string>{"X10"});
}

}  // namespace

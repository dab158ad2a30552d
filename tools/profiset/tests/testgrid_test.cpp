// The communication test's rows, buffer slices, byte texts and bounded exchange.
#include "tools/profiset/testgrid.h"
#include "tools/profiset/dp/tests/dpkit.h"

namespace {

TEST(TestBytes, BinaryDecimalAndHexTexts) {
  EXPECT_EQ(ByteToBinaryText(5), " 00000101");
  EXPECT_EQ(BinaryTextToByte("1111 0000"), 240);
  // Blanks are skipped and nine digits remain; the first 1 drops out.
  EXPECT_EQ(BinaryTextToByte("1 0000 0001"), 1);  // the last eight count
  EXPECT_EQ(BinaryTextToByte("11"), 3);
  EXPECT_EQ(FormatTestByte(255, ByteFormat::Hexadecimal), "FF");
  EXPECT_EQ(FormatTestByte(10, ByteFormat::Hexadecimal), "0A");
  EXPECT_EQ(FormatTestByte(255, ByteFormat::Decimal), "255");

  struct Case {
    const char* text;
    ByteFormat format;
    std::optional<uint8_t> value;
  };
  // Typed text is judged more strictly than BinaryTextToByte does it: nine binary digits are
  // refused here instead of losing the first. Blanks around or between digits are accepted, as is
  // $ before a hexadecimal value, while an empty text gives no value.
  const Case cases[] = {{" 255 ", ByteFormat::Decimal, 255},       {"256", ByteFormat::Decimal, std::nullopt},
                        {"$FF", ByteFormat::Hexadecimal, 255},     {"ff", ByteFormat::Hexadecimal, 255},
                        {"1G", ByteFormat::Hexadecimal, std::nullopt}, {"12a", ByteFormat::Decimal, std::nullopt},
                        {"", ByteFormat::Decimal, std::nullopt},   {" 0000 0101", ByteFormat::Binary, 5},
                        {"1021", ByteFormat::Binary, std::nullopt}, {"111100001", ByteFormat::Binary, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseTestByte(c.text, c.format), c.value) << c.text;
}

// One test row stands for one byte, the inputs of a record before its outputs, and the stations
// take consecutive slices of the shared buffers.
TEST(TestLayout, RowsAndSlicesOfTheStations) {
  SlaveTable table{};
  auto add = [&](int row, int station, int inputs, int outputs) {
    table.Row(row).SetStation(station);
    table.Row(row).SetInputs(inputs);
    table.Row(row).SetOutputs(outputs);
  };
  add(1, 2, 2, 1);  // head and module of station 2
  add(2, 2, 0, 1);
  // Station 0 marks the record as free, so its 5 + 5 bytes must give no rows.
  add(3, 0, 5, 5);  // an empty row
  add(4, 9, 1, 0);
  const std::vector<TestRow> rows = TestRows(table);
  // Two inputs and one output from record 1, one output from record 2, one input from record 4.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].input && rows[1].input && !rows[2].input && !rows[3].input);
  const std::vector<TestStation> stations = TestStations(rows);
  ASSERT_EQ(stations.size(), 2u);
  EXPECT_EQ(stations[0].firstRow, 1);
  EXPECT_EQ(stations[0].lastRow, 4);
  EXPECT_EQ(stations[0].inputs, 2u);
  EXPECT_EQ(stations[0].outputs, 2u);
  EXPECT_EQ(stations[1].firstRow, 5);
  // Station 2 used input bytes 0 and 1, so station 9 starts at 2.
  EXPECT_EQ(stations[1].firstInput, 2u);
  EXPECT_EQ(stations[1].firstOutput, 2u);

  // 16 stations of 128 inputs: the last one ends past the 2000 input bytes.
  SlaveTable big{};
  for (int s = 1; s <= 16; ++s) {
    big.Row(s).SetStation(s);
    big.Row(s).SetInputs(128);
  }
  const std::vector<TestStation> many = TestStations(TestRows(big));
  ASSERT_EQ(many.size(), 16u);
  EXPECT_TRUE(many[14].InBuffers());  // 15 x 128 = 1920
  // Starts at 1920 and would end at 2048.
  EXPECT_FALSE(many[15].InBuffers());
}

TEST_F(DpFixture, ExchangeEndsWithinItsBound) {
  bus.slaves[4].inputs = {0x11, 0x22};
  bus.slaves[6] = {};
  WriteTable({{4, true, "", 0, "$11", 2, 0}, {6, true, "", 0, "", 0, 0}});
  // Without a card the exchange cannot succeed, so the first call shows that it gives up and
  // returns false instead of waiting on.
  master.SetCard(0, 0);
  master.StartMaster();  // no card settings: the master starts nothing
  uint8_t out[4] = {}, in[4] = {};
  EXPECT_FALSE(ExchangeWithinBound(master, clock, 4, out, in));

  master.SetCard(Base, 1500000);
  ASSERT_TRUE(master.InitUart());
  master.InitAllStations();
  // Moves the test clock on after the initialisation, before the first exchange.
  clock.Pause(100);
  EXPECT_TRUE(ExchangeWithinBound(master, clock, 4, out, in));
  EXPECT_EQ(in[1], 0x22);
  // A station with neither inputs nor outputs never reports done: the bound ends the calls.
  const uint32_t start = clock.ms;
  EXPECT_FALSE(ExchangeWithinBound(master, clock, 6, out, in));
  // The calls lie 10 ms apart, and n calls have n - 1 pauses between them. The clock must have
  // moved at least that far, which shows that the whole bound was used.
  EXPECT_GE(clock.ms - start, 10u * (MaxExchangeCalls - 1));
}

}  // namespace

// A station described the way device makers write GSD files (module names ending in blanks, identifiers
// of the special format, the head's bytes in Ext_User_Prm_Data_Const lines): the rows the sheet makes
// of it, and the master bringing it up and exchanging frames of its lengths with a scripted slave that
// answers only those.
#include <numeric>

#include "tools/profiset/dp/tests/dpkit.h"
#include "tools/profiset/slavesheet.h"

namespace {

const std::string Gateway = std::string(GSD_DIR) + "/GATEWAY.GSD";

TEST_F(DpFixture, AMakersGsdFileGivesTheRowsAndFramesOfItsDevice) {
  SlaveSheet sheet;
  sheet.vendor = "Kalvero Test";
  sheet.modular = true;
  ASSERT_FALSE(sheet.AddRow(Gateway, "KT Gateway", true));
  ASSERT_FALSE(sheet.AddRow(Gateway, "1 Word In ", false));
  ASSERT_FALSE(sheet.AddRow(Gateway, "Block  ", false));
  const std::pair<int, std::vector<std::string>> rows[] = {
      {1, {"2", "KT Gateway", "PCon", "", "$00,$20,$00,$05"}},
      {2, {"2", "1 Word In", "Input", "2", "$41,$40,$00"}},
      {3, {"2", "Block", "Input", "48", "$C0,$46,$57"}},
      {4, {"2", "Block", "Output", "14", ""}},
  };
  for (const auto& [row, cells] : rows) {
    const std::vector<std::string> shown = {sheet.Cell(ColStation, row), sheet.Cell(ColDescription, row),
                                            sheet.Cell(ColType, row), sheet.Cell(ColBytes, row),
                                            row == 1 ? sheet.Cell(ColParams, row) : sheet.table.Row(row).ConfigText()};
    EXPECT_EQ(shown, cells) << "row " << row;
  }
  EXPECT_EQ(sheet.table.Row(1).ParamCount(), 4) << "the bytes defined, not User_Prm_Data_Len";
  ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(folder), sheet.table));

  ScriptedSlave& slave = bus.slaves[2];
  slave.inputs.resize(50);
  std::iota(slave.inputs.begin(), slave.inputs.end(), uint8_t(1));
  slave.outputCount = 14;
  uint8_t ok[256] = {};
  master.SetStationOkArray(ok);
  master.StartMaster();
  ASSERT_EQ(ok[2], 1);
  ASSERT_EQ(slave.prm.size(), 7u + 4u);
  EXPECT_EQ(std::vector<uint8_t>(slave.prm.begin() + 7, slave.prm.end()), (std::vector<uint8_t>{0x00, 0x20, 0x00, 0x05}));
  EXPECT_EQ(slave.cfg, (std::vector<uint8_t>{0x41, 0x40, 0x00, 0xC0, 0x46, 0x57}));

  uint8_t out[14], in[50] = {};
  std::iota(out, out + 14, uint8_t(0xA0));
  clock.ms += 80;
  ASSERT_FALSE(master.ExchangeStation(2, out, in));  // settles
  ASSERT_TRUE(master.ExchangeStation(2, out, in));
  EXPECT_EQ(slave.outputs, std::vector<uint8_t>(out, out + 14));
  EXPECT_EQ(std::vector<uint8_t>(in, in + 50), slave.inputs);
  EXPECT_EQ(master.Station(2)->errorCount, 0u);
  EXPECT_EQ(ok[2], 1);
}

}  // namespace

// The generated driver in the real run-time: PCAPCOM made from a station table runs in `cyclor` over
// the simulated applicom card, whose shared block this test holds as the stations' side: station 3's
// input bytes reach ENTREES, SORTIES reaches its outputs, and the card sees the driver's settings.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pascal/compiler/compiler.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/process.h"
#include "platform/shm.h"
#include "platform/tests/waitfor.h"
#include "runtime/natives/appiocard.h"
#include "tools/stavio/pcapcom.h"
#include "unit32/varkpu/varkpu.h"

namespace {

namespace fs = std::filesystem;

class PcapcomInCyclor : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    Compile("MVarglob.pas", "UNIT MVarglob;\nINTERFACE\nVAR\n  ENTREES : ARRAY [0..1] OF INTEGER;\n"
                            "  SORTIES : INTEGER = 1234;\nIMPLEMENTATION\nBEGIN\nEND.\n");
    Compile("SysPLC.pas", "Unit SysPLC;\nInterface\nImplementation\nBegin\nEnd.\n");
    std::ofstream(folder_ / "Prog.plc") << "PCAPCOM\r\n";
    fs::current_path(folder_);
  }
  void TearDown() override {
    if (cyclor > 0) platform::stopProcess(cyclor);
    fs::current_path("/");
    UnitTest::TearDown();
  }
  void Compile(const std::string& name, const std::string& source) {
    std::ofstream(folder_ / name) << source;
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder_ / name).string())) << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }
  pid_t cyclor = -1;
};

TEST_F(PcapcomInCyclor, StationThreesInputBytesReachEntrees) {
  StationTable table;
  table.Cell(7, IoColumn) = "Input";
  table.Cell(7, BytesColumn) = "8";
  table.Cell(7, WordsColumn) = "ENTREES";
  table.Cell(8, IoColumn) = "Output";
  table.Cell(8, BytesColumn) = "2";
  table.Cell(8, WordsColumn) = "SORTIES";
  const DriverOutcome outcome = MakeDriver(folder_.string(), table);
  ASSERT_TRUE(outcome.Compiled) << outcome.Error;

  platform::SharedBlock block;
  ASSERT_TRUE(block.open(AppioCardName, sizeof(AppioCard)));
  auto* card = static_cast<AppioCard*>(block.data());
  const uint8_t inputs[8] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  std::memcpy(card->Stations[3].Inputs, inputs, 8);

  cyclor = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor, 0);
  InitVarKpu();
  ASSERT_TRUE(WaitFor([] { return GetVarLong("ENTREES[0]") == 0x12345678; }, std::chrono::seconds(60)))
      << "ENTREES[0] = " << GetVarLong("ENTREES[0]");
  EXPECT_EQ(GetVarLong("ENTREES[1]"), -2);
  EXPECT_TRUE(WaitFor([&] { return card->Stations[3].Outputs[0] == (1234 & 0xFF); }));
  EXPECT_EQ(card->Stations[3].Outputs[1], 1234 >> 8);
  EXPECT_EQ(card->Stations[3].Outputs[2], 0) << "two bytes only";
  EXPECT_EQ(card->Reply, 20);

  // New inputs are read on the following scans.
  card->Stations[3].Inputs[0] = 0x79;
  EXPECT_TRUE(WaitFor([] { return GetVarLong("ENTREES[0]") == 0x12345679; }));
}

}  // namespace

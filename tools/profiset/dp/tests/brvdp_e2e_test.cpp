// The driver unit Profiset generates, run by the real run-time with Brvdp.dll over the simulated card,
// whose line is a Unix socket to scripted DP slaves in this process: PLC words reach the slaves, slave
// inputs reach the PLC words, ApSlaves follows a station that goes silent, answers short and comes back,
// and the quit still ends the run-time cleanly with the bus thread running.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/waitfor.h"
#include "tools/profiset/dp/tests/scriptedbus.h"
#include "tools/profiset/driverunit.h"
#include "unit32/varkpu/varkpu.h"

namespace fs = std::filesystem;

namespace {

class BrvdpDriver : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0);
    std::ofstream(folder_ / "MVarglob.pas") << "UNIT\nInterface\nVAR\n"
                                               "APSLAVES : ARRAY[0..255] OF Boolean;\n"
                                               "APDIAG : ARRAY[0..255] OF Boolean;\n"
                                               "OUT3 : Word;\n"
                                               "IN3 : Word;\n"
                                               "IN5 : ARRAY[0..1] OF Word;\n"
                                               "BEGIN\nEND.\n";
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder_ / "MVarglob.pas").string()) && c.WriteKpuFile()) << c.errorText;
    fs::copy_file(fs::path(KPLC_MODULES) / "SysPLC.KPU", folder_ / "SysPLC.KPU");

    // Station 3: a head, an output module and an input module; station 5: one input module of 4 bytes.
    SlaveTable table{};
    auto row = [&](int r, int station, bool head, const char* word, const char* config, int inputs, int outputs) {
      SlaveRecord& rec = table.Row(r);
      rec.SetStation(station);
      rec.SetHead(head);
      rec.SetPlcWord(word);
      rec.SetConfigText(config);
      rec.SetInputs(inputs);
      rec.SetOutputs(outputs);
    };
    row(1, 3, true, "", "", 0, 0);
    row(2, 3, false, "OUT3", "$21", 0, 2);
    row(3, 3, false, "IN3", "$11", 2, 0);
    row(4, 5, true, "IN5", "$13", 4, 0);
    ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(folder_.string()), table));
    std::string error;
    ASSERT_TRUE(GenerateDriverUnit(folder_.string(), table, error)) << error;
    std::ofstream(folder_ / "Prog.plc") << "PCBRVDP\n";

    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Adresse", "680"));
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Speed", "1500000"));
    {
      std::lock_guard<std::mutex> g(bus_.Guard());
      bus_.slaves[3].inputs = {0xCD, 0xAB};
      bus_.slaves[5].inputs = {0x01, 0x00, 0x02, 0x00};
    }
    const std::string socket = (folder_ / "line").string();
    bus_.ServeSocket(socket);
    setenv("KPLC_SIMUART", ("0x2A8:" + socket).c_str(), 1);
    ASSERT_TRUE(InitRuntimeLink());
    fs::current_path(folder_);
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    unsetenv("KPLC_SIMUART");
    fs::current_path("/");
    UnitTest::TearDown();
  }

  void Silence(unsigned station, bool silent) {
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[station].silent = silent;
  }

  ScriptedBus bus_;
  pid_t cyclor_ = 0;
};

}  // namespace

TEST_F(BrvdpDriver, RunsTheBusBesideTheScan) {
  cyclor_ = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor_, 0);
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  InitVarKpu();

  ASSERT_TRUE(WaitFor([] { return GetVarBool("APSLAVES[3]") && GetVarBool("APSLAVES[5]"); }))
      << "the stations start on the master's thread";
  SetVarWord("OUT3", 0x1234);
  EXPECT_FALSE(GetVarBool("APSLAVES[4]"));
  EXPECT_TRUE(WaitFor([] { return GetVarWord("IN3") == 0xABCD && GetVarWord("IN5[1]") == 2; }))
      << "IN3 " << GetVarWord("IN3");
  EXPECT_EQ(GetVarWord("IN5[0]"), 1);
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(bus_.Guard());
    return bus_.slaves[3].outputs == std::vector<uint8_t>{0x34, 0x12};
  })) << "OUT3 " << GetVarWord("OUT3");
  {
    std::lock_guard<std::mutex> g(bus_.Guard());
    EXPECT_EQ(bus_.slaves[3].cfg, (std::vector<uint8_t>{0x21, 0x11})) << "one station of two modules";
  }

  // Station 5 goes silent: its flag falls and its words become 0, station 3 goes on; then it comes back.
  Silence(5, true);
  ASSERT_TRUE(WaitFor([] { return !GetVarBool("APSLAVES[5]") && GetVarWord("IN5[1]") == 0; }));
  SetVarWord("OUT3", 0x0F0E);
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(bus_.Guard());
    return bus_.slaves[3].outputs == std::vector<uint8_t>{0x0E, 0x0F};
  }));
  EXPECT_TRUE(GetVarBool("APSLAVES[3]"));
  Silence(5, false);
  ASSERT_TRUE(WaitFor([] { return GetVarBool("APSLAVES[5]") && GetVarWord("IN5[1]") == 2; }));

  // An answer one input byte short is no answer: the flag falls and no checksum reaches a word.
  {
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[5].inputs = {0x01, 0x00, 0x03};
  }
  ASSERT_TRUE(WaitFor([] { return !GetVarBool("APSLAVES[5]") && GetVarWord("IN5[1]") == 0; }));
  EXPECT_EQ(GetVarWord("IN5[0]"), 0);
  {
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[5].inputs = {0x01, 0x00, 0x02, 0x00};
  }
  ASSERT_TRUE(WaitFor([] { return GetVarBool("APSLAVES[5]") && GetVarWord("IN5[1]") == 2; }));

  // The quit ends the run-time through its closing pass (CloseComDP) with status 0.
  ASSERT_EQ(kill(cyclor_, SIGTERM), 0);
  EXPECT_EQ(platform::waitProcess(cyclor_), 0);
  cyclor_ = 0;
}

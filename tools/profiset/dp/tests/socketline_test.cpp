/*
 * Runs the DP master against scripted slaves through a Unix socket, from the saved slave table to
 * the bytes a slave received, and checks that unusable socket settings are refused. The setting
 * travels in an environment variable shared by the whole process, so both tests unset it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "pascal/machine/portspace.h"
#include "platform/tests/isolated.h"
#include "tools/profiset/dp/dpmaster.h"
#include "tools/profiset/dp/tests/scriptedbus.h"

namespace {

// The real clock with a tick long enough for a peer thread on a loaded machine to answer in time.
class PatientClock : public SystemDpClock {
 public:
  uint32_t TickMs() const override { return 100; }
};

// The UART configured through the environment, its line on a socket served by scripted slaves, the
// master on the real clock.
TEST(SocketLine, MasterExchangesWithSlavesBehindTheSocket) {
  const std::string path = std::filesystem::temp_directory_path() / ("dpline-" + std::to_string(getpid()));
  ScriptedBus bus;
  bus.slaves[3].inputs = {0x12, 0x34};
  // The socket must be listening before OpenPortDevice tries to connect to it.
  bus.ServeSocket(path);
  setenv("KPLC_SIMUART", ("0x2A8:" + path).c_str(), 1);
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error)) << error;
  unsetenv("KPLC_SIMUART");

  SlaveTable table{};
  table.Row(1).SetHead(true);
  table.Row(1).SetStation(3);
  table.Row(1).SetConfigText("$11");
  table.Row(1).SetInputs(2);
  table.Row(1).SetOutputs(1);
  const std::string folder = std::filesystem::temp_directory_path() / ("dpsock-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The master is given only the folder, so the table has to be on disk before it starts.
  ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(folder), table));

  PatientClock clock;
  DpMaster master(clock);
  master.SetProjectFolder(folder);
  master.SetCard(0x2A8, 1500000);
  uint8_t ok[256] = {};
  master.SetStationOkArray(ok);
  master.StartMaster();
  EXPECT_EQ(ok[3], 1);
  const uint8_t out[1] = {0x5A};
  uint8_t in[2] = {};
  bool exchanged = false;
  // An exchange may succeed before the slave's inputs show up, so the loop also waits for the
  // first input byte.
  for (int i = 0; i < 100 && !exchanged; ++i) {
    exchanged = master.ExchangeStation(3, out, in) && in[0] == 0x12;
    clock.Pause(5);
  }
  EXPECT_TRUE(exchanged);
  EXPECT_EQ(in[1], 0x34);
  {
    // The server thread is still running and may be writing these outputs.
    std::lock_guard<std::mutex> g(bus.Guard());
    EXPECT_EQ(bus.slaves[3].outputs, std::vector<uint8_t>{0x5A});
  }
  ClosePortDevice();
  std::filesystem::remove_all(folder);
  std::filesystem::remove(path);
}

TEST(SocketLine, BadSettingOrNoPeerFailsTheOpen) {
  std::string error;
  for (const char* setting : {"0x2A8", "zz:/tmp/x", "0x2A8:/nonexistent/dir/socket"}) {
    setenv("KPLC_SIMUART", setting, 1);
    // Cleared so that each setting has to produce its own message.
    error.clear();
    EXPECT_FALSE(OpenPortDevice(error)) << setting;
    EXPECT_FALSE(error.empty());
  }
  unsetenv("KPLC_SIMUART");
  EXPECT_TRUE(OpenPortDevice(error));
}

}  // namespace

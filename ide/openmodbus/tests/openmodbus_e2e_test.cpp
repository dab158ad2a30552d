// The generated Modbus TCP unit end to end: generated and compiled in a project of the test's own with
// the library units, run by the i386 run-time through its launcher against a libmodbus server on
// 127.0.0.1, its PLC variables read and written by name in the shared image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ide/openmodbus/modbustcpunit.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "runtime/natives/tests/modbusserver.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::array<std::string, 10> Types = {"Lecture Mots", "Ecriture Mots", "Lecture Bits", "Lecture Bits Internes",
                                           "Lecture/Ecriture Bits", "Lecture/Ecriture Mots", "Ecriture 1 Bit",
                                           "Ecriture Bits", "Ecriture 1 Mot", "Lecture Statuts"};

class OpenModbusEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    folder = fs::temp_directory_path() / ("kplc-openmodbus-" + std::to_string(getpid()));
    fs::create_directories(folder);
    ProjectFolder = folder.string();
    std::ofstream(folder / "MVarGlob.pas", std::ios::binary)
        << "UNIT MVarGlob;\r\nINTERFACE\r\nVAR\r\n  TENTHS : INTEGER;\r\n  SECONDS : INTEGER;\r\n"
           "  MOTS : ARRAY[0..9] OF WORD;\r\n  BITS : ARRAY[0..7] OF BOOLEAN;\r\n  WRITEW : ARRAY[0..1] OF WORD;\r\n"
           "  CMD : BOOLEAN;\r\n  BIG : ARRAY[0..19] OF WORD;\r\nIMPLEMENTATION\r\nBEGIN\r\nEND.\r\n";
    fs::copy_file(fs::path(DEMO) / "Counter.pas", folder / "Counter.pas");
    for (const char* unit : {"SysPLC", "threads", "OpenModbus"})
      fs::copy_file(fs::path(LIBRARY_UNITS) / (std::string(unit) + ".pas"), folder / (std::string(unit) + ".pas"));
    for (const char* source : {"MVarGlob.pas", "SysPLC.pas", "threads.pas", "OpenModbus.pas", "Counter.pas"}) {
      Compiler c;
      ASSERT_TRUE(c.CompileFile((folder / source).string())) << source << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    ASSERT_TRUE(InitRuntimeLink());
    fs::current_path(folder);
  }
  void TearDown() override {
    if (cyclor > 0) platform::stopProcess(cyclor);
    fs::current_path("/");
    fs::remove_all(folder);
  }

  // The driver generated from config runs with Counter in the run-time of the task list.
  void RunDriver(const ModbusTcpConfig& config) {
    std::string caption, message;
    ASSERT_EQ(GenerateModbusTcpUnit("PCOPENMODBUS", config, Types, caption, message), ModbusTcpOutcome::Generated) << caption << ": " << message;
    std::ofstream(folder / "Prog.plc", std::ios::binary) << "Counter\r\nPCOPENMODBUS\r\n";
    ASSERT_NO_FATAL_FAILURE(StartRuntime());
  }
  // The run-time started on the task list.
  void StartRuntime() {
    cyclor = platform::spawnProcess({KPLC_CYCLOR});
    ASSERT_GT(cyclor, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected, 60s));
    InitVarKpu();
  }

  fs::path folder;
  pid_t cyclor = 0;
};

// Whether the condition held at one of its samples during that time.
template <typename Condition>
bool Sometime(Condition condition, std::chrono::milliseconds during) {
  for (auto end = std::chrono::steady_clock::now() + during; std::chrono::steady_clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// TENTHS, counted on the 100 ms time base by another program, over two seconds: 20 on a free machine.
// A scan held up by the lost server would count next to none; half is kept, for a loaded machine.
int32_t TenthsOverTwoSeconds() {
  const int32_t before = GetVarLong("TENTHS");
  std::this_thread::sleep_for(2s);
  return GetVarLong("TENTHS") - before;
}

TEST_F(OpenModbusEndToEnd, TheRunTimeReadsWritesLosesAndFindsTheServer) {
  TestModbusServer server;
  ASSERT_TRUE(server.Start());
  for (int i = 0; i < 5; ++i) server.SetHolding(10 + i, uint16_t(100 + i));

  ModbusTcpConfig config;
  config.address = "127.0.0.1";
  config.port = std::to_string(server.Port());
  config.rows[0] = {"Lecture Mots", "10", "5", "MOTS", "", "1", "measures"};
  config.rows[1] = {"Ecriture Bits", "20", "4", "BITS", "", "1", ""};
  config.rows[2] = {"Ecriture Mots", "30", "2", "WRITEW", "CMD", "1", ""};
  ASSERT_NO_FATAL_FAILURE(RunDriver(config));
  ASSERT_TRUE(WaitFor([] { return GetVarWord("MOTS[4]") == 104; }, 60s)) << "words read";
  EXPECT_EQ(GetVarWord("MOTS[0]"), 100);
  EXPECT_TRUE(WaitFor([] { return GetVarBool("COMOPENMODBUSOK"); }));
  for (const char* status : {"STATUSOPENMODBUS[1]", "STATUSOPENMODBUS[2]", "STATUSOPENMODBUS[3]"})
    EXPECT_TRUE(WaitFor([&] { return GetVarBool(status); })) << status;

  SetVarBool("BITS[1]", true);
  EXPECT_TRUE(WaitFor([&] { return server.Coil(21); })) << "bits written";
  EXPECT_FALSE(server.Coil(20));

  SetVarWord("WRITEW[1]", 555);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(server.Holding(31), 0) << "no write without its command";
  SetVarBool("CMD", true);
  EXPECT_TRUE(WaitFor([&] { return server.Holding(31) == 555; })) << "the command triggers the write";
  EXPECT_TRUE(WaitFor([] { return !GetVarBool("CMD"); })) << "and is reset";

  // The server stopped: the connection is lost while the other program keeps its pace.
  server.Stop();
  EXPECT_TRUE(WaitFor([] { return !GetVarBool("COMOPENMODBUSOK"); }));
  EXPECT_GE(TenthsOverTwoSeconds(), 10);
  server.SetHolding(10, 777);
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(WaitFor([] { return GetVarWord("MOTS[0]") == 777; })) << "reconnected";
  EXPECT_TRUE(WaitFor([] { return GetVarBool("COMOPENMODBUSOK"); }));

  // A peer that accepts and never answers: no request is ever done. The statuses are copied only
  // while the unit is connected, so the first one falls once the unit runs its requests on the peer.
  ASSERT_TRUE(server.Start(true));
  EXPECT_TRUE(WaitFor([] { return !GetVarBool("COMOPENMODBUSOK"); }));
  EXPECT_TRUE(WaitFor([] { return !GetVarBool("STATUSOPENMODBUS[1]"); }));
  EXPECT_FALSE(Sometime([] { return GetVarBool("STATUSOPENMODBUS[1]"); }, 2500ms));
  EXPECT_GE(TenthsOverTwoSeconds(), 10);
  server.SetHolding(10, 888);
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(WaitFor([] { return GetVarWord("MOTS[0]") == 888; })) << "reconnected";
}

// The driver compiled and loaded again and again into the running run-time, as each save of its
// configuration does: each new copy connects and reads, and the copies unloaded leave no connection
// open (each kept a thread and a socket in the run-time until it ran out of threads).
TEST_F(OpenModbusEndToEnd, EachCopyLoadedAgainLeavesNoConnectionBehind) {
  TestModbusServer server;
  ASSERT_TRUE(server.Start());
  ModbusTcpConfig config;
  config.address = "127.0.0.1";
  config.port = std::to_string(server.Port());
  config.rows[0] = {"Lecture Mots", "10", "1", "MOTS", "", "1", ""};
  ASSERT_NO_FATAL_FAILURE(RunDriver(config));
  ASSERT_TRUE(WaitFor([&] { return server.Open() == 1; }, 60s));

  for (uint16_t copy = 1; copy <= 5; ++copy) {
    const int connections = server.Connections();
    server.SetHolding(10, copy);
    std::string caption, message;
    ASSERT_EQ(GenerateModbusTcpUnit("PCOPENMODBUS", config, Types, caption, message), ModbusTcpOutcome::Generated)
        << caption << ": " << message;
    ReloadAfterCompile("PCOPENMODBUS");
    EXPECT_EQ(GetLoadError(), "") << copy;
    ASSERT_TRUE(WaitFor([&] { return server.Connections() > connections && GetVarWord("MOTS[0]") == copy; }))
        << "copy " << copy << " connects and reads";
  }
  EXPECT_TRUE(WaitFor([&] { return server.Open() == 1; })) << server.Open() << " open";
}

// The table emptied and saved: the driver compiled from it loads in place of the one that read, and
// with the task list at the run-time's next start, and exchanges nothing.
TEST_F(OpenModbusEndToEnd, AnEmptiedTableLoadsADriverThatExchangesNothing) {
  TestModbusServer server;
  ASSERT_TRUE(server.Start());
  server.SetHolding(10, 1);
  ModbusTcpConfig config;
  config.address = "127.0.0.1";
  config.port = std::to_string(server.Port());
  config.rows[0] = {"Lecture Mots", "10", "1", "MOTS", "", "1", ""};
  ASSERT_NO_FATAL_FAILURE(RunDriver(config));
  ASSERT_TRUE(WaitFor([] { return GetVarWord("MOTS[0]") == 1 && GetVarBool("STATUSOPENMODBUS[1]"); }, 60s));

  config.rows[0] = {};
  std::string caption, message;
  GenerateModbusTcpUnit("PCOPENMODBUS", config, Types, caption, message);
  for (const bool restarted : {false, true}) {
    const int connections = server.Connections();
    if (restarted) {
      platform::stopProcess(cyclor);
      ASSERT_NO_FATAL_FAILURE(StartRuntime());
      EXPECT_TRUE(WaitFor([] { return IsProgramLoaded("COUNTER"); }));
    } else {
      ReloadAfterCompile("PCOPENMODBUS");
    }
    EXPECT_EQ(GetLoadError(), "") << restarted;
    EXPECT_TRUE(IsProgramLoaded("PCOPENMODBUS")) << restarted;
    // The copy before may have sent a request just before it went: the server answers it before it sees
    // that connection close, so the count is taken once the new copy's connection is the only one open.
    EXPECT_TRUE(WaitFor([&] {
      return GetVarBool("COMOPENMODBUSOK") && !GetVarBool("STATUSOPENMODBUS[1]") &&
             server.Connections() > connections && server.Open() == 1;
    })) << "the new copy runs, alone on the server";
    const uint16_t before = GetVarWord("MOTS[0]");
    const int requests = server.Requests();
    server.SetHolding(10, uint16_t(before + 1));
    EXPECT_FALSE(Sometime([&] { return GetVarWord("MOTS[0]") != before || server.Requests() != requests; }, 1500ms))
        << "no request " << restarted;
  }
}

// A server that refuses one table: the requests before it stay done, the link is not made again, and a
// command whose write is refused stays set until its own write is done.
TEST_F(OpenModbusEndToEnd, ARefusedTableAndRefusedCommandsKeepTheirPlace) {
  TestModbusServer server;
  ASSERT_TRUE(server.Start());
  server.SetHolding(10, 100);
  server.Refuse(190);
  ModbusTcpConfig config;
  config.address = "127.0.0.1";
  config.port = std::to_string(server.Port());
  config.rows[0] = {"Lecture Mots", "10", "5", "MOTS", "", "1", ""};
  config.rows[1] = {"Ecriture Mots", "30", "2", "WRITEW", "CMD", "1", ""};
  config.rows[2] = {"Lecture Mots", "190", "5", "BIG", "", "1", "refused"};
  ASSERT_NO_FATAL_FAILURE(RunDriver(config));
  ASSERT_TRUE(WaitFor([] { return GetVarBool("STATUSOPENMODBUS[2]") && GetVarWord("MOTS[0]") == 100; }, 60s));

  const int connections = server.Connections();
  EXPECT_FALSE(Sometime([] { return !GetVarBool("STATUSOPENMODBUS[1]") || !GetVarBool("STATUSOPENMODBUS[2]"); }, 2s))
      << "no flicker";
  EXPECT_FALSE(GetVarBool("STATUSOPENMODBUS[3]"));
  EXPECT_EQ(server.Connections(), connections) << "no new connection";

  // Two commands, each refused first: each stays set until its own write is done.
  for (uint16_t value : {555, 666}) {
    server.Refuse(30);
    SetVarWord("WRITEW[1]", value);
    SetVarBool("CMD", true);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(GetVarBool("CMD")) << value << ": a refused write keeps its command";
    EXPECT_NE(server.Holding(31), value);
    server.Refuse(190);
    EXPECT_TRUE(WaitFor([] { return !GetVarBool("CMD"); })) << value;
    EXPECT_EQ(server.Holding(31), value) << "the command is reset once its write is done";
  }
}

}  // namespace

// The driver Serlink generates, run by the real run-time with COM1 on a pseudo-terminal whose other end
// is a Modbus RTU slave of Debian's libmodbus (slave 1): reads of every kind into the PLC's arrays,
// writes, a request under a command flag, a silent slave, and the quit that frees the port.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/serialport.h"
#include "platform/tests/waitfor.h"
#include "runtime/natives/tests/rtuslave.h"
#include "tools/serlink/modbusunit.h"
#include "unit32/serialtext/serialtext.h"
#include "unit32/varkpu/varkpu.h"

namespace fs = std::filesystem;

namespace {

// Same column order as the grid, with the number and comment columns left empty.
RequestRow Row(const char* type, const char* address, const char* count, const char* variable, const char* command,
               const char* slave) {
  return {"", type, address, count, variable, command, slave, ""};
}

// Prepares a project the run-time can execute: compiled globals, the library units, a program
// naming the driver, and COM1 leading to a pseudo-terminal. The test adds the driver itself, then
// the slave, then the run-time process.
class SerlinkDriver : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0);
    // The stream is a temporary, closed at the end of this statement, so the source is complete on
    // the disk before it is compiled. STATUSMODBUS and COMMODBUSOK are the two globals the
    // generated driver sets itself.
    std::ofstream(folder_ / "MVarglob.pas") << "UNIT\nInterface\nVAR\n"
                                               "STATUSMODBUS : ARRAY[0..255] OF Boolean;\n"
                                               "COMMODBUSOK : Boolean;\n"
                                               "MOTS : ARRAY[0..9] OF Word;\n"
                                               "REGS : ARRAY[1..4] OF Word;\n"
                                               "OUTW : ARRAY[0..1] OF Word;\n"
                                               "FLAGS : ARRAY[0..15] OF Boolean;\n"
                                               "OUTB : ARRAY[0..2] OF Boolean;\n"
                                               "GO : Boolean;\n"
                                               "BEGIN\nEND.\n";
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder_ / "MVarglob.pas").string()) && c.WriteKpuFile()) << c.errorText;
    // The generated driver names these three units in its Uses line.
    for (const char* unit : {"Serial.KPU", "Modbus.KPU", "SysPLC.KPU"})
      fs::copy_file(fs::path(KPLC_MODULES) / unit, folder_ / unit);
    // Names a unit that does not exist yet; the test generates it before it starts the run-time.
    std::ofstream(folder_ / "Prog.plc") << "PCMODBUS\n";

    // O_NOCTTY keeps the terminal from becoming this process's controlling one.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    // The other end can be opened only after grantpt and unlockpt, so both come before its name is
    // given to COM1.
    grantpt(master_);
    unlockpt(master_);
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM1", ptsname(master_)));
    ASSERT_TRUE(InitRuntimeLink());
    fs::current_path(folder_);
  }
  // The run-time stops first, while its line still has another end. The slave goes before the
  // descriptor it was given is closed.
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    slave_.reset();
    close(master_);
    fs::current_path("/");
    UnitTest::TearDown();
  }

  int master_ = -1;
  // 0 means that there is no process to stop: not started yet, or already waited for by the test.
  pid_t cyclor_ = 0;
  std::unique_ptr<RtuSlave> slave_;
};

}  // namespace

TEST_F(SerlinkDriver, RunsItsRoundRobinAgainstALibmodbusSlave) {
  // Row 3 stays empty, so from row 4 on the request number is one less than the row: row 6 is
  // request 5, and its result goes to STATUSMODBUS[5].
  RequestGrid grid(151);
  grid[1] = Row("Lecture Mot", "10", "3", "MOTS", "", "1");
  // REGS starts at index 1, so writing from element 2 also shows that the array's lower bound is
  // respected.
  grid[2] = Row("Lecture Mot Interne", "0", "2", "REGS[2]", "", "1");
  grid[4] = Row("Lecture Bit", "0", "5", "FLAGS", "", "1");
  grid[5] = Row("Lecture Bit Interne", "3", "2", "FLAGS[8]", "", "1");
  grid[6] = Row("Ecriture Mot", "20", "2", "OUTW", "", "1");
  grid[7] = Row("Ecriture Bit", "30", "3", "OUTB", "GO", "1");
  grid[8] = Row("Lecture Mot", "0", "1", "MOTS[9]", "", "9");
  ModbusGeneration g = GenerateModbusUnit({"115200", "Com1", "Paire", "1"}, grid);
  ASSERT_TRUE(g.compiled) << g.compileError;
  ASSERT_EQ(g.collected.requests.size(), 7u);

  // Answers before the run-time starts, so that the first requests already find a slave.
  slave_ = std::make_unique<RtuSlave>(master_);
  slave_->With([](modbus_mapping_t& m) {
    // 65535 checks that a word keeps the whole unsigned range.
    m.tab_registers[10] = 111, m.tab_registers[11] = 222, m.tab_registers[12] = 65535;
    // Input registers and input bits are filled apart from the holding registers and coils, so a
    // request that read the wrong table would bring back other values.
    m.tab_input_registers[0] = 7, m.tab_input_registers[1] = 8;
    const uint8_t coils[5] = {1, 0, 1, 1, 0};
    std::copy(coils, coils + 5, m.tab_bits);
    m.tab_input_bits[3] = 1, m.tab_input_bits[4] = 1;
  });
  cyclor_ = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor_, 0);
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  InitVarKpu();
  ASSERT_TRUE(WaitFor([] { return GetVarBool("COMMODBUSOK"); })) << "COM1 opens at the first scan";
  // Set once the driver is running, so earlier rounds may already have written zeros.
  SetVarWord("OUTW[0]", 4242);
  SetVarWord("OUTW[1]", 7);
  SetVarBool("OUTB[0]", true);
  SetVarBool("OUTB[2]", true);

  // OUTW[0] was set before OUTW[1], so once register 21 holds 7, register 20 should hold 4242. The
  // other two conditions wait for the status of the word write and for the last word of the first
  // read.
  ASSERT_TRUE(WaitFor([&] {
    bool written = false;
    slave_->With([&](modbus_mapping_t& m) { written = m.tab_registers[21] == 7; });
    return written && GetVarBool("STATUSMODBUS[5]") && GetVarWord("MOTS[2]") == 65535;
  })) << "MOTS[2] " << GetVarWord("MOTS[2]") << ", status 1: " << GetVarBool("STATUSMODBUS[1]");
  EXPECT_EQ(GetVarWord("MOTS[0]"), 111);
  EXPECT_EQ(GetVarWord("MOTS[1]"), 222);
  EXPECT_EQ(GetVarWord("MOTS[3]"), 0) << "nothing past the count";
  EXPECT_EQ(GetVarWord("REGS[1]"), 0);
  EXPECT_EQ(GetVarWord("REGS[2]"), 7);
  EXPECT_EQ(GetVarWord("REGS[3]"), 8);
  // Elements 0 to 4 are the coils 1,0,1,1,0; 5 to 7 are touched by no request; 8 and 9 are input
  // bits 3 and 4.
  const bool flags[10] = {true, false, true, true, false, false, false, false, true, true};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(GetVarBool("FLAGS[" + std::to_string(i) + "]"), flags[i]) << i;
  slave_->With([](modbus_mapping_t& m) {
    EXPECT_EQ(m.tab_registers[20], 4242);
    EXPECT_EQ(m.tab_bits[30], 0) << "no write while the command flag is off";
  });
  // Request 6 depends on GO, which is still off, so it has never been executed.
  EXPECT_FALSE(GetVarBool("STATUSMODBUS[6]"));
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(GetVarBool("STATUSMODBUS[" + std::to_string(i) + "]")) << i;

  // The command flag runs its write once and is cleared.
  SetVarBool("GO", true);
  // The driver clears GO only after ExecD has returned true, so the status and the coils can be
  // checked without another wait.
  ASSERT_TRUE(WaitFor([] { return !GetVarBool("GO"); }));
  EXPECT_TRUE(GetVarBool("STATUSMODBUS[6]"));
  slave_->With([](modbus_mapping_t& m) {
    EXPECT_EQ(m.tab_bits[30], 1);
    EXPECT_EQ(m.tab_bits[31], 0);
    EXPECT_EQ(m.tab_bits[32], 1);
  });

  // Slave 9 never answers: its status stays False and the other requests go on.
  slave_->With([](modbus_mapping_t& m) { m.tab_registers[10] = 999; });
  ASSERT_TRUE(WaitFor([] { return GetVarWord("MOTS[0]") == 999; }));
  EXPECT_FALSE(GetVarBool("STATUSMODBUS[7]"));
  EXPECT_TRUE(GetVarBool("STATUSMODBUS[1]"));

  // The quit ends the run-time through its closing pass and frees the port.
  ASSERT_EQ(kill(cyclor_, SIGTERM), 0);
  EXPECT_EQ(platform::waitProcess(cyclor_), 0);
  // Already waited for, so TearDown must not stop this process number again.
  cyclor_ = 0;
  platform::SerialOpenFailure failure;
  // Opens COM1 from the test's own process, to see that the run-time has let go of it.
  EXPECT_TRUE(platform::serialOpen("1", "9600", "N", "8", "1", failure)) << SerialCauseText(failure);
  platform::serialClose(1);
}

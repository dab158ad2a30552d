// Serlink's and Tesker's saves of a table without a request, in the real run-time: the driver they
// compile takes the place of the one that exchanged, loaded again over it and with the task list at the
// run-time's next start, without a load error; its peer sees no request from it, its link flag says the
// link is down, and the port it no longer opens opens for the other driver.
#include "runtime/natives/tests/rtuproject.h"
#include "tools/serlink/modbusunit.h"

namespace {

struct SilentCase {
  const char* unit;  // the driver saved without a request
  const char* other;
  int port;  // 1: the Host Link peer, 2: the RTU slave
};

void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.unit << " on COM" << c.port; }

class SilentDriver : public RtuDriverProject, public testing::WithParamInterface<SilentCase> {
 protected:
  bool Modbus() const { return std::string(GetParam().unit) == "PCMODBUS"; }
  std::string Port() const { return "Com" + std::to_string(GetParam().port); }

  // The tool's save of one row, a read into MOTS[0], complete or without its Nombre; unit is the one
  // generated, on this case's port. True when it compiled a driver.
  bool Save(const std::string& unit, bool complete) {
    const char* count = complete ? "1" : "";
    if (unit == "PCMODBUS") {
      RequestGrid grid(151);
      grid[1] = {"", "Lecture Mot", "10", count, "MOTS", "", "1", ""};
      return GenerateModbusUnit({"9600", Port(), "Sans", "1"}, grid).compiled;
    }
    OmronGrid grid(TeskerConfigRows + 1);
    grid[1] = {"Lecture Mot (DM)", "0100", count, "MOTS", "01", ""};
    // 8 data bits: a pseudo-terminal keeps them once set and refuses 7 when the port is opened again.
    return GenerateOmronUnit({"9600", Port(), "Sans", "1", "8"}, grid).compiled;
  }

  // What the peer on this case's port received and holds for the read.
  int Requests() { return Modbus() ? slave_->Requests() : int(peer_.Frames().size()); }
  void SetPeerWord(uint16_t value) { Modbus() ? SetRegister(10, value) : peer_.SetWord('D', 100, value); }
  static bool LinkUp(const std::string& unit) { return GetVarBool(unit == "PCMODBUS" ? "COMMODBUSOK" : "COMOMRONOK"); }

  // The engine has scanned count more times.
  static bool Scanned(int count) {
    const int32_t from = GetVarLong("SCANS");
    return WaitFor([&] { return GetVarLong("SCANS") - from >= count; });
  }
};

TEST_P(SilentDriver, ItLoadsWithItsTaskListExchangesNothingAndLeavesThePort) {
  const std::string unit = GetParam().unit, list = "Counter\n" + unit + "\n";
  ProjectFolder = folder_.string();
  ASSERT_TRUE(Compile("Counter", "Uses MVarglob,Sysplc;\r\nInterface\r\nImplementation\r\nBegin\r\n"
                                 "  SCANS:=SCANS+1;\r\nEnd.\r\n"));
  ASSERT_TRUE(Save(unit, true));
  ASSERT_NO_FATAL_FAILURE(StartRuntime(list));
  SetPeerWord(5);
  ASSERT_TRUE(WaitFor([&] { return GetVarWord("MOTS[0]") == 5 && LinkUp(unit); })) << "the driver of the table exchanges";

  Save(unit, false);  // what the run-time then loads is the proof
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "the run-time started again on the task list" : "loaded over the driver that read");
    if (restarted) {
      platform::stopProcess(cyclor_);
      ASSERT_NO_FATAL_FAILURE(StartRuntime(list));
      ASSERT_TRUE(WaitFor([] { return IsProgramLoaded("COUNTER"); }));
    } else {
      ReloadAfterCompile(unit);
    }
    EXPECT_EQ(GetLoadError(), "");
    EXPECT_TRUE(IsProgramLoaded(unit));
    EXPECT_TRUE(WaitFor([&] { return !LinkUp(unit); })) << "the link flag says no link";
    ASSERT_TRUE(Scanned(20));  // a frame of the copy replaced, on its way when it closed, is in
    const int requests = Requests();
    const uint16_t read = GetVarWord("MOTS[0]");
    SetPeerWord(uint16_t(read + 1));
    ASSERT_TRUE(Scanned(200));
    EXPECT_EQ(Requests(), requests) << "no request";
    EXPECT_EQ(GetVarWord("MOTS[0]"), read);
  }

  // The other driver loaded on that port opens it.
  const std::string other = GetParam().other;
  ASSERT_TRUE(Save(other, true));
  ReloadAfterCompile(other);
  EXPECT_EQ(GetLoadError(), "");
  EXPECT_TRUE(WaitFor([&] { return LinkUp(other); })) << GetLoadError();
}

INSTANTIATE_TEST_SUITE_P(SerlinkAndTesker, SilentDriver,
                         testing::Values(SilentCase{"PCMODBUS", "PCOmron", 2}, SilentCase{"PCOmron", "PCMODBUS", 1}),
                         [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.unit); });

}  // namespace

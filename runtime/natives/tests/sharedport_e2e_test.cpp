// Serlink's and Tesker's drivers, as their tools generate them, on one serial port of one run-time. The
// driver that holds the port keeps it and its exchange, both ways, whatever comes after it: the other
// driver loaded on that port once its tool declared its globals (the run-time then loads every unit
// again, the newcomer first), unloaded and loaded again; the holder loaded again over itself, stopped
// and started again. The refused driver's error text, which the status window shows, names the port and
// the holder in the run-time's language. Unloaded at last, the holder frees the port; loaded again on
// another port, it leaves its former one to the next driver.
#include <cstdlib>
#include <optional>

#include "pascal/link/linkvars.h"
#include "runtime/natives/tests/rtuproject.h"
#include "tools/serlink/modbusunit.h"
#include "unit32/serialtext/serialtext.h"

namespace {

// Both drivers on port: PCMODBUS reads holding register 10 into MBW[0] and writes OUTW[0] into register
// 20; PCOmron reads DM 100 into MOTS[0] and writes OUTW[1] into DM 200.
std::string ModbusText(int port) {
  ModbusRequest read, write;
  read.isWord = 1, read.address = "10", read.count = "1", read.variable = "MBW", read.slave = "1";
  write.isRead = 0, write.isWord = 1, write.address = "20", write.count = "1", write.variable = "OUTW",
  write.slave = "1";
  return ModbusUnitText({"9600", "Com" + std::to_string(port), "Sans", "1"}, {read, write});
}
std::string OmronText(int port) {
  // 8 data bits: a pseudo-terminal keeps them once set and refuses 7 when the port is opened again.
  return PCOmronText({{"01", "RD", "0100", 1, "MOTS"}, {"01", "WD", "0200", 1, "OUTW[1]"}}, port,
                     {"9600", "", "Sans", "1", "8"});
}

// The language of the run-time started while the object lives: LC_ALL.
class RuntimeLanguage {
 public:
  explicit RuntimeLanguage(const char* locale) {
    if (const char* all = std::getenv("LC_ALL")) saved_ = all;
    setenv("LC_ALL", locale, 1);
  }
  ~RuntimeLanguage() { saved_ ? setenv("LC_ALL", saved_->c_str(), 1) : unsetenv("LC_ALL"); }
  RuntimeLanguage(const RuntimeLanguage&) = delete;
  RuntimeLanguage& operator=(const RuntimeLanguage&) = delete;

 private:
  std::optional<std::string> saved_;
};

struct Holding {
  const char* holder;    // the driver on its own peer's port
  const char* newcomer;  // the driver loaded on the same port after it
  int port;              // 1: the Host Link peer, 2: the RTU slave
  const char* locale;    // the run-time's language
  const char* refusal;   // the newcomer's error text
};

void PrintTo(const Holding& h, std::ostream* out) { *out << h.holder << " holds COM" << h.port << ", " << h.locale; }

class PortProject : public RtuDriverProject {
 protected:
  // What the newcomer's tool does when it declares its link's globals: MVarglob gets a new compile time,
  // and the next unit the run-time loads makes it load every unit again.
  void DeclareGlobal(const std::string& declaration) {
    const std::filesystem::path source = folder_ / "MVarglob.pas";
    std::ifstream in(source);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    text.insert(text.find("BEGIN\n"), declaration + "\n");
    std::ofstream(source) << text;
    Compiler c;
    ASSERT_TRUE(c.CompileFile(source.string()) && c.WriteKpuFile()) << c.errorText;
  }
};

class SharedPort : public PortProject, public testing::WithParamInterface<Holding> {
 protected:
  bool Modbus() const { return std::string(GetParam().holder) == "PCMODBUS"; }
  std::string HolderText() const { return Modbus() ? ModbusText(GetParam().port) : OmronText(GetParam().port); }
  std::string NewcomerText() const { return Modbus() ? OmronText(GetParam().port) : ModbusText(GetParam().port); }

  // The holder's exchange goes on both ways: its read brings the peer's new value into the PLC, its
  // write the PLC's new value to the peer. Its link flag is watched meanwhile.
  bool Flows(uint16_t value) {
    const uint16_t written = uint16_t(value + 1000);
    if (Modbus()) {
      SetRegister(10, value);
      SetVarWord("OUTW[0]", written);
    } else {
      peer_.SetWord('D', 100, value);
      SetVarWord("OUTW[1]", written);
    }
    return WaitFor([&] {
      linkDropped_ |= !GetVarBool(Modbus() ? "COMMODBUSOK" : "COMOMRONOK");
      return Modbus() ? GetVarWord("MBW[0]") == value && Register(20) == written
                      : GetVarWord("MOTS[0]") == value && peer_.Word('D', 200) == written;
    });
  }

  bool NewcomerLinkUp() { return GetVarBool(Modbus() ? "COMOMRONOK" : "COMMODBUSOK"); }

  RuntimeLanguage language_{GetParam().locale};
  bool linkDropped_ = false;
};

TEST_P(SharedPort, TheHolderKeepsItsPortAndTheNewcomerIsRefused) {
  const Holding& h = GetParam();
  ASSERT_TRUE(Compile(h.holder, HolderText()));
  ASSERT_NO_FATAL_FAILURE(StartRuntime(std::string(h.holder) + "\n"));
  ASSERT_TRUE(Flows(1)) << "the holder's link runs";
  linkDropped_ = false;

  ASSERT_TRUE(Compile(h.newcomer, NewcomerText()));
  ASSERT_NO_FATAL_FAILURE(DeclareGlobal("NEWCOMERFLAG : Boolean;"));
  ReloadAfterCompile(h.newcomer);
  std::string error;
  EXPECT_TRUE(WaitFor([&] { return (error = GetLoadError()) == h.refusal; })) << error;
  EXPECT_TRUE(Flows(2)) << "the holder's exchange goes on";
  EXPECT_FALSE(NewcomerLinkUp());

  // The newcomer's closing pass closes its port: the holder's stays open.
  RequestUnitErase(h.newcomer);
  ASSERT_TRUE(WaitFor([&] { return !IsProgramLoaded(h.newcomer); }));
  EXPECT_TRUE(Flows(3)) << "after the newcomer's unload";

  // The holder loaded again over itself: the copy it replaces gives the port back to it.
  ASSERT_TRUE(Compile(h.holder, HolderText()));
  ReloadAfterCompile(h.holder);
  EXPECT_TRUE(WaitFor([&] { return (error = GetLoadError()).empty(); })) << error;
  EXPECT_TRUE(Flows(4)) << "the holder loaded again";
  ReloadAfterCompile(h.newcomer);
  EXPECT_TRUE(WaitFor([&] { return (error = GetLoadError()) == h.refusal; })) << error;
  EXPECT_TRUE(Flows(5)) << "the newcomer loaded again";

  // Stopped and started from the task list, it opens its port again at its new first scan.
  for (const bool run : {false, true}) {
    SetProgramRunning(h.holder, run);
    ASSERT_TRUE(WaitFor([] { return LinkInt(LKPUCOMMANDE) == CmdNone; }));
    ASSERT_EQ(IsProgramRunning(h.holder), run);
  }
  EXPECT_TRUE(Flows(6)) << "the holder started again";
  EXPECT_FALSE(linkDropped_) << "the holder's link flag stayed up";
  EXPECT_FALSE(NewcomerLinkUp());

  // Unloaded, the holder closes its port in its closing pass: another program can open the device.
  RequestUnitErase(h.holder);
  ASSERT_TRUE(WaitFor([&] { return !IsProgramLoaded(h.holder); }));
  platform::SerialOpenFailure failure;
  EXPECT_TRUE(platform::serialOpen(std::to_string(h.port), "9600", "N", "8", "1", failure)) << SerialCauseText(failure);
  platform::serialClose(h.port);
}

INSTANTIATE_TEST_SUITE_P(
    EitherOrder, SharedPort,
    testing::Values(Holding{"PCMODBUS", "PCOMRON", 2, "C.UTF-8", "PCOMRON: COM2 is open already (held by PCMODBUS)"},
                    Holding{"PCOMRON", "PCMODBUS", 1, "fr_FR.UTF-8",
                            "PCMODBUS: COM1 est déjà ouvert (tenu par PCOMRON)"}),
    [](const testing::TestParamInfo<Holding>& info) { return std::string(info.param.holder) + "Holds"; });

// A driver loaded again on another port leaves its former port: PCOmron moved from COM2 to COM1 (its
// link then comes up on the Host Link peer), PCMODBUS loaded on COM2 opens it and its link runs, also
// when Serlink declared its globals first (the run-time then loads every unit again, PCMODBUS first).
class MovedDriver : public PortProject, public testing::WithParamInterface<bool> {};

TEST_P(MovedDriver, ItsFormerPortOpensForTheNextDriver) {
  const RuntimeLanguage english("C.UTF-8");
  ASSERT_TRUE(Compile("PCOmron", OmronText(2)));
  ASSERT_NO_FATAL_FAILURE(StartRuntime("PCOMRON\n"));
  ASSERT_TRUE(WaitFor([] { return GetVarBool("COMOMRONOK"); })) << "COM2 opened";

  ASSERT_TRUE(Compile("PCOmron", OmronText(1)));
  ReloadAfterCompile("PCOmron");
  peer_.SetWord('D', 100, 7);
  ASSERT_TRUE(WaitFor([] { return GetVarWord("MOTS[0]") == 7; })) << "the link on COM1";

  ASSERT_TRUE(Compile("PCMODBUS", ModbusText(2)));
  if (GetParam()) {
    ASSERT_NO_FATAL_FAILURE(DeclareGlobal("NEWCOMERFLAG : Boolean;"));
  }
  ReloadAfterCompile("PCMODBUS");
  SetRegister(10, 33);
  EXPECT_TRUE(WaitFor([] { return GetVarWord("MBW[0]") == 33 && GetVarBool("COMMODBUSOK"); })) << GetLoadError();
  EXPECT_EQ(GetLoadError(), "");
  peer_.SetWord('D', 100, 8);
  EXPECT_TRUE(WaitFor([] { return GetVarWord("MOTS[0]") == 8; })) << "PCOmron's link goes on";
}

INSTANTIATE_TEST_SUITE_P(Loads, MovedDriver, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "EveryUnitLoadedAgain" : "TheNewcomerLoaded";
});

// Both drivers in the start list on one port: the one scanned first opens it, the other's link stays
// down and its error text names the port and the driver that holds it.
using StartList = DriverProject;

TEST_F(StartList, TheDriverThatFindsItsPortTakenSaysWhichHoldsIt) {
  const RuntimeLanguage english("C.UTF-8");
  ASSERT_TRUE(Compile("PCOmron", OmronText(1)));
  ASSERT_TRUE(Compile("PCMODBUS", ModbusText(1)));
  ASSERT_NO_FATAL_FAILURE(StartRuntime("PCOMRON\nPCMODBUS\n"));
  std::string error;
  ASSERT_TRUE(WaitFor([&] { return !(error = GetLoadError()).empty(); })) << "the failure is told";
  const bool omronFirst = GetVarBool("COMOMRONOK");
  EXPECT_NE(omronFirst, GetVarBool("COMMODBUSOK")) << "one link is up, the other down";
  EXPECT_EQ(error, omronFirst ? "PCMODBUS: COM1 is open already (held by PCOMRON)"
                              : "PCOMRON: COM1 is open already (held by PCMODBUS)");
}

}  // namespace

// PCMODBUS (COM2, a libmodbus RTU slave) and PCOmron (COM1, a Host Link peer) in one run-time: both
// library units export ExecD, OpenCom and DisableCom. Each driver, loaded again through the command
// link while the other runs (its closing pass closes its port, the new copy opens it again), still
// calls its own library and reaches its own peer.
#include "runtime/natives/tests/rtuproject.h"

namespace {

// PCMODBUS as Serlink writes it: one read of two holding registers at 10 of slave 1 into MBW on COM2.
std::string PCModbusText() {
  std::string text;
  for (const char* l : {"Uses Serial,Modbus,MVarglob,Sysplc;", "Interface", "Implementation", "Var",
                        "  Num : Integer=1;", "Begin",
                        "  If Start_Prog Then ComModbusOk:=OpenCom('2','9600','N','8','1');",
                        "  If ComModbusOk Then", "  Begin", "    Case Num Of",
                        "      1 : If ExecD(1,0,3,10,2,MBW,2,1,StatusModbus[1]) then  Num:=Num+1;",
                        "    Else Num:=1;", "    End;", "  End;", "  If End_Prog Then DisableCom(2);", "End."})
    text += std::string(l) + "\r\n";
  return text;
}

class TwoDrivers : public RtuDriverProject {
 protected:
  // Both drivers reach their peers: MBW[0] follows the slave's register, MOTS[0] the peer's DM word.
  bool BothReach(uint16_t value) {
    SetRegister(10, value);
    peer_.SetWord('D', 100, value);
    return WaitFor([&] {
      return GetVarWord("MBW[0]") == value && GetVarWord("MOTS[0]") == value && GetVarBool("STATUSMODBUS[1]") &&
             GetVarBool("STATUSOMRON[1]");
    });
  }
};

TEST_F(TwoDrivers, EachDriverLoadedAgainBesideTheOtherReachesItsOwnPeer) {
  // 8 data bits: a pseudo-terminal keeps them once set and refuses 7 when the port is opened again.
  const std::string omron = PCOmronText({{"01", "RD", "0100", 1, "MOTS"}}, 1, {"9600", "", "Sans", "1", "8"});
  ASSERT_TRUE(Compile("PCMODBUS", PCModbusText()));
  ASSERT_TRUE(Compile("PCOmron", omron));
  ASSERT_NO_FATAL_FAILURE(StartRuntime("PCMODBUS\nPCOMRON\n"));
  ASSERT_TRUE(BothReach(11)) << "MBW[0] " << GetVarWord("MBW[0]") << ", MOTS[0] " << GetVarWord("MOTS[0]");

  // A new compile time: the run-time loads the unit again, its library staying loaded.
  const struct {
    const char* unit;
    std::string text;
    uint16_t value;
  } reloads[] = {{"PCMODBUS", PCModbusText(), 22}, {"PCOmron", omron, 33}};
  for (const auto& r : reloads) {
    ASSERT_TRUE(Compile(r.unit, r.text)) << r.unit;
    ReloadAfterCompile(r.unit);
    EXPECT_EQ(GetLoadError(), "") << r.unit;
    EXPECT_TRUE(BothReach(r.value)) << r.unit << " loaded again: MBW[0] " << GetVarWord("MBW[0]") << ", MOTS[0] "
                                    << GetVarWord("MOTS[0]");
  }
}

}  // namespace

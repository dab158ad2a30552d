// Tesker's and Serlink's drivers, as their tools generate them, both on COM1 in one run-time: the one
// scanned first opens the port; the other's link stays down, and the run-time's error text, which its
// status window shows, names the port and the driver that holds it.
#include "runtime/natives/tests/driverproject.h"
#include "tools/serlink/modbusunit.h"

namespace {

using SharedPort = DriverProject;

TEST_F(SharedPort, TheDriverThatFindsItsPortTakenSaysWhichHoldsIt) {
  ASSERT_TRUE(Compile("PCOmron", PCOmronText({{"01", "RD", "0100", 1, "MOTS"}}, 1, {"9600", "", "Sans", "1", "8"})));
  ModbusRequest read;
  read.isWord = 1;
  read.address = "10", read.count = "1", read.variable = "MBW", read.slave = "1";
  ASSERT_TRUE(Compile("PCMODBUS", ModbusUnitText({"9600", "Com1", "Sans", "1"}, {read})));
  ASSERT_NO_FATAL_FAILURE(StartRuntime("PCOMRON\nPCMODBUS\n"));
  std::string error;
  ASSERT_TRUE(WaitFor([&] { return !(error = GetLoadError()).empty(); })) << "the failure is told";
  const bool omronFirst = GetVarBool("COMOMRONOK");
  EXPECT_NE(omronFirst, GetVarBool("COMMODBUSOK")) << "one link is up, the other down";
  EXPECT_EQ(error, omronFirst ? "PCMODBUS: COM1 is open already (held by PCOMRON)"
                              : "PCOMRON: COM1 is open already (held by PCMODBUS)");
}

}  // namespace

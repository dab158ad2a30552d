// End to end: a program whose routines are written in assembly is compiled here, as the environment
// compiles it, and run by Cyclor from its task list; its results are read by name from the shared
// variable image.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "pascal/compiler/compiler.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/process.h"
#include "platform/tests/waitfor.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;

const char* const Globals = R"(UNIT MVarglob;
INTERFACE
VAR
  INPUT : INTEGER;
  OUTPUT : INTEGER;
  DIRECT : INTEGER;
  RIN : REAL;
  ROUT : REAL;
  BUMPS : INTEGER;
IMPLEMENTATION
)";

// Triple: a counted loop over a local with backward and forward jumps, a register parameter read from
// its home, a call through a routine slot. Half: a Real parameter on the stack, the result left in
// ST(0). The main block moves INPUT to DIRECT through data fix-ups.
const char* const Program = R"(PROGRAM AsmProg;
USES MVarglob;

PROCEDURE Bump;
BEGIN
  BUMPS := BUMPS + 1;
END;

FUNCTION Triple(n : INTEGER) : INTEGER;
VAR k : INTEGER;
ASM
  ASM
    CALL Bump
    MOV DWORD PTR k, 3
    XOR EAX, EAX
  AGAIN:
    CMP DWORD PTR k, 0
    JE FINISH
    ADD EAX, n
    DEC DWORD PTR k
    JMP AGAIN
  FINISH:
    ADD EAX, 7
  END;
END;

FUNCTION Half(r : REAL) : REAL;
ASM
  ASM
    FLD TBYTE PTR r
    FLD1
    FADD ST, ST(0)
    FDIVP ST(1), ST
  END;
END;

BEGIN
  ASM
    MOV EAX, INPUT
    MOV DWORD PTR DIRECT, EAX
  END;
  OUTPUT := Triple(INPUT);
  ROUT := Half(RIN);
END.
)";

class AsmEndToEnd : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    for (const char* program : {KPLC_CYCLOR, KPLC_CYCLOR32})
      ASSERT_EQ(access(program, X_OK), 0) << "not built: " << program;
    std::filesystem::current_path(folder_);  // Cyclor's task list, and where the variable table is read
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    std::filesystem::current_path("/");
    UnitTest::TearDown();
  }

  void Compile(const std::string& name, const std::string& source) {
    std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << source;
    Compiler c;
    ASSERT_TRUE(c.CompileFile(path)) << name << ":" << c.errorLine << ":" << c.errorColumn << ": " << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }

  pid_t cyclor_ = -1;
};

TEST_F(AsmEndToEnd, RoutinesWrittenInAssemblyRunInCyclorAndReturnTheirValues) {
  Compile("MVarglob.pas", Globals);
  Compile("AsmProg.pas", Program);
  std::ofstream(folder_ / "Prog.plc") << "AsmProg\n";
  cyclor_ = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor_, 0);
  InitVarKpu();
  ASSERT_TRUE(WaitFor([] { return GetVarLong("BUMPS") > 0; })) << "the program is scanned";
  EXPECT_TRUE(WaitFor([] { return GetVarLong("OUTPUT") == 7; })) << "n = 0";

  SetVarText("INPUT", "5");
  SetVarText("RIN", "9");
  EXPECT_TRUE(WaitFor([] { return GetVarLong("OUTPUT") == 22; })) << GetVarLong("OUTPUT");
  EXPECT_TRUE(WaitFor([] { return GetVarText("ROUT") == "4.5"; })) << GetVarText("ROUT");
  EXPECT_TRUE(WaitFor([] { return GetVarLong("DIRECT") == 5; })) << GetVarLong("DIRECT");

  SetVarText("INPUT", "-4");
  SetVarText("RIN", "-0.5");
  EXPECT_TRUE(WaitFor([] { return GetVarLong("OUTPUT") == -5; })) << GetVarLong("OUTPUT");
  EXPECT_TRUE(WaitFor([] { return GetVarText("ROUT") == "-0.25"; })) << GetVarText("ROUT");
  EXPECT_TRUE(WaitFor([] { return GetVarLong("DIRECT") == -4; }));
}

}  // namespace

#pragma once
// The run-time tests' fixture: a project folder of the test's own (the loader's fixture), the scan
// engine on manual ticks, the link variables bound and reset, and a few hand-made units.
#include <unistd.h>

#include "pascal/link/linkvars.h"
#include "pascal/loader/tests/unitkit.h"
#include "pascal/scan/scanengine.h"
#include "runtime/startup.h"
#include "unit32/link/xkalvln32.h"

class RuntimeTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    InitScanEngine();
    UseManualTicks(true);
    StartEngine();
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(BindRuntimeLinkVariables());
    for (uint8_t* text : {LCYCLOR, LCHARGEKPU, LERASEKPU, LKPULOADED, LNOMKPU, LERRORLOAD}) SetLinkText(text, "");
    SetLinkInt(LKPUNUMBER, -1);
    for (uint8_t* number : {LKPUCOMMANDE, LFORCETICK, LAUX}) SetLinkInt(number, 0);
    SetLinkByte(LREFRESH, 0);
    LastLoadError.clear();
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    RuntimeProjectFolder = folder_.string();
  }
  void TearDown() override {
    ASSERT_EQ(chdir("/"), 0);
    UnitTest::TearDown();
  }
};

// MVARGLOB with the counter the programs count in.
inline HandUnit Globals() {
  HandUnit g;
  g.name = "MVARGLOB";
  g.library = true;
  g.vars = {Var("COUNT", pt::Integer, 4)};
  return g;
}

// A program that counts in COUNT.
inline HandUnit Program(const std::string& name) {
  HandUnit p;
  p.name = name;
  p.uses = {"MVARGLOB"};
  p.cycle = 0;
  p.code.inc("COUNT").ret();
  return p;
}

inline HandUnit Library(const std::string& name) {
  HandUnit l;
  l.name = name;
  l.library = true;
  l.code.ret();
  return l;
}

// A program that cannot be linked: "Variable Not Found NOPE".
inline HandUnit Broken() {
  HandUnit b = Program("BROKEN");
  b.code.inc("NOPE");
  return b;
}

// Compiling a ladder through the compiler: a compile error is reported by the segment it comes from,
// and the generated source does not stay behind.
#include "editors/ladder/tests/laddertesting.h"
#include "pascal/compiler/compiler.h"
#include "unit32/engine/programglobals.h"

namespace {

class LadderCompile : public LadderTest {
 protected:
  void SetUp() override {
    LadderTest::SetUp();
    // The units every generated ladder uses, compiled into the project folder.
    WriteBytes(folder / "MVARGLOB.pas", "Unit MVARGLOB;\r\nInterface\r\nVar\r\nA : Boolean;\r\nY : Boolean;\r\nBegin\r\nEnd.\r\n");
    fs::copy_file(fs::path(LIBRARY_UNITS) / "SysPLC.pas", folder / "SysPLC.pas");
    for (const char* unit : {"MVARGLOB.pas", "SysPLC.pas"}) {
      Compiler compiler;
      ASSERT_TRUE(compiler.CompileFile(Path(unit))) << unit << ": " << compiler.errorText;
      ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    }
  }
};

TEST_F(LadderCompile, ErrorNamesItsSegmentAndTheSourceIsDeleted) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");  // no coil: the first segment makes no statement
  g.NewSegment();
  Put(g, 3, 0, lk::OpenContact, "Undeclared");
  Cellule* coil = g.CellAt(3, 1);
  ASSERT_TRUE(g.PlaceElement(lk::Coil, coil, true));
  coil->Operand = "Y";
  g.FileName = Path("Lad1.Lad");
  StatusText = "before";
  EXPECT_FALSE(g.CompileLadder(false));
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0].substr(0, host.informations[0].find('|')), "Erreur Compilation Segment 2");
  EXPECT_TRUE(fs::exists(Path("Lad1.Lad")));
  EXPECT_FALSE(g.Modified);
  EXPECT_FALSE(fs::exists(Path("Lad1.Pas")));
  EXPECT_FALSE(fs::exists(Path("Lad1.KPU")));
  EXPECT_EQ(StatusText, "");
}

TEST_F(LadderCompile, NothingWithoutAName) {
  TCadreLad g(&host);
  g.NewLadder();
  EXPECT_FALSE(g.CompileLadder(false));  // the save dialog was cancelled
  EXPECT_TRUE(host.informations.empty());
}

}  // namespace

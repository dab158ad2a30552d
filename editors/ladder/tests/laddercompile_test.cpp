// Compiling a ladder through the compiler: a compiled unit keeps the period given to it before, a
// compile error is reported by the segment it comes from, and the generated source does not stay
// behind.
#include "editors/ladder/tests/laddertesting.h"
#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/loader/loader.h"
#include "platform/tests/isolated.h"
#include "unit32/engine/programglobals.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/kpuwalk.h"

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
    ModulesFolder = folder.string();  // the function modules are the project's own
  }
  void TearDown() override {
    ModulesFolder.clear();
    LadderTest::TearDown();
  }
  // Lad1.Lad: contact A drives coil Y.
  void OneRung(TCadreLad& g) {
    g.NewLadder();
    Put(g, 1, 0, lk::OpenContact, "A");
    Cellule* coil = g.CellAt(1, 1);
    ASSERT_TRUE(g.PlaceElement(lk::Coil, coil, true));
    coil->Operand = "Y";
    g.FileName = Path("Lad1.Lad");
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

TEST_F(LadderCompile, RecompilationKeepsThePeriodAndEmptiesTheLiveCache) {
  TCadreLad g(&host);
  ASSERT_NO_FATAL_FAILURE(OneRung(g));
  ASSERT_TRUE(g.CompileLadder(false));
  EXPECT_EQ(StatusText, "Compilation OK");
  EXPECT_TRUE(host.informations.empty());
  EXPECT_FALSE(fs::exists(Path("Lad1.Pas")));
  EXPECT_TRUE(host.reloaded.empty());
  EXPECT_EQ(ReadKpuPeriod(Path("Lad1.KPU")), KpuDefaultPeriod);

  // The task window gave the unit 50 ms; the live view has looked a variable up.
  ASSERT_TRUE(WriteKpuPeriod(Path("Lad1.KPU"), 50, 1));
  InitLoader(BuiltinProgram::Kalbench);
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  GetLoadedBool("A");
  ASSERT_EQ(LoadedVarCache.Count(), 1u);

  StatusText.clear();
  ASSERT_TRUE(g.CompileLadder(true));
  KpuUnit after;
  ASSERT_EQ(ReadKpuFile(Path("Lad1.KPU"), after), KpuError::None);
  EXPECT_EQ(after.period, 50);
  EXPECT_EQ(after.initialState, 0) << "the unit file was written again, its period put back";
  EXPECT_EQ(StatusText, "Compilation OK");
  EXPECT_EQ(LoadedVarCache.Count(), 0u);
  EXPECT_EQ(host.reloaded, std::vector<std::string>{"Lad1"});
  EXPECT_EQ(host.notified, std::vector<std::string>{"Lad1.LAD"});
  UnloadAll();
}

// A ladder that does not generate leaves no earlier "Compilation OK" on the status line.
TEST_F(LadderCompile, AGenerationErrorEmptiesTheStatus) {
  TCadreLad g(&host);
  ASSERT_NO_FATAL_FAILURE(OneRung(g));
  ASSERT_TRUE(g.CompileLadder(false));
  ASSERT_EQ(StatusText, "Compilation OK");
  g.CellAt(1, 0)->Operand = "A;Halt";
  EXPECT_FALSE(g.CompileLadder(false));
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_NE(host.informations[0].find("A;Halt"), std::string::npos) << host.informations[0];
  EXPECT_EQ(StatusText, "");
}

// A module whose file lost the heading of its pins: the ladder does not compile, and the box names the
// module once, in the segment of its first block, however many blocks it has; nothing is written.
TEST_F(LadderCompile, AModuleWhosePinsCannotBeReadIsNamedOnce) {
  const fs::path module = folder / "CountUp.Mf";
  fs::copy_file(fs::path(LADDER_FIXTURES) / "CountUp.Mf", module);
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(module.string())) << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  const std::string withHeading = ReadBytes(module);

  TCadreLad g(&host);
  ASSERT_NO_FATAL_FAILURE(OneRung(g));
  ReadModuleParams(Path("CountUp"));
  for (int block = 0; block < 2; ++block) {  // segments 2 and 3
    g.SetCurrent(g.Cells.back().get());
    g.NewSegment();
    const int row = g.RowOf(g.Current);
    Put(g, row, 0, lk::OpenContact, "A");
    g.SetCurrent(g.CellAt(row, 1));
    ASSERT_TRUE(g.PlaceBlock("CountUp"));
    g.CellAt(row + 1, 1)->Operand = "3";
  }
  ASSERT_TRUE(g.CompileLadder(false)) << (host.informations.empty() ? "" : host.informations[0]);
  fs::remove(Path("Lad1.KPU"));

  for (const char* heading : {"", "SObject Procedure CountUp;\r\n"}) {  // none, or one without its pins
    SCOPED_TRACE(heading);
    WriteBytes(module, std::string("Unit CountUp;\r\nInterface\r\n") + heading + "Implementation\r\nBegin\r\nEnd.\r\n");
    host.informations.clear();
    EXPECT_FALSE(g.CompileLadder(false));
    EXPECT_EQ(host.informations,
              std::vector<std::string>{
                  "Erreur Compilation Segment 2|" +
                  TranslateFilled("Module %1 : ses broches ne peuvent pas être lues, son fichier n'a pas d'en-tête "
                                  "SObject Procedure (...)",
                                  {"CountUp"})});
    EXPECT_FALSE(fs::exists(Path("Lad1.KPU")));
    EXPECT_EQ(StatusText, "");
  }

  WriteBytes(module, withHeading);
  EXPECT_TRUE(g.CompileLadder(false)) << (host.informations.empty() ? "" : host.informations.back());
}

TEST_F(LadderCompile, NothingWithoutAName) {
  TCadreLad g(&host);
  g.NewLadder();
  EXPECT_FALSE(g.CompileLadder(false));  // the save dialog was cancelled
  EXPECT_TRUE(host.informations.empty());
}

}  // namespace

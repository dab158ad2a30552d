// Compiling a grafcet through the compiler: the unit is written, its period kept, a compile error
// selects the cell that wrote the line, and the generated source never stays behind.
#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/graffile.h"
#include "editors/grafcet/tests/grafcettesting.h"
#include "pascal/compiler/compiler.h"
#include "unit32/engine/programglobals.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/kpuwalk.h"

namespace {

using grafcet::Cellule;

class GrafcetCompile : public GrafcetTest {
 protected:
  void SetUp() override {
    GrafcetTest::SetUp();
    fs::copy_file(fs::path(GRAFCET_FIXTURES) / "MVarGlob_before.pas", folder / "MVarGlob.pas");
    fs::copy_file(fs::path(LIBRARY_UNITS) / "SysPLC.pas", folder / "SysPLC.pas");
    for (const char* unit : {"MVarGlob.pas", "SysPLC.pas"}) {
      Compiler compiler;
      ASSERT_TRUE(compiler.CompileFile(Path(unit))) << unit << ": " << compiler.errorText;
      ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    }
  }
  void Cycle(TCadreGraf& g) {
    g.NewGrafcet();
    Put(g, 0, 0, gkInitialStep, "Lamp:=True;");
    Put(g, 1, 0, gkTransition, "Button");
    Put(g, 2, 0, gkStep, "Motor:=True;\r\nCounter:=Counter+1;");
    Put(g, 3, 0, gkTransition, "Not(Button)");
    Put(g, 4, 0, gkJump);
    g.FileName = Path("Graf3.Gr7");
  }
};

TEST_F(GrafcetCompile, CompilesKeepsThePeriodAndRemovesTheSource) {
  TCadreGraf g(&host);
  Cycle(g);
  ASSERT_TRUE(CompileGrafcet(g, true)) << (host.informations.empty() ? "" : host.informations[0]);
  EXPECT_EQ(StatusText, "Compilation OK");
  EXPECT_TRUE(fs::exists(Path("Graf3.Gr7")));
  EXPECT_TRUE(fs::exists(Path("Graf3.KPU")));
  EXPECT_FALSE(fs::exists(Path("Graf3.pas")));
  EXPECT_EQ(host.reloaded, (std::vector<std::string>{"MVARGLOB", "Graf3"}));
  EXPECT_EQ(host.notified, (std::vector<std::string>{"MVARGLOB.PAS", "Graf3.GR7"}));
  ASSERT_TRUE(WriteKpuPeriod(Path("Graf3.KPU"), 250, 1));
  LoadedVarCache.Add("LAMP", TVarRun{});
  ASSERT_TRUE(CompileGrafcet(g, false));
  EXPECT_EQ(ReadKpuPeriod(Path("Graf3.KPU")), 250);
  EXPECT_EQ(LoadedVarCache.Count(), 0u) << "the live views look their variables up again";
  EXPECT_EQ(host.reloaded.size(), 2u);  // the globals did not change, and no load was asked
}

TEST_F(GrafcetCompile, AnErrorSelectsTheCellThatWroteTheLine) {
  TCadreGraf g(&host);
  Cycle(g);
  Cellule* step = g.CellAt(2, 0);
  step->Text = "Motor:=True;\r\nUndeclared:=1;";
  EXPECT_FALSE(CompileGrafcet(g, false));
  EXPECT_EQ(g.Current, step);
  EXPECT_TRUE(step->Selected);
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0].substr(0, host.informations[0].find('|')), "Erreur Compilation");
  EXPECT_FALSE(fs::exists(Path("Graf3.pas")));
  EXPECT_FALSE(fs::exists(Path("Graf3.KPU")));
  // A jump to a step that does not exist: the call is the jump's line.
  step->Text = "";
  Cellule* jump = g.CellAt(4, 0);
  jump->Text = "9";
  host.informations.clear();
  EXPECT_FALSE(CompileGrafcet(g, false));
  EXPECT_EQ(g.Current, jump);
  EXPECT_EQ(host.informations.size(), 1u);
}

TEST_F(GrafcetCompile, ASourceTheGeneratorDidNotWriteIsKept) {
  TCadreGraf g(&host);
  Cycle(g);
  WriteBytes(Path("Graf3.PAS"), "Unit Graf3; { the user's own }\r\n");
  StatusText = "Compilation OK";  // from an earlier compile
  EXPECT_FALSE(CompileGrafcet(g, false));
  EXPECT_EQ(StatusText, "") << "a chart that did not generate shows an earlier success";
  EXPECT_EQ(ReadBytes(Path("Graf3.PAS")), "Unit Graf3; { the user's own }\r\n");
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_NE(host.informations[0].find("Fichier Pascal existant"), std::string::npos);
  // Agreed when the grafcet was named: replaced, compiled and removed under its own name.
  g.PasOverwriteAllowed = Path("Graf3.PAS");
  EXPECT_TRUE(CompileGrafcet(g, false)) << host.informations.back();
  EXPECT_FALSE(fs::exists(Path("Graf3.PAS")));
  EXPECT_FALSE(fs::exists(Path("Graf3.pas")));
}

TEST_F(GrafcetCompile, NothingWithoutAName) {
  TCadreGraf g(&host);
  Cycle(g);
  g.FileName.clear();
  EXPECT_FALSE(CompileGrafcet(g, false));  // the save dialog was cancelled
  EXPECT_TRUE(host.informations.empty());
}

}  // namespace

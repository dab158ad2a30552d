// A project as the environment makes it, run by the real run-time: a new project filled from the
// program folder's Modules, its demonstration ladder and grafcet compiled by the editors' own code and
// scanned; and programs that reach the run-time's window and an external library on the disk. Values
// are read and written by name in the shared image, as the watch windows do.
#include <filesystem>
#include <fstream>

#include "editors/grafcet/cadregraf.h"
#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/graffile.h"
#include "editors/ladder/cadrelad.h"
#include "platform/paths.h"
#include "runtime/tests/projectrun.h"
#include "unit32/project/ediglob.h"

namespace {

namespace fs = std::filesystem;

// Compile errors of a grafcet reach the test's output.
struct ReportingHost : GrafcetHost {
  void ShowInformation(const std::string& caption, const std::string& text) override {
    ADD_FAILURE() << caption << ": " << text;
  }
};

TEST_F(ProjectRun, ANewProjectsDemonstrationLadderAndGrafcetCompileAndRun) {
  CopyModuleFiles(folder_.string() + "/");
  for (const char* file : {"Demo.Lad", "DemoGraf.Gr7", "MVarglob.pas", "MVarglob.KPU"})
    ASSERT_TRUE(fs::exists(folder_ / file)) << file << " is not given to a new project";

  TCadreLad ladder;
  ASSERT_TRUE(ladder.LoadLadder((folder_ / "Demo.Lad").string()));
  ASSERT_TRUE(ladder.CompileLadder(false)) << StatusText;
  ReportingHost host;
  TCadreGraf grafcet(&host);
  ASSERT_TRUE(LoadGrafcet(grafcet, (folder_ / "DemoGraf.Gr7").string()));
  ASSERT_TRUE(CompileGrafcet(grafcet, false));
  for (const char* unit : {"DEMO.KPU", "DEMOGRAF.KPU"})
    EXPECT_TRUE(fs::exists(platform::resolvePath((folder_ / unit).string()))) << unit;

  ASSERT_TRUE(Run("Demo\nDemoGraf\n"));
  EXPECT_TRUE(WaitFor([] { return GetVarBool("MEMOIRES[0]"); })) << "the ladder's second rung";
  EXPECT_FALSE(GetVarBool("SORTIES[0]"));
  SetVarBool("ENTREES[0]", true);
  EXPECT_TRUE(WaitFor([] { return GetVarBool("SORTIES[0]"); })) << "the ladder's first rung";
  SetVarBool("ENTREES[1]", true);
  EXPECT_TRUE(WaitFor([] { return !GetVarBool("MEMOIRES[0]"); }));

  EXPECT_TRUE(GetVarBool("DEMOGRAF[0]")) << "the grafcet's initial step";
  EXPECT_FALSE(GetVarBool("SORTIES[1]"));
  SetVarBool("ENTREES[2]", true);
  EXPECT_TRUE(WaitFor([] { return GetVarBool("SORTIES[1]") && GetVarBool("DEMOGRAF[1]"); })) << "its step 1";
  SetVarBool("ENTREES[2]", false);
  EXPECT_TRUE(WaitFor([] { return !GetVarBool("SORTIES[1]") && GetVarBool("DEMOGRAF[0]"); })) << "back to step 0";
}

// GETMAINHWND answers the run-time's window, PROCESSMESSAGES returns; a routine of "Twice.dll" runs from
// the project's Twice.so.
TEST_F(ProjectRun, ProgramsReachTheRunTimesWindowAndAnExternalLibrary) {
  fs::copy_file(KPLC_EXTLIB32, folder_ / "Twice.so");
  Compile("MVarglob.pas", "UNIT MVarglob;\nINTERFACE\nVAR\n  HWND, PASSES, DOUBLED : Integer;\nBEGIN\nEND.\n");
  Compile("Host.pas",
          "PROGRAM Host;\nUSES MVarglob;\n"
          "FUNCTION Twice(Value : Integer) : Integer; STDCALL; 'Twice.dll' NAME 'Twice';\n"
          "BEGIN\n  HWND := GETMAINHWND;\n  PROCESSMESSAGES(2);\n  DOUBLED := Twice(21);\n"
          "  PASSES := PASSES + 1;\nEND.\n");
  ASSERT_TRUE(Run("Host\n"));
  ASSERT_TRUE(WaitFor([] { return GetVarLong("PASSES") > 3; })) << "the program is scanned: " << GetLoadError();
  EXPECT_NE(GetVarLong("HWND"), 0);
  EXPECT_EQ(GetVarLong("DOUBLED"), 42);
}

}  // namespace

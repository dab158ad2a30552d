// Units compiled against other declarations of the globals than the MVARGLOB loaded, on real units
// compiled in the test's project folder: refused with their name and the globals concerned, named
// until a load of them passes; a unit compiled again, one without its record or with another build's
// record loads; the record is the one beside the unit file the loader read.
#include <filesystem>
#include <fstream>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/usedglobals.h"
#include "pascal/loader/tests/unitkit.h"

namespace {

namespace fs = std::filesystem;

// The two declarations differ in the type alone; name and initial value are the same, so a refusal
// can only come from the type.
const char* const IntegerLevel = " LEVEL : Integer=100;";
const char* const WordLevel = " LEVEL : Word=100;";

// Each test starts with Tank, which uses LEVEL and MODE, and Counter, which uses only COUNT, both
// compiled against an Integer LEVEL. Calling Globals again compiles MVarglob alone, which leaves
// the two units with what they recorded of the earlier declarations.
class GlobalsLayout : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    // MVarglob comes first, since both programs name it in their USES clause.
    Globals(IntegerLevel);
    Compile("Tank", "PROGRAM Tank;\r\nUSES MVarglob;\r\nBEGIN\r\n  IF LEVEL > 0 THEN LEVEL := LEVEL - 1;\r\n"
                    "  MODE := 3;\r\nEND.\r\n");
    Compile("Counter", "PROGRAM Counter;\r\nUSES MVarglob;\r\nBEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n");
  }
  void Compile(const std::string& name, const std::string& source, const fs::path& folder = {}) {
    const fs::path path = (folder.empty() ? folder_ : folder) / (name + ".pas");
    // The temporary stream is closed at the end of this statement, so the compiler reads a
    // complete file.
    std::ofstream(path, std::ios::binary) << source;
    Compiler compiler;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(compiler.CompileFile(path.string()) && compiler.WriteKpuFile()) << name << ": " << compiler.errorText;
  }
  void Globals(const std::string& level) {
    Compile("MVarglob", "UNIT\r\nInterface\r\n VAR\r\n" + level + "\r\n MODE : Integer;\r\n COUNT : Integer;\r\nBEGIN\r\nEND.\r\n");
  }
};

TEST_F(GlobalsLayout, AUnitCompiledAgainstAnotherDeclarationIsRefusedAndNamedUntilItLoadsAgain) {
  Globals(WordLevel);
  EXPECT_FALSE(LoadUnit("TANK.KPU"));
  EXPECT_EQ(LastLoadError, "TANK: Global Variables Changed LEVEL");
  EXPECT_EQ(FindProgram("TANK"), nullptr) << "nothing of it runs, not even a closing pass later";
  EXPECT_NE(FindProgram("MVARGLOB"), nullptr);

  EXPECT_TRUE(LoadUnit("Counter.KPU")) << "it uses none of the changed globals: " << LastLoadError;
  EXPECT_EQ(LastLoadError, "");
  // Counter's success emptied LastLoadError, yet the refusal of Tank is kept apart from it and
  // still reported.
  EXPECT_EQ(LoadErrorNamingRefusals(), "TANK: Global Variables Changed LEVEL") << "still named";
  // Now the last error and the kept refusal are the same text, which must not appear twice.
  EXPECT_FALSE(LoadUnit("Tank.kpu"));
  EXPECT_EQ(LoadErrorNamingRefusals(), "TANK: Global Variables Changed LEVEL") << "named once";

  // An unrelated failure comes first, with the kept refusal after it.
  LoadUnit("NONE.KPU");
  EXPECT_EQ(LoadErrorNamingRefusals(), "File Not Found NONE.KPU; TANK: Global Variables Changed LEVEL");

  // Compiled against the Word declaration, Tank matches the loaded globals, and its successful
  // load ends the refusal.
  Compile("Tank", "PROGRAM Tank;\r\nUSES MVarglob;\r\nBEGIN\r\n  IF LEVEL > 0 THEN LEVEL := LEVEL - 1;\r\nEND.\r\n");
  EXPECT_TRUE(LoadUnit("TANK.KPU")) << LastLoadError;
  EXPECT_EQ(LoadErrorNamingRefusals(), "");

  // The mismatch is now the other way round: Tank was last compiled against Word and meets an
  // Integer LEVEL.
  Globals(IntegerLevel);
  UnloadAll();
  EXPECT_FALSE(LoadUnit("TANK.KPU"));
  ForgetRefusedUnits();
  LoadUnit("COUNTER.KPU");
  EXPECT_EQ(LoadErrorNamingRefusals(), "") << "forgotten";
}

TEST_F(GlobalsLayout, ALoadThatTakesNewGlobalsLoadsEveryUnitAgainButTheStaleOnes) {
  ASSERT_TRUE(LoadUnit("TANK.KPU")) << LastLoadError;
  ASSERT_TRUE(LoadUnit("COUNTER.KPU")) << LastLoadError;
  Globals(WordLevel);
  Compile("Counter", "PROGRAM Counter;\r\nUSES MVarglob;\r\nBEGIN\r\n  COUNT := COUNT + 2;\r\nEND.\r\n");
  // False although Counter itself is loaded, as the checks below show: the load brought in the new
  // globals and could not bring Tank back.
  EXPECT_FALSE(LoadUnit("COUNTER.KPU"));
  EXPECT_EQ(LastLoadError, "TANK: Global Variables Changed LEVEL");
  ASSERT_NE(LoadedGlobals(), nullptr);
  EXPECT_EQ(LoadedGlobals()->compileTime, ReadKpuStamp("MVARGLOB")) << "the new globals are loaded";
  EXPECT_NE(FindProgram("COUNTER"), nullptr);
  EXPECT_EQ(FindProgram("TANK"), nullptr);
}

TEST_F(GlobalsLayout, AGlobalNoLongerDeclaredIsLeftToTheLink) {
  // MODE is gone while LEVEL keeps its type, so Tank fails with the link's own message and not as
  // a refused unit.
  Compile("MVarglob", "UNIT\r\nInterface\r\n VAR\r\n LEVEL : Integer=100;\r\n COUNT : Integer;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_FALSE(LoadUnit("TANK.KPU"));
  EXPECT_EQ(LastLoadError, "Variable Not Found MODE");
  ASSERT_TRUE(LoadUnit("COUNTER.KPU")) << LastLoadError;
  EXPECT_EQ(LoadErrorNamingRefusals(), "") << "named as any failed load is, until a load succeeds";
}

TEST_F(GlobalsLayout, WithoutItsOwnRecordAUnitLoadsAsBefore) {
  const fs::path record = folder_ / "Tank.KPG";
  KpuUnit built;
  // Read before the globals change, to be written back below under another compile time.
  ASSERT_EQ(ReadKpuFile(record.string(), built), KpuError::None);
  Globals(WordLevel);

  fs::remove(record);
  EXPECT_TRUE(LoadUnit("TANK.KPU")) << "no record: compiled before records were kept; " << LastLoadError;
  // Unloaded so that the next LoadUnit reads the file again; a loaded unit with the same stamp
  // would be left as it is.
  UnloadUnit("TANK");

  KpuUnit other = built;
  // Stamps count in days, so this is one second later.
  other.compileTime += 1.0 / 86400;  // another build's
  std::string error;
  ASSERT_TRUE(SaveKpuFile(record.string(), other, error)) << error;
  EXPECT_TRUE(LoadUnit("TANK.KPU")) << "another build's record tells nothing; " << LastLoadError;
}

// The record beside the unit file that was read counts, not one of the same name in the other folder.
TEST_F(GlobalsLayout, TheRecordIsTheOneBesideTheUnitFileRead) {
  // The renames below need the folder to exist.
  fs::create_directories(ModulesFolder);
  struct Case {
    const char* where;
    const char* unitIn;
    const char* recordIn;
    bool refused;
  } cases[] = {
      {"both in the Modules folder", "Modules", "Modules", true},
      {"the unit file in the project folder, the record in the Modules folder", "", "Modules", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Globals(IntegerLevel);
    Compile("Tank", "PROGRAM Tank;\r\nUSES MVarglob;\r\nBEGIN\r\n  LEVEL := 7;\r\nEND.\r\n");
    // Makes Tank stale in both cases, so the place of its record alone decides whether it is
    // refused.
    Globals(WordLevel);
    for (const char* file : {"Tank.KPU", "Tank.KPG"}) {
      // An empty folder name leaves the file in the project folder. In the second case only the
      // record moves, so none lies beside the unit file and Tank loads.
      const std::string in = std::string(file) == "Tank.KPU" ? c.unitIn : c.recordIn;
      if (!in.empty()) fs::rename(folder_ / file, folder_ / in / file);
    }
    EXPECT_EQ(LoadUnit("TANK.KPU"), !c.refused) << LastLoadError;
    UnloadAll();
    ForgetRefusedUnits();
    // Clears the Modules folder for the next case; removing a file that is not there is no error.
    for (const char* file : {"Tank.KPU", "Tank.KPG"}) fs::remove(fs::path(ModulesFolder) / file);
  }
}

}  // namespace

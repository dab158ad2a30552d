// The step arrays in MVarGlob.pas: declared or updated, left alone when right, and the file restored
// when the globals do not compile.
#include "editors/grafcet/globalarray.h"
#include "editors/grafcet/grafgen.h"
#include "editors/grafcet/tests/grafcettesting.h"
#include "pascal/loader/loader.h"
#include "unit32/project/newvar.h"

namespace {

class GlobalArray : public GrafcetTest {
 protected:
  void UseFixture(const std::string& fixture) {
    // Overwrites an existing file, so a test may start from a fixture at any point.
    fs::copy_file(fs::path(GRAFCET_FIXTURES) / fixture, folder / "MVarGlob.pas", fs::copy_options::overwrite_existing);
  }
};

TEST_F(GlobalArray, DeclaresAndUpdatesTheArraysOnce) {
  UseFixture("MVarGlob_before.pas");
  GlobalsRewritten = false;
  // The blank line before the declarations is no declaration of any name.
  EXPECT_TRUE(EnsureGlobalArray("Graf3", 1, "BOOLEAN", host));
  EXPECT_TRUE(EnsureGlobalArray("TGraf3", 1, "INTEGER", host));
  EXPECT_TRUE(GlobalsRewritten);
  // The bytes are compared after both calls, so the expected file holds the Boolean and the
  // Integer array together.
  EXPECT_EQ(ReadBytes(folder / "MVarGlob.pas"), ReadBytes(fs::path(GRAFCET_FIXTURES) / "MVarGlob_after.pas"));
  EXPECT_TRUE(fs::exists(folder / "MVarGlob.KPU"));
  EXPECT_TRUE(host.informations.empty());
  // Declared as asked: nothing written, nothing compiled.
  auto age = fs::last_write_time(folder / "MVarGlob.pas");
  // With the compiled unit gone, its continued absence below proves that the next two calls
  // compile nothing.
  fs::remove(folder / "MVarGlob.KPU");
  EXPECT_FALSE(EnsureGlobalArray("Graf3", 1, "BOOLEAN", host));
  // The capitals differ from the name declared above, yet the array must be recognised as the same
  // one.
  EXPECT_FALSE(EnsureGlobalArray("TGRAF3", 1, "INTEGER", host));
  EXPECT_EQ(fs::last_write_time(folder / "MVarGlob.pas"), age);
  EXPECT_FALSE(fs::exists(folder / "MVarGlob.KPU"));
}

TEST_F(GlobalArray, AFailedCompilationPutsTheFileBack) {
  WriteBytes(folder / "MVarGlob.pas", "Unit MVarglob;\r\nInterface\r\nConst\r\n  Limit = 5;\r\nImplementation\r\nBegin\r\nEnd.\r\n");
  std::string before = ReadBytes(folder / "MVarGlob.pas");
  EXPECT_FALSE(EnsureGlobalArray("Graf3", 4, "BOOLEAN", host));
  // An assertion rather than an expectation, because the next line reads the first element.
  ASSERT_EQ(host.informations.size(), 1u);
  // The host records "caption|text"; the part before the bar is the caption.
  EXPECT_EQ(host.informations[0].substr(0, host.informations[0].find('|')), "Erreur Compilation Vars globales");
  EXPECT_EQ(ReadBytes(folder / "MVarGlob.pas"), before);
  // A new project without globals: the step array starts the unit.
  fs::remove(folder / "MVarGlob.pas");
  EXPECT_TRUE(EnsureGlobalArray("Graf3", 4, "BOOLEAN", host));
  // The bound is the highest index, so 4 gives five elements, 0 to 4. The new file is named
  // MVarglob.pas, with a small g, which matters where file names are case-sensitive.
  EXPECT_EQ(ReadBytes(folder / "MVarglob.pas"), "UNIT\r\nInterface\r\nVAR\r\nGRAF3 : Array[0..4] Of BOOLEAN;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_EQ(host.informations.size(), 1u) << "no further error";
}

TEST_F(GlobalArray, GenerationReloadsTheGlobalsOnlyWhenTheyChange) {
  UseFixture("MVarGlob_before.pas");
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep);
  Put(g, 1, 0, gkTransition, "Button");
  Put(g, 2, 0, gkStep);
  // The array names come from the file name: Graf3.Gr7 gives GRAF3 and TGRAF3.
  g.FileName = Path("Graf3.Gr7");
  InitValuesFlag = true;
  GrafcetUnit unit;
  ASSERT_TRUE(GenerateGrafcetUnit(g, unit)) << unit.ErrorText;
  EXPECT_TRUE(InitValuesFlag);
  // Two arrays are added, but the globals are reloaded once.
  EXPECT_EQ(host.reloaded, std::vector<std::string>{"MVARGLOB"});
  EXPECT_EQ(host.notified, std::vector<std::string>{"MVARGLOB.PAS"});
  EXPECT_EQ(ReadBytes(folder / "MVarGlob.pas"), ReadBytes(fs::path(GRAFCET_FIXTURES) / "MVarGlob_after.pas"));
  ASSERT_TRUE(GenerateGrafcetUnit(g, unit));
  // The second generation finds both arrays right, so the count stays at one.
  EXPECT_EQ(host.reloaded.size(), 1u);
  Put(g, 3, 0, gkTransition, "Lamp");
  Put(g, 4, 0, gkStep);  // a higher step number grows both arrays
  ASSERT_TRUE(GenerateGrafcetUnit(g, unit));
  // The third step raises the highest number from 1 to 2, which brings exactly one more reload for
  // both arrays.
  EXPECT_EQ(host.reloaded.size(), 2u);
  std::string globals = ReadBytes(folder / "MVarGlob.pas");
  EXPECT_NE(globals.find("GRAF3 : Array[0..2] Of BOOLEAN;"), std::string::npos);
  EXPECT_NE(globals.find("TGRAF3 : Array[0..2] Of INTEGER;"), std::string::npos);
}

}  // namespace

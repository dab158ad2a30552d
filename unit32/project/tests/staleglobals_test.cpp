// The programs the global-variable unit leaves stale, on real units compiled in a project folder of
// the test's own: which changes of a used global name a program (type, size, bounds, record layout,
// removal) and which name none (a comment, a new variable, an unused one, another spelling of the same
// type, a new order or initial value), and how a program found stale stays named until it is compiled
// again, or its globals get the declaration it was compiled against back, whoever compiled them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pascal/compiler/compiler.h"
#include "pascal/loader/loader.h"
#include "platform/tests/isolated.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/staleglobals.h"

namespace fs = std::filesystem;

namespace {

// The declarations every case starts from.
const char* const Declarations =
    " TYPE TPOMPE = RECORD MARCHE : Boolean; VITESSE : Integer; END;\r\n"
    " VAR\r\n"
    " MESURES : ARRAY[0..3] OF Integer;\r\n"
    " NIVEAU_CUVE : Integer;\r\n"
    " SEUIL : Integer=800;\r\n"
    " ETAT : TPOMPE;\r\n"
    " SPARE : Integer;\r\n";

class StaleGlobals : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartTestKeeper());
    std::string folder = TestFolderPrefix + std::getenv("KPLC_TEST_PROGRAM") + "-stale-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    ProjectFolder = folder_.string();
    Globals(Declarations);
    Compile("Alarme",
            "PROGRAM Alarme;\r\nUSES MVarglob;\r\nBEGIN\r\n  NIVEAU_CUVE := MESURES[0];\r\n"
            "  IF NIVEAU_CUVE > SEUIL THEN NIVEAU_CUVE := SEUIL;\r\nEND.\r\n");
    Compile("Pompe", "PROGRAM Pompe;\r\nUSES MVarglob;\r\nBEGIN\r\n  ETAT.MARCHE := TRUE;\r\nEND.\r\n");
    // Its own MESURES, and no use of the globals.
    Compile("Seule", "PROGRAM Seule;\r\nVAR MESURES : Integer;\r\nBEGIN\r\n  MESURES := 2;\r\nEND.\r\n");
  }
  void TearDown() override {
    UnloadAll();
    fs::remove_all(folder_);
  }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(folder_ / file, std::ios::binary) << text;
  }
  // The global-variable unit compiled from these declarations, as every writer of it compiles it.
  void Globals(const std::string& declarations) {
    Write("MVarglob.pas", "UNIT\r\nInterface\r\n" + declarations + "BEGIN\r\nEND.\r\n");
    GlobalsError error;
    ASSERT_TRUE(CompileGlobalsUnit(error)) << error.text << " line " << error.line << "\n" << declarations;
  }
  void Compile(const std::string& name, const std::string& source) {
    Write(name + ".pas", source);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile((folder_ / (name + ".pas")).string()) && compiler.WriteKpuFile())
        << name << ": " << compiler.errorText;
  }
  static std::string Found() { return StaleProgramsText(FindStalePrograms(ProjectFolder)); }

  fs::path folder_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(StaleGlobals, AChangedDeclarationOfAUsedGlobalNamesEachProgramThatUsesIt) {
  const std::string d = Declarations;
  struct Case {
    const char* change;
    std::string declarations;
    const char* named;
  } cases[] = {
      {"a comment", d + " { la cuve du bas }\r\n", ""},
      {"a new variable", d + " DEBIT : Word;\r\n", ""},
      {"an unused variable's type", Replaced(d, " SPARE : Integer;", " SPARE : Word;"), ""},
      {"another keyword for the same type", Replaced(d, "NIVEAU_CUVE : Integer;", "NIVEAU_CUVE : LongInt;"), ""},
      {"an initial value", Replaced(d, "SEUIL : Integer=800;", "SEUIL : Integer=900;"), ""},
      {"the order", Replaced(d, " MESURES : ARRAY[0..3] OF Integer;\r\n", "") + " MESURES : ARRAY[0..3] OF Integer;\r\n",
       ""},
      {"the element type and size", Replaced(d, "OF Integer", "OF Word"), "ALARME (MESURES)"},
      {"the type at the same size", Replaced(d, "SEUIL : Integer=800;", "SEUIL : Single;"), "ALARME (SEUIL)"},
      {"the low bound", Replaced(d, "[0..3]", "[1..4]"), "ALARME (MESURES)"},
      {"the high bound", Replaced(d, "[0..3]", "[0..5]"), "ALARME (MESURES)"},
      {"a field of the record type", Replaced(d, "MARCHE : Boolean;", "MARCHE : Integer;"), "POMPE (ETAT)"},
      {"the order of the record's fields at the same size",
       Replaced(d, "MARCHE : Boolean; VITESSE : Integer;", "VITESSE : Integer; MARCHE : Boolean;"), "POMPE (ETAT)"},
      {"a removed variable", Replaced(d, " NIVEAU_CUVE : Integer;\r\n", ""), "ALARME (NIVEAU_CUVE)"},
      {"two at once", Replaced(Replaced(d, "OF Integer", "OF Word"), "SEUIL : Integer=800;", "SEUIL : Real;"),
       "ALARME (MESURES, SEUIL)"},
  };
  for (const Case& c : cases) {
    Globals(c.declarations);
    EXPECT_EQ(Found(), c.named) << c.change;
    Globals(Declarations);  // as the programs were compiled
    EXPECT_EQ(Found(), "") << c.change << ", then back";
  }
}

TEST_F(StaleGlobals, AStaleProgramStaysNamedUntilItIsCompiledAgain) {
  const std::string words = Replaced(Declarations, "OF Integer", "OF Word");
  Globals(words);
  EXPECT_EQ(Found(), "ALARME (MESURES)");
  Globals(words + " { un commentaire }\r\n");
  EXPECT_EQ(Found(), "ALARME (MESURES)") << "a later compile names it again";
  Globals(Replaced(words, "SEUIL : Integer=800;", "SEUIL : Single;"));
  EXPECT_EQ(Found(), "ALARME (MESURES, SEUIL)");

  Compile("Alarme",
          "PROGRAM Alarme;\r\nUSES MVarglob;\r\nBEGIN\r\n  NIVEAU_CUVE := MESURES[0];\r\n"
          "  IF NIVEAU_CUVE > SEUIL THEN NIVEAU_CUVE := 0;\r\nEND.\r\n");
  Globals(Replaced(words, "SEUIL : Integer=800;", "SEUIL : Single;") + " { un commentaire }\r\n");
  EXPECT_EQ(Found(), "") << "compiled against these globals";
}

// The globals changed by a compile that tells nobody (another program's, a bare compiler's): the next
// compile, of something else, still names what that change left stale.
TEST_F(StaleGlobals, AChangeCompiledElsewhereIsNamedAtTheNextCompile) {
  const std::string words = Replaced(Declarations, "OF Integer", "OF Word");
  Write("MVarglob.pas", "UNIT\r\nInterface\r\n" + words + "BEGIN\r\nEND.\r\n");
  Compiler elsewhere;
  ASSERT_TRUE(elsewhere.CompileFile((folder_ / "MVarglob.pas").string()) && elsewhere.WriteKpuFile());
  EXPECT_EQ(Found(), "ALARME (MESURES)");
  Globals(words + " DEBIT : Word;\r\n");
  EXPECT_EQ(Found(), "ALARME (MESURES)");
}

}  // namespace

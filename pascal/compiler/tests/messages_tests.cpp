// Compile errors: the message texts joined as the table says, the place of the first error, and the
// unit file written only after a compilation without error.
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tests/compile_fixture.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"

namespace {

// Each field takes a line of its own with two leading blanks, which the expected place of a record
// error depends on.
std::string Fields(int n, const char* type) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "  F" + std::to_string(i) + " : " + type + ";\n";
  return s;
}

// The separator goes before each parameter but the first, so the list can be followed directly by
// ")".
std::string Params(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "; p" : "p") + std::to_string(i) + " : Integer";
  return s;
}

}  // namespace

TEST_F(CompileTest, MessagesAndPlaces) {
  struct Case {
    std::string source;
    std::string error;
    int line, column;
  };
  const Case cases[] = {
      {"PROGRAM P;\nCONST X = 2 * 3;\nBEGIN\nEND.", "*  Non Autorisé", 2, 13},
      {"PROGRAM P;\nCONST X 5;", "Egal Non trouvé", 2, 9},
      {"PROGRAM P;\nVAR a : Integer;\n  a : Byte;", "a  Déjà défini", 3, 3},
      {"PROGRAM P;\nVAR x : Byte;\nPROCEDURE Q;\nVAR x : Integer;\n  x : Byte;", "x  Déjà défini", 5, 3},
      {"PROGRAM P;\nVAR x : Foo; y : Bar;", "Foo Type Inconnu", 2, 9},  // the first error wins
      {"PROGRAM P\nVAR x : Integer;", "; Manquant", 2, 1},
      {"PROGRAM P;\nfoo;", "Identificateur Inconnu", 2, 1},
      {"PROGRAM P;\nVAR a : ARRAY[5..1] OF Byte;", "Dimension incohérente", 2, 19},
      {"PROGRAM P;\nVAR a : ARRAY 1..2] OF Byte;", "[ Manquant", 2, 15},
      {"PROGRAM P;\nVAR a : ARRAY[1..x] OF Byte;", "Valeur numérique Manquante", 2, 18},
      {"PROGRAM P;\nVAR a : ARRAY[1..2] Byte;", "Of manquant", 2, 21},
      {"PROGRAM P;\nTYPE T = Integer;\nTYPE T = Byte;", "T Type déjà défini", 3, 6},
      {"PROGRAM P;\nVAR V : Byte;\nTYPE V = Byte;", "V Déjà défini en variable", 3, 6},
      {"PROGRAM P;\nVAR x : Byte;\nPROCEDURE x;", "x Existe en Var", 3, 11},
      {"PROGRAM P;\nPROCEDURE Q(begin : Integer);", "beginEst un Mot Réservé", 2, 13},
      {"PROGRAM P;\nPROCEDURE Q(a, a : Integer);", "a Déjà Existante", 2, 16},
      {"PROGRAM P;\nTYPE R = RECORD A : Byte; B : Byte; END;\nFUNCTION F : R;", "Type de retour de fonction invalide", 3, 14},
      {"PROGRAM P;\nFUNCTION F;", "Type de Retour de Fonction Inconnu", 2, 11},
      {"PROGRAM P;\nPROCEDURE Q; 'x.dll' NAME Q;", "Nom procedure indéfini", 2, 27},
      {"PROGRAM P;\nEQUIVALENT E = READ Nothing;", "Equivalence Nothing Inexistante", 2, 21},
      {"PROGRAM P;\nFUNCTION G : Byte; 'x.dll';\nEQUIVALENT E = G;", "Read/Write Manquant", 3, 16},
      {"PROGRAM P;\nFUNCTION G : Byte; 'x.dll';\nEQUIVALENT E = READ G;\nVAR E : Byte;",
       "E Déjà défini en Equivalence", 4, 5},
      {"PROGRAM P;\nVAR X : Byte;\nFUNCTION G : Byte; 'x.dll';\nEQUIVALENT X = READ G;", "X Déjà défini en Var", 4, 12},
      {"PROGRAM P;\nUSES Zz;\nBEGIN\nEND.", "Zz.Kpu non trouvé", 3, 1},
      {"PROGRAM P;\nBEGIN\nEND", ". Manquant", 3, 4},
      {"PROGRAM P;\nTYPE TBig = RECORD\n" + Fields(101, "Byte") + "END;", "TBig Record trop important", 103, 3},
      {"PROGRAM P;\nPROCEDURE Many(" + Params(100) + ");", "Many Trop de paramètres", 2,
       int(("PROCEDURE Many(" + Params(100)).size()) + 1},  // at the ")"
      {"PROGRAM P;\nVAR s : String = 'open\n;", ErrorMessage(ExtraMessage::UnclosedString), 2, 18},
  };
  for (const Case& c : cases) {
    // The same compiler serves all rows, so CompileFile must forget the error of the previous one,
    // or the first message would stay.
    EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", c.source))) << c.source;
    EXPECT_EQ(compiler_.errorText, c.error) << c.source;
    EXPECT_EQ(compiler_.errorLine, c.line) << c.source;
    EXPECT_EQ(compiler_.errorColumn, c.column) << c.source;
    // The write is tried in spite of the error: it must refuse by itself and leave no P.KPU
    // behind.
    EXPECT_FALSE(compiler_.WriteKpuFile()) << c.source;
    EXPECT_FALSE(std::filesystem::exists(Path("P.KPU"))) << c.source;
  }
}

// The accepted side of the two limits refused above: 100 fields pass where 101 fail, and 99
// parameters pass where 100 fail.
TEST_F(CompileTest, LimitsAreReachable) {
  EXPECT_TRUE(compiler_.CompileFile(Write("P.pas", "PROGRAM P;\nTYPE TBig = RECORD\n" + Fields(100, "Byte") +
                                                       "END;\nPROCEDURE Many(" + Params(99) + ");\nBEGIN\nEND;\nBEGIN\nEND.")))
      << compiler_.errorText;
  // The type is looked up in upper case though declared as TBig. The ASSERT stops the test before
  // a null result is dereferenced below.
  ASSERT_TRUE(compiler_.FindTypeDef("TBIG"));
  // 100 fields of one byte each, with no padding between them.
  EXPECT_EQ(compiler_.FindTypeDef("TBIG")->size, 100);
}

// No source is written first, so the path leads nowhere; the message begins with the whole path as
// it was given.
TEST_F(CompileTest, MissingSourceNamesTheFile) {
  std::string path = Path("Nothere.pas");
  EXPECT_FALSE(compiler_.CompileFile(path));
  EXPECT_EQ(compiler_.errorText, path + " Fichier Programme Inexistant");
}

// At file scope because the box handler below captures nothing and could not reach a local of the
// test.
static std::vector<std::pair<std::string, std::string>> usedUnitBoxes;  // caption and text of each information box

// A used unit of another signature, or one declaring a record type already known, is shown in a box and
// the compilation goes on without what the unit did not give; a cut unit file stops it.
TEST_F(CompileTest, FaultyUsedUnitsShowTheirBoxAndTheCompilationGoesOn) {
  Build("Good.pas", "UNIT Good;\nINTERFACE\nTYPE TPoint = RECORD X : Integer; END;\nVAR G : TPoint;\n");
  // Binary mode keeps the unit's bytes as they are, since altered copies of them are written back
  // below.
  std::ifstream in(Path("Good.KPU"), std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The handler marks the text if TranslationOn is set while the box is shown. The texts expected
  // below lack that mark, so the flag must be off during the call, and the check after the first
  // compilation wants it on again.
  SetInformationBox([](const std::string& caption, const std::string& text) {
    usedUnitBoxes.emplace_back(caption, text + (TranslationOn ? " (translated)" : ""));
  });
  usedUnitBoxes.clear();

  // Just the first five bytes differ from the good unit, so the signature alone causes the
  // refusal. The unnamed stream closes at the end of the statement, which puts the file on disk
  // before the compiler reads it.
  std::ofstream(Path("Old.KPU"), std::ios::binary) << "KPU01" << good.substr(5);
  // The program takes nothing from Old, so it can compile although the unit gave nothing.
  EXPECT_TRUE(compiler_.CompileFile(Write("P.pas", "PROGRAM P;\nUSES Old;\nVAR Z : Integer;\nBEGIN\nZ := 1;\nEND.")))
      << compiler_.errorText;
  ASSERT_EQ(usedUnitBoxes.size(), 1u);
  EXPECT_EQ(usedUnitBoxes[0], std::make_pair(std::string("Error"), Path("Old.KPU") + " Incompatible Version Unit"));
  EXPECT_TRUE(TranslationOn);

  usedUnitBoxes.clear();
  // TPoint is declared before USES, so it is already known when the unit brings its own.
  const std::string twice = "PROGRAM P;\nTYPE TPoint = RECORD Y : Byte; END;\nUSES Good;\nVAR Z : Integer;\nBEGIN\n";
  EXPECT_TRUE(compiler_.CompileFile(Write("P.pas", twice + "Z := 1;\nEND."))) << compiler_.errorText;
  ASSERT_EQ(usedUnitBoxes.size(), 1u);
  EXPECT_EQ(usedUnitBoxes[0], std::make_pair("Error in " + Path("Good.KPU"), std::string("TPOINT Structure Already Exist")));
  EXPECT_LT(compiler_.FindVar("G"), 0);  // nothing more is imported from that unit
  EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", twice + "Z := G.X;\nEND.")));  // so G is unknown

  // Half of the bytes keep the signature intact but end too early. This is an error of the
  // compilation itself and not a box.
  std::ofstream(Path("Cut.KPU"), std::ios::binary) << good.substr(0, good.size() / 2);
  EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", "PROGRAM P;\nUSES Cut;\nBEGIN\nEND.")));
  EXPECT_EQ(compiler_.errorText, "Cut Unité endommagée");
  // The handler is set globally and would otherwise stay in place for later tests.
  SetInformationBox(nullptr);
}

TEST_F(CompileTest, UnitFileIsWrittenOnlyAfterASuccessfulCompilation) {
  Build("U.pas", "UNIT U;\nINTERFACE\nVAR A : Integer;\n");
  EXPECT_TRUE(std::filesystem::exists(Path("U.REF")));
  // Read before the failing compilation, to have a compile time to compare with afterwards.
  KpuUnit before = Read("U.KPU");

  // The same U.pas is overwritten with a faulty source, so a careless write would hit the good
  // U.KPU.
  EXPECT_FALSE(compiler_.CompileFile(Write("U.pas", "UNIT U;\nINTERFACE\nVAR A : Nothing;\n")));
  EXPECT_FALSE(compiler_.WriteKpuFile());
  EXPECT_EQ(Read("U.KPU").compileTime, before.compileTime);  // the previous unit file is untouched
  EXPECT_FALSE(std::filesystem::exists(Path("U.REF")));      // the old cross references are gone

  // A unit file of another letter case is replaced, not kept beside the new one.
  std::filesystem::rename(Path("U.KPU"), Path("u.kpu"));
  Build("U.pas", "UNIT U;\nINTERFACE\nVAR A : Integer;\n");
  EXPECT_TRUE(std::filesystem::exists(Path("U.KPU")));
  EXPECT_FALSE(std::filesystem::exists(Path("u.kpu")));
  size_t files = 0;
  // Whatever is not a source counts, each such file adding 1, so a leftover under any other
  // extension would raise the total above 2.
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.path().extension() != ".pas";
  EXPECT_EQ(files, 2u);  // U.KPU and U.REF: no temporary left behind
}

// LanguageColumn counts from 1 while Columns counts from 0: language 2 reads Columns[1]. The
// leading blank belongs to the message, which is joined directly to the name: "Foo" and " Unknown
// Type".
TEST_F(CompileTest, MessagesAreTranslatedThroughTheDictionary) {
  TMotsDico english;
  english.Columns[0] = u" Type Inconnu";
  english.Columns[1] = u" Unknown Type";
  ProgramDictionary.push_back(english);
  LanguageColumn = 2;
  // Must follow both the dictionary entry and the choice of language, because the error texts are
  // translated by this call.
  LoadTranslatedErrors();
  EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", "PROGRAM P;\nVAR x : Foo;")));
  // Language, error texts and dictionary are global, so they are put back for the tests that
  // follow. The check can wait until after that, since errorText already holds the finished
  // message.
  LanguageColumn = 1;
  LoadTranslatedErrors();
  ProgramDictionary.clear();
  EXPECT_EQ(compiler_.errorText, "Foo Unknown Type");
}

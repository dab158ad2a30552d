// The plant's texts end to end: one project, written once in UTF-8 (as the editors save new texts) and
// once in Windows-1252 (as older projects hold them), compiled and run by the real run-time. What the
// running units computed from their literals is read by name in the shared image: every literal is
// Windows-1252 in PLC memory, whatever the encoding of its source.
#include "platform/codepage.h"
#include "runtime/tests/projectrun.h"

namespace {

// One literal's road: the statements that set S (source text, in UTF-8 here), the Windows-1252 bytes S
// must hold, and one character outside ASCII in it, by its first position and as a literal.
struct Literal {
  const char* what;
  const char* sets;
  std::string bytes;
  int probe;
  const char* probeLiteral;
};

const Literal Literals[] = {
    {"accents", "S := 'Été';", "\xC9t\xE9", 3, "'é'"},
    {"euro", "S := 'Prix 5 €';", "Prix 5 \x80", 8, "'€'"},
    {"oe", "S := 'Cœur';", "C\x9C" "ur", 2, "'œ'"},
    {"dash", "S := 'A — B';", "A \x97 B", 3, "'—'"},
    {"codes and quoted parts", "S := #201'té'#33;", "\xC9t\xE9!", 3, "#233"},
    {"a Char", "C := 'ç'; S := C;", "\xE7", 1, "'ç'"},
    {"a CONST", "S := MESSAGE;", "D\xE9" "faut", 2, "'é'"},
    {"an initial value", "S := GREETING;", "No\xEBl", 3, "'ë'"},
};
constexpr size_t LiteralCount = std::size(Literals);

// The literal's text as #codes, which read alike in every encoding.
std::string Codes(const std::string& bytes) {
  std::string codes;
  for (char b : bytes) codes += "#" + std::to_string(static_cast<unsigned char>(b));
  return codes;
}

std::string GlobalsSource() {
  std::string s =
      "UNIT\nINTERFACE\n"
      "{ Textes de l'atelier : é, €, œ et — dans un commentaire ne changent rien }\n"
      "VAR\n GREETING : String = 'Noël';\n MARK : Char = 'ç';\n";
  for (size_t k = 1; k <= LiteralCount; ++k) {
    const std::string n = std::to_string(k);
    s += " LEN" + n + ", ORD" + n + ", POS" + n + " : Integer;\n CPY" + n + " : String;\n SAME" + n + " : Boolean;\n";
  }
  return s + " CHARORD, MARKORD, CASEHIT : Integer;\n DONE : Boolean;\nBEGIN\nEND.\n";
}

std::string ProgramSource() {
  std::string s =
      "PROGRAM Texts;\nUSES MVarglob;\nCONST MESSAGE = 'Défaut';\n"
      "VAR S : String; C : Char; F : Integer;\nBEGIN\n";
  for (size_t k = 1; k <= LiteralCount; ++k) {
    const Literal& l = Literals[k - 1];
    const std::string n = std::to_string(k), p = std::to_string(l.probe);
    s += "  " + std::string(l.sets) + "\n  LEN" + n + " := LENGTH(S); ORD" + n + " := ORD(S[" + p + "]); CPY" + n +
         " := COPY(S, " + p + ", 1);\n  POS" + n + " := POS(" + l.probeLiteral + ", S); SAME" + n + " := S = " +
         Codes(l.bytes) + ";\n";
  }
  return s +
         "  C := 'é';\n  CHARORD := ORD(C);\n  MARKORD := ORD(MARK);\n"
         "  CASE ORD(C) OF\n    ORD('e') : CASEHIT := 1;\n    ORD('é') : CASEHIT := 2;\n  ELSE\n    CASEHIT := 3;\n  END;\n"
         "  IF START_PROG THEN BEGIN\n    FILETEXTOPEN(F, 'Données.txt');\n    WRITELN(F, 'Été — 5 €');\n"
         "    FILETEXTCLOSE(F);\n  END;\n  DONE := TRUE;\nEND.\n";
}

struct Encoding {
  const char* name;
  std::string (*bytes)(const std::string& utf8);
};
const Encoding Encodings[] = {{"Utf8", [](const std::string& s) { return s; }},
                              {"Windows1252", [](const std::string& s) { return platform::utf8ToAnsi(s); }}};
void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

class PlantText : public ProjectRun, public testing::WithParamInterface<Encoding> {};

TEST_P(PlantText, EveryLiteralIsWindows1252InTheRunningUnit) {
  ASSERT_NO_FATAL_FAILURE(Compile("MVarglob.pas", GetParam().bytes(GlobalsSource())));
  ASSERT_NO_FATAL_FAILURE(Compile("Texts.pas", GetParam().bytes(ProgramSource())));
  ASSERT_TRUE(Run("Texts\n")) << "LCYCLOR reads Chargé";
  ASSERT_TRUE(WaitFor([] { return GetVarBool("DONE"); })) << "Texts is scanned: " << GetLoadError();

  for (size_t k = 1; k <= LiteralCount; ++k) {
    const Literal& l = Literals[k - 1];
    const std::string n = std::to_string(k);
    SCOPED_TRACE(l.what);
    EXPECT_EQ(GetVarLong("LEN" + n), int32_t(l.bytes.size()));
    EXPECT_EQ(GetVarLong("ORD" + n), static_cast<unsigned char>(l.bytes[size_t(l.probe - 1)]));
    EXPECT_EQ(GetVarString("CPY" + n), l.bytes.substr(size_t(l.probe - 1), 1));
    EXPECT_EQ(GetVarLong("POS" + n), l.probe);
    EXPECT_TRUE(GetVarBool("SAME" + n)) << "S = " << Codes(l.bytes);
  }
  EXPECT_EQ(GetVarString("GREETING"), "No\xEBl");
  EXPECT_EQ(GetVarLong("MARKORD"), 0xE7) << "a Char's initial value";
  EXPECT_EQ(GetVarLong("CHARORD"), 0xE9);
  EXPECT_EQ(GetVarLong("CASEHIT"), 2) << "the case label ORD('é')";
  // The file the program named: Windows-1252 in PLC memory, the file system's UTF-8 on the disk.
  std::ifstream written(folder_ / "Données.txt", std::ios::binary);
  std::string line;
  EXPECT_TRUE(std::getline(written, line)) << "no file Données.txt";
  EXPECT_EQ(line, "\xC9t\xE9 \x97 5 \x80\r");
}

INSTANTIATE_TEST_SUITE_P(Sources, PlantText, testing::ValuesIn(Encodings),
                         [](const testing::TestParamInfo<Encoding>& info) { return std::string(info.param.name); });

}  // namespace

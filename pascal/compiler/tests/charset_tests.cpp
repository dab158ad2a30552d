// The source's character set: a UTF-8 source and a Windows-1252 one give the same unit, whose texts
// are Windows-1252; a character Windows-1252 cannot hold is refused where it stands; messages quote
// the source in UTF-8 and count columns in characters.
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tests/compile_fixture.h"
#include "platform/codepage.h"

namespace {

// Both files of one text: as the editors save it (UTF-8) and as older projects hold it (Windows-1252).
struct Encoding {
  const char* name;
  std::string (*bytes)(const std::string& utf8);
};
const Encoding Encodings[] = {{"UTF-8", [](const std::string& s) { return s; }},
                              {"Windows-1252", [](const std::string& s) { return platform::utf8ToAnsi(s); }}};

}  // namespace

TEST_F(CompileTest, LiteralsOfEitherEncodingAreStoredInWindows1252) {
  const std::string source =
      "UNIT\nINTERFACE\n"
      "{ Défaut — a comment's accents are harmless: { œ } }\n"
      "CONST MESSAGE = 'Défaut';\n"
      "CONST JOINED = 'Crème' + ' brûlée';\n"
      "VAR GREETING : String = 'Noël €';\n"
      "VAR MARK : Char = 'ç';\n"
      "VAR CODES : String = 'Caf'#233' — ok';\n";
  for (const Encoding& e : Encodings) {
    Build("U.pas", e.bytes(source));
    KpuUnit unit = Read("U.KPU");
    auto initial = [&](const char* name) {
      const KpuVar* v = Named(unit.vars, name);
      return v ? v->initial : std::string("(none)");
    };
    EXPECT_EQ(initial("'MESSAGE'"), "D\xE9" "faut") << e.name;
    EXPECT_EQ(initial("'JOINED'"), "Cr\xE8me br\xFBl\xE9" "e") << e.name;
    EXPECT_EQ(initial("GREETING"), "No\xEBl \x80") << e.name;
    EXPECT_EQ(initial("MARK"), "\xE7") << e.name;
    EXPECT_EQ(initial("CODES"), "Caf\xE9 \x97 ok") << e.name;
  }
  // A byte-order mark before the first line is no character of the source.
  Build("U.pas", "\xEF\xBB\xBF" + source);
  EXPECT_EQ(Named(Read("U.KPU").vars, "MARK")->initial, "\xE7");
}

TEST_F(CompileTest, ACharacterOutsideWindows1252IsRefusedWhereItStands) {
  struct Case {
    std::string source;
    std::string character;
    int line, column;  // in characters, as the editor counts them
  };
  const Case cases[] = {
      {"PROGRAM P;\nVAR S : String;\nBEGIN\n  S := 'Été → hiver';\nEND.", "→", 4, 13},
      {"PROGRAM P;\nVAR S : String;\nBEGIN\n  S := 'é' + 'ok'#13'😀';\nEND.", "😀", 4, 22},
      {"PROGRAM P;\nCONST M = 'Ω';", "Ω", 2, 12},
      {"PROGRAM P;\nVAR S : String = 'x∑';", "∑", 2, 20},
      {"PROGRAM P;\nVAR N : Integer;\nBEGIN\n  N := 1 ≠ 2;\nEND.", "≠", 4, 10},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", c.source))) << c.source;
    EXPECT_EQ(compiler_.errorText, ErrorMessage(ExtraMessage::UnheldCharacter) + c.character) << c.source;
    EXPECT_EQ(compiler_.errorLine, c.line) << c.source;
    EXPECT_EQ(compiler_.errorColumn, c.column) << c.source;
    EXPECT_FALSE(std::filesystem::exists(Path("P.KPU"))) << c.source;
  }
  // In a comment, such a character is as harmless as any other.
  Build("P.pas", "PROGRAM P;\n{ → Ω 😀 }\n// ≠\nVAR S : String;\nBEGIN\n  S := 'ok'; { ∑ }\nEND.");
}

TEST_F(CompileTest, MessagesQuoteTheSourceInUtf8AndCountCharacters) {
  const std::string source = "PROGRAM P;\n{ Été }VAR é : Integer;";
  for (const Encoding& e : Encodings) {
    EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", e.bytes(source)))) << e.name;
    EXPECT_EQ(compiler_.errorText, ErrorMessage(ExtraMessage::NameCharacter) + "é") << e.name;
    EXPECT_TRUE(platform::isUtf8(compiler_.errorText)) << e.name;
    EXPECT_EQ(compiler_.errorLine, 2) << e.name;
    EXPECT_EQ(compiler_.errorColumn, 12) << e.name;
  }
}

// Names are ASCII letters, digits and "_": a letter beyond them, inside a name or where one starts, is
// refused as such at its own column, where it would have cut the name short and been read as a token.
TEST_F(CompileTest, ALetterNoNameMayHoldIsRefusedWhereItStands) {
  Build("MVarGlob.pas", "UNIT MVarGlob;\nINTERFACE\nIMPLEMENTATION\n");
  struct Case {
    const char* source;
    const char* letter;
    int line, column;
  };
  const Case cases[] = {
      {"PROGRAM P;\nVAR T : Integer;\nBEGIN\n  Température := 1;\nEND.", "é", 4, 7},
      {"PROGRAM P;\nUSES MVarGlob, Clignotéx;\nBEGIN\nEND.", "é", 2, 23},
      {"PROGRAM P;\nVAR Été : Integer;\nBEGIN\nEND.", "É", 2, 5},
      {"PROGRAM P;\nVAR N : Integer;\nBEGIN\n  N := Cœur + 1;\nEND.", "œ", 4, 9},
  };
  for (const Encoding& e : Encodings)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ": " + c.source);
      EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", e.bytes(c.source))));
      EXPECT_EQ(compiler_.errorText, ErrorMessage(ExtraMessage::NameCharacter) + c.letter);
      EXPECT_EQ(compiler_.errorLine, c.line);
      EXPECT_EQ(compiler_.errorColumn, c.column);
    }
}

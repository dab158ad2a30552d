/*
 * Runs source texts through TParser and checks the tokens' codes and spellings, their line and
 * column, and what the scanner exchanges with a Compiler it belongs to. A new parser already
 * stands on its first token, so a test reads Code() and Text() before it calls NextToken(). Given
 * an owner, the scanner looks words up in the owner's variables, types and used units, and leaves
 * errors and unit qualifiers in it, so these tests fill the Compiler before they create the
 * parser.
 */
#include <gtest/gtest.h>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/parser.h"
#include "pascal/compiler/tokens.h"

namespace {

struct Tok {
  uint8_t code;
  std::string text;
  // Code and text must both agree, so a right spelling under a wrong code still fails the
  // comparison of two streams.
  bool operator==(const Tok&) const = default;
};

// The cast prints the code as a number; a bare uint8_t would go out as a character.
std::ostream& operator<<(std::ostream& os, const Tok& t) { return os << int(t.code) << " '" << t.text << "'"; }

// Collects the tokens up to the end of the source, leaving out Eof itself. The guard stops after
// 100 tokens, so a scanner stuck on one place gives a failed comparison instead of a test that
// hangs.
std::vector<Tok> Scan(const std::string& source, Compiler* owner = nullptr) {
  TParser p(source, owner);
  std::vector<Tok> out;
  for (int guard = 0; p.Code() != tk::Eof && guard < 100; ++guard) {
    out.push_back({p.Code(), p.Text()});
    p.NextToken();
  }
  return out;
}

}  // namespace

TEST(Scanner, TokenStreams) {
  struct Case {
    const char* source;
    std::vector<Tok> tokens;
  };
  // The first two rows show that a minus touching a digit belongs to the literal, while one
  // followed by a blank is an operator. Quoted parts and # codes that touch make one string:
  // 'It''s'#13#10'ok' is a single token. A # without digits gives character 0, and the blank after
  // it ends that string, so 'x' starts another. Words keep the source's letter case in their text
  // although their code is found whatever the case.
  const Case cases[] = {
      {"a-1", {{tk::Ident, "a"}, {tk::IntLit, "-1"}}},
      {"a - 1", {{tk::Ident, "a"}, {tk::Minus, "-"}, {tk::IntLit, "1"}}},
      {"1..10", {{tk::IntLit, "1"}, {tk::Dot, "."}, {tk::Dot, "."}, {tk::IntLit, "10"}}},
      {"1.5 1.2.3 -2.5", {{tk::RealLit, "1.5"}, {tk::RealLit, "1.2.3"}, {tk::RealLit, "-2.5"}}},
      {"$1F x", {{tk::IntLit, "$1F"}, {tk::Ident, "x"}}},
      {"'It''s'#13#10'ok'", {{tk::StringLit, "It's\r\nok"}}},
      {"#65#66 # 'x'", {{tk::StringLit, "AB"}, {tk::StringLit, std::string(1, '\0')}, {tk::StringLit, "x"}}},
      {"a { outer { inner } still outer } b", {{tk::Ident, "a"}, {tk::Ident, "b"}}},
      {"a // to the end { of line\nb", {{tk::Ident, "a"}, {tk::Ident, "b"}}},
      {"x:=y<>z<=1>=2<3>4=5",
       {{tk::Ident, "x"}, {tk::Assign, ":="}, {tk::Ident, "y"}, {tk::NotEqual, "<>"}, {tk::Ident, "z"},
        {tk::LessEqual, "<="}, {tk::IntLit, "1"}, {tk::GreaterEqual, ">="}, {tk::IntLit, "2"},
        {tk::Less, "<"}, {tk::IntLit, "3"}, {tk::Greater, ">"}, {tk::IntLit, "4"}, {tk::Equal, "="},
        {tk::IntLit, "5"}}},
      {"a&b (c)[d]^; e: f, g / h * i @", {{tk::Ident, "a"}, {tk::And, "&"}, {tk::Ident, "b"},
                                         {tk::LParen, "("}, {tk::Ident, "c"}, {tk::RParen, ")"},
                                         {tk::LBracket, "["}, {tk::Ident, "d"}, {tk::RBracket, "]"},
                                         {tk::Caret, "^"}, {tk::Semicolon, ";"}, {tk::Ident, "e"},
                                         {tk::Colon, ":"}, {tk::Ident, "f"}, {tk::Comma, ","},
                                         {tk::Ident, "g"}, {tk::Slash, "/"}, {tk::Ident, "h"},
                                         {tk::Star, "*"}, {tk::Ident, "i"}, {tk::Other, "@"}}},
      {"begin End wHiLe LongInt extended Double OpenParams mod",
       {{tk::Begin, "begin"}, {tk::End, "End"}, {tk::While, "wHiLe"}, {tk::TInteger, "LongInt"},
        {tk::TReal, "extended"}, {tk::TDouble, "Double"}, {tk::TOpenParams, "OpenParams"},
        {tk::Ident, "mod"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.source), c.tokens) << c.source;
}

// What exceeds 255 characters is dropped, not turned into a further token: 300 letters and a
// string of 300 still make exactly two tokens.
TEST(Scanner, LongWordsAreCutTo255) {
  std::string word(300, 'x');
  auto tokens = Scan(word + " '" + std::string(300, 'y') + "'");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text.size(), 255u);
  EXPECT_EQ(tokens[1].text.size(), 255u);
}

TEST(Scanner, LinesAndColumnsAreThoseOfTheCurrentToken) {
  TParser p("PROGRAM P;\n\t{ a\ncomment }  x");
  EXPECT_EQ(p.Line(), 1);
  EXPECT_EQ(p.Column(), 1);  // at PROGRAM
  p.NextToken();
  p.NextToken();
  p.NextToken();
  EXPECT_EQ(p.Text(), "x");
  EXPECT_EQ(p.Line(), 3);
  EXPECT_EQ(p.Column(), 12);
}

// A line ends with LF, CR LF or CR alone: the lines counted, and a line comment ended, are the same.
TEST(Scanner, EveryLineEndEndsALine) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    // One side must be a std::string, since comparing two char pointers would compare addresses
    // and not the characters.
    SCOPED_TRACE(end == std::string("\r") ? "CR" : end == std::string("\n") ? "LF" : "CR LF");
    const std::string e = end;
    TParser p("PROGRAM P; // a comment" + e + "{ a" + e + "comment }" + e + "  x");
    EXPECT_EQ(p.Text(), "PROGRAM");
    p.NextToken();
    p.NextToken();
    p.NextToken();
    EXPECT_EQ(p.Text(), "x") << "the line comment ends with its line";
    EXPECT_EQ(p.Line(), 4);
    EXPECT_EQ(p.Column(), 3);
  }
}

// Peek() shows ":=" without leaving "target". The swap returns to the state saved in A and keeps
// the one it leaves, at the semicolon, in B. Reading "next" after the restore proves that the
// reading position came back along with the token.
TEST(Scanner, SlotsRestoreTheWholeState) {
  TParser p("target := value; next");
  EXPECT_EQ(p.Peek(), ":=");
  EXPECT_EQ(p.Text(), "target");
  p.SaveSlotA();
  p.NextToken();
  p.NextToken();  // value
  p.NextToken();  // ;
  p.SwapSlotsAB();
  EXPECT_EQ(p.Text(), "target");
  p.RestoreSlotB();
  EXPECT_EQ(p.Code(), tk::Semicolon);
  p.NextToken();
  EXPECT_EQ(p.Text(), "next");
}

// The hash is 16 bits wide: each further character is combined by XOR with the hash so far shifted
// left by 5, so "AB" gives 2080 ^ 66 = 2146. A word missing from the chosen table comes back as
// Ident, not as an error.
TEST(Scanner, KeywordTables) {
  EXPECT_EQ(KeywordHash(""), 0);
  EXPECT_EQ(KeywordHash("A"), 'A');
  EXPECT_EQ(KeywordHash("AB"), uint16_t(('A' << 5) ^ 'B'));
  EXPECT_EQ(LookupKeyword("CASE"), tk::Case);
  EXPECT_EQ(LookupKeyword("DOUBLE"), tk::TDouble);
  EXPECT_EQ(LookupKeyword("DOUBLE", true), tk::Ident);  // the 59-entry table of the older compilers
  EXPECT_EQ(LookupKeyword("OPENPARAMS", true), tk::Ident);
  EXPECT_EQ(LookupKeyword("EQUIVALENT", true), tk::Equivalent);
}

// Errors the scanner reports through its compiler: the first one is kept, with its place.
TEST(Scanner, UnclosedTextsAreErrors) {
  struct Case {
    const char* source;
    std::string error;
    int line, column;
  };
  // An unclosed string is reported at its opening quote, column 6; in the second row the doubled
  // quote stands for a character and closes nothing. In the third the inner brace closes the inner
  // comment alone, so the outer one runs to the end of the source, just after b.
  const Case cases[] = {
      {"x := 'abc\ny := 1", ErrorMessage(ExtraMessage::UnclosedString), 1, 6},
      {"x := 'ab''", ErrorMessage(ExtraMessage::UnclosedString), 1, 6},
      {"a { never { closed }\nb", ErrorMessage(63), 2, 2},
  };
  for (const Case& c : cases) {
    // A new Compiler for each row, because the first error kept from one row would hide that of
    // the next.
    Compiler compiler;
    auto tokens = Scan(c.source, &compiler);
    EXPECT_LE(tokens.size(), 3u) << c.source;
    EXPECT_EQ(compiler.errorText, c.error) << c.source;
    EXPECT_EQ(compiler.errorLine, c.line) << c.source;
    EXPECT_EQ(compiler.errorColumn, c.column) << c.source;
  }
}

TEST(Scanner, UsedUnitNameQualifiesTheNextSymbol) {
  Compiler compiler;
  // The unit is listed by its path, yet the source names it without folder or extension, and the
  // qualifier comes out in upper case. KPSYSTEM is accepted below without being listed.
  compiler.usedUnits.push_back("/prj/Unit1.KPU");
  TParser p("Unit1.X KPSYSTEM.INTTOSTR Other.Y", &compiler);
  EXPECT_EQ(p.Code(), tk::Ident);
  EXPECT_EQ(p.Text(), "X");
  EXPECT_EQ(compiler.qualifier, "UNIT1");
  // Emptied by hand, so that the next check sees what the next token sets and not a leftover.
  compiler.qualifier.clear();
  p.NextToken();
  EXPECT_EQ(p.Text(), "INTTOSTR");
  EXPECT_EQ(compiler.qualifier, "KPSYSTEM");
  compiler.qualifier.clear();
  p.NextToken();
  EXPECT_EQ(p.Text(), "Other");  // not a used unit: no qualifier
  EXPECT_EQ(compiler.qualifier, "");
}

TEST(Scanner, SymbolsOfTheCompiler) {
  Compiler compiler;
  TVar& n = compiler.vars.emplace_back();
  n.name = "MAXI";
  n.hash = KeywordHash(n.name);
  n.type = pt::ConstInt;
  n.value = "42";
  TVar& s = compiler.vars.emplace_back();
  s.name = "'Greeting'";
  s.hash = KeywordHash(s.name);
  s.type = pt::ConstStr;
  TTypeDef& t = compiler.types.emplace_back();
  t.name = "TCOUNT";
  t.hash = KeywordHash(t.name);
  // A type whose one member bears the type's own name stands for that member's type, so TCount
  // reads as TWord; TREC, with two members, reads as TRecord.
  t.members.push_back({"TCOUNT", pt::Word, "", 2, pt::Unknown, 0, 0});
  TTypeDef& r = compiler.types.emplace_back();
  r.name = "TREC";
  r.hash = KeywordHash(r.name);
  r.members.resize(2);

  auto tokens = Scan("maxi Greeting greeting TCount trec", &compiler);
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0], (Tok{tk::IntLit, "42"}));  // an integer constant reads as its value
  // A second parser is needed because Tok does not carry the symbol index. Index 1 is the place of
  // 'Greeting' in vars, after MAXI.
  TParser p("Greeting greeting", &compiler);
  EXPECT_EQ(p.Token().symIndex, 1);  // a string constant is found with the case it was declared with
  p.NextToken();
  EXPECT_EQ(p.Token().symIndex, -1);
  EXPECT_EQ(tokens[3].code, tk::TWord);
  EXPECT_EQ(tokens[4].code, tk::TRecord);
}

// Pins of ladder blocks read from function-module declarations, and the module editor's scanner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pascal/compiler/tokens.h"
#include "pascal/modparams/kpreal.h"
#include "pascal/modparams/modparams.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder of its own and starts with an "Old" pin in both shared lists,
// so that lists left alone can be told from lists emptied.
class ModuleParams : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/kplc_modparams_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    BlockInputPins = {{"Old", 4}};
    BlockOutputPins = {{"Old", 3}};
  }
  void TearDown() override { fs::remove_all(folder); }

  // Wraps the heading in a small unit and returns the path without its extension, the form
  // ReadModuleParams takes. The stream is a temporary, closed at the end of its statement, so the
  // file is complete before anyone reads it.
  std::string Module(const std::string& file, const std::string& heading) {
    std::ofstream(folder / file, std::ios::binary)
        << "UNIT Blk;\r\nInterface\r\nUses MVARGLOB;\r\n" << heading
        << "\r\nImplementation\r\nBegin\r\nEnd.\r\n";
    return (folder / fs::path(file).stem()).string();
  }

  // Gives pins as "A:5 B:5 ", with a blank after the last one too; the expected strings must carry
  // it.
  static std::string Pins(const PinList& pins) {
    std::string s;
    for (const ModulePin& p : pins) s += p.Name + ":" + std::to_string(p.Type) + " ";
    return s;
  }

  fs::path folder;
};

// VAR covers only its own group, so Elapsed after "Var Done : Boolean;" is an input again. An
// untyped X gets 19, while the types Single and TPoint, which have no code here, get 18. LongInt
// and Extended come out as 4 and 5, and a heading inside a comment is passed over.
TEST_F(ModuleParams, HeadingGroupsGivePins) {
  struct Case {
    const char* heading;
    const char* inputs;
    const char* outputs;
  } cases[] = {
      {"SObject Procedure Tempo( Entry : Boolean ;Preset : Integer;Var Done : Boolean;Elapsed : Integer);",
       "Preset:4 Elapsed:4 ", "Done:3 "},
      {"SObject Procedure Blk( Entry : Boolean ;Var X);", "", "X:19 "},
      {"SObject Procedure Blk( Entry : Boolean ;A, B : Real;Var S : Single;Var R : TPoint);", "A:5 B:5 ",
       "S:18 R:18 "},
      {"SObject Procedure Blk(Entry : Boolean; N : Word; C : Char; B : Byte; I : IntBool; T : String);",
       "N:20 C:6 B:7 I:17 T:9 ", ""},
      {"SObject Procedure Blk(entry : Boolean; K : LongInt; E : Extended);", "entry:3 K:4 E:5 ", ""},
      {"{ SObject Procedure Fake(X : Integer); } SObject Procedure Blk(Entry : Boolean; Var Q : Boolean);", "",
       "Q:3 "},
  };
  for (const Case& c : cases) {
    // Every case overwrites the same file. Its extension is written "Mf" although the reader asks
    // for "MF", so the lookup has to ignore case.
    ReadModuleParams(Module("Blk.Mf", c.heading));
    EXPECT_EQ(Pins(BlockInputPins), c.inputs) << c.heading;
    EXPECT_EQ(Pins(BlockOutputPins), c.outputs) << c.heading;
  }
}

// Only the .imf file exists, so the pins can come from nowhere but the second attempt.
TEST_F(ModuleParams, InterfaceOnlyModuleAndCaseOfTheFileName) {
  ReadModuleParams(Module("Tempo.imf", "SObject Procedure Tempo(Entry : Boolean; P : Integer);"));
  EXPECT_EQ(Pins(BlockInputPins), "P:4 ");
  EXPECT_EQ(Pins(BlockOutputPins), "");
}

// The file can be read, which is enough to empty the lists: the "Old" pins must go even though no
// heading follows.
TEST_F(ModuleParams, NoSObjectEmptiesTheLists) {
  ReadModuleParams(Module("Plain.MF", "Procedure Plain(A : Integer);"));
  EXPECT_TRUE(BlockInputPins.empty());
  EXPECT_TRUE(BlockOutputPins.empty());
}

TEST_F(ModuleParams, MissingModuleLeavesTheLists) {
  ReadModuleParams((folder / "Nothing").string());
  EXPECT_EQ(Pins(BlockInputPins), "Old:4 ");
  EXPECT_EQ(Pins(BlockOutputPins), "Old:3 ");
}

// The scanner reports the end of the text at the unclosed quote, so the heading on the next line
// is never reached.
TEST_F(ModuleParams, UnclosedStringEndsTheScan) {
  ReadModuleParams(Module("Broken.Mf", "Const S = 'never closed;\r\nSObject Procedure X(Entry : Boolean; A : Integer);"));
  EXPECT_TRUE(BlockInputPins.empty());
}

// A file whose heading of pins cannot be read is told from a file with no pins and from no file.
TEST_F(ModuleParams, ReadingTellsAHeadingOfPinsFromNone) {
  const struct {
    const char* heading;
    ModulePins found;
    const char* inputs;
  } cases[] = {
      {"SObject Procedure Blk(Entry : Boolean; A : Integer);", ModulePins::Read, "A:4 "},
      {"SObject Procedure Blk(Entry : Boolean);", ModulePins::Read, ""},
      {"Procedure Blk(A : Integer);", ModulePins::NoHeading, ""},
      {"SObject Procedure Blk;", ModulePins::NoHeading, ""},
      {"Const S = 'never closed;\r\nSObject Procedure Blk(Entry : Boolean; A : Integer);", ModulePins::NoHeading, ""},
  };
  // Both an Entry-only heading and a missing one give empty lists; only the returned value
  // separates them. The lists are built anew for each case so that leftovers of the previous one
  // cannot hide a missing clear.
  for (const auto& c : cases) {
    PinList inputs{{"Old", 4}}, outputs{{"Old", 3}};
    EXPECT_EQ(ReadModulePins(Module("Blk.Mf", c.heading), inputs, outputs), c.found) << c.heading;
    EXPECT_EQ(Pins(inputs), c.inputs) << c.heading;
    EXPECT_EQ(Pins(outputs), "") << c.heading;
  }
  PinList inputs{{"Old", 4}}, outputs;
  EXPECT_EQ(ReadModulePins((folder / "Nothing").string(), inputs, outputs), ModulePins::NoFile);
  EXPECT_EQ(Pins(inputs), "Old:4 ");
}

// The heading offers 121 names. Reading stops after 99, Entry and P0 to P97, and dropping Entry
// leaves 98.
TEST_F(ModuleParams, AtMost99Parameters) {
  std::string heading = "SObject Procedure Many(Entry : Boolean";
  for (int i = 0; i < 120; ++i) heading += "; P" + std::to_string(i) + " : Integer";
  ReadModuleParams(Module("Many.Mf", heading + ");"));
  EXPECT_EQ(BlockInputPins.size() + BlockOutputPins.size(), 98u);  // 99 names, "Entry" left out
}

// The top bit is masked off before the look-up: 0x83 becomes 3 and reads as Boolean.
TEST(ParamTypeName, Table) {
  std::pair<uint8_t, const char*> cases[] = {{3, "Boolean"}, {17, "Boolean"}, {4, "Integer"}, {5, "Real"},
                                             {9, "String"},  {19, "All"},     {20, "Word"},   {18, "Unknown"},
                                             {24, "Unknown"}, {0x83, "Boolean"}};
  for (auto [code, name] : cases) EXPECT_EQ(ParamTypeName(code), name) << int(code);
}

// Collects code and text of each token up to the end; the guard of 100 keeps a scanner that never
// reaches Eof from hanging the test.
std::vector<std::pair<int, std::string>> Tokens(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  KPRealParser p(text);
  for (int guard = 0; p.Code() != tk::Eof && guard < 100; ++guard, p.NextToken()) out.push_back({p.Code(), p.Text()});
  return out;
}

TEST(KPReal, SlashIsNeverAComment) {
  using T = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(Tokens("a//b"), (T{{63, "a"}, {31, "/"}, {31, "/"}, {63, "b"}}));
}

// A minus directly before a digit joins the number, so "a-1" gives two tokens and no operator. In
// "1..10" the number ends before the dots, which come singly, whereas "1.5" is one real. Quoted
// parts and #13#10 merge into one string. Keywords match in any case but keep their spelling, and
// Double is no keyword in this table.
TEST(KPReal, Tokens) {
  using T = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(Tokens("x:=a-1"), (T{{63, "x"}, {75, ":="}, {63, "a"}, {37, "-1"}}));
  EXPECT_EQ(Tokens("1..10 1.5 $1F"), (T{{37, "1"}, {49, "."}, {49, "."}, {37, "10"}, {38, "1.5"}, {37, "$1F"}}));
  EXPECT_EQ(Tokens("'It''s'#13#10'ok'"), (T{{36, "It's\r\nok"}}));
  EXPECT_EQ(Tokens("Pointer While Do Double"), (T{{67, "Pointer"}, {6, "While"}, {5, "Do"}, {63, "Double"}}));
  EXPECT_EQ(Tokens("a<>b<=c>=d"), (T{{63, "a"}, {16, "<>"}, {63, "b"}, {25, "<="}, {63, "c"}, {27, ">="}, {63, "d"}}));
}

TEST(KPReal, CommentsNestCountLinesAndMayEndTheText) {
  KPRealParser p("{ a { b } c }\nSObject {\n}\nX");
  EXPECT_EQ(p.Code(), tk::SObject);
  EXPECT_EQ(p.Line(), 2);
  p.NextToken();
  EXPECT_EQ(p.Text(), "X");
  EXPECT_EQ(p.Line(), 4);
  p.NextToken();
  EXPECT_EQ(p.Code(), tk::Eof);
  KPRealParser open("A { never closed");
  open.NextToken();
  EXPECT_EQ(open.Code(), tk::Eof);
  KPRealParser quote("'open\nX");
  EXPECT_EQ(quote.Code(), tk::Eof);
}

// The offset lies just behind the semicolon, so the line break after it still belongs to the
// caller.
TEST(KPReal, TokenEndIsWhereTheCallerGoesOn) {
  std::string text = "SObject Procedure P(Entry : Boolean);\nBegin";
  KPRealParser p(text);
  while (p.Code() != tk::Semicolon) p.NextToken();
  EXPECT_EQ(text.substr(p.TokenEnd()), "\nBegin");
}

}  // namespace

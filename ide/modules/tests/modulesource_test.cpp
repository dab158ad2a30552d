// A module's text as the editor writes it and reads it back.
#include <gtest/gtest.h>

#include "ide/modules/modulesource.h"
#include "pascal/kpu/typecodes.h"

namespace {

// Ends each line with CR LF, the last one too, to make one text for the reader.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Sample with one input and one output, shared by the layout and round-trip tests.
ModuleText Motor() {
  ModuleText m;
  m.uses = {"Sysplc"};
  m.inputs = {{"speed", pt::Integer}};
  m.outputs = {{"run", pt::IntBool}};
  m.body = {"Begin", "  run := speed > 0;", "End;"};
  return m;
}

// The header is written twice, once in the interface and once in the implementation, and the two
// must be identical.
TEST(ModuleSource, MotorFileLayout) {
  const std::vector<std::string> lines = ModuleFileLines("MOTOR", Motor());
  const std::string header = "SObject Procedure MOTOR( Entry : Boolean ;speed:Integer;Var run:IntBool);";
  const std::vector<std::string> expected = {"UNIT", "Interface", "Uses Sysplc;", header, "Implementation", header,
                                             "Begin", "  run := speed > 0;", "End;"};
  EXPECT_EQ(lines, expected);
  // The interface part runs up to and including the Implementation line, five lines here.
  const std::vector<std::string> interface(expected.begin(), expected.begin() + 5);
  EXPECT_EQ(ModuleInterfaceLines("MOTOR", Motor()), interface);
  EXPECT_EQ(ModuleBodyFirstLine(Motor()), 7);

  ModuleText bare;
  bare.body = {"Begin", "End;"};
  const std::vector<std::string> noUses = ModuleFileLines("NONAME", bare);
  EXPECT_EQ(noUses[2], "SObject Procedure NONAME( Entry : Boolean );") << "no uses line without uses";
  EXPECT_EQ(ModuleBodyFirstLine(bare), 6);
}

// A parameter of type All is written without a type, as e and Var h are, and must come back as
// All.
TEST(ModuleSource, EveryTypeIsWrittenAndReadBack) {
  ModuleText m = Motor();
  m.uses = {"Sysplc", "Scale"};
  m.inputs = {{"a", pt::Integer}, {"b", pt::Boolean}, {"c", pt::Real}, {"d", pt::String}, {"e", pt::All}};
  m.outputs = {{"f", pt::Word}, {"g", pt::IntBool}, {"h", pt::All}, {"i", pt::String}};
  EXPECT_EQ(ModuleHeaderLine("M", m.inputs, m.outputs),
            "SObject Procedure M( Entry : Boolean ;a:Integer;b:Boolean;c:Real;d:String;e;Var f:Word;Var g:IntBool;"
            "Var h;Var i:String);");
  int bodyLine = 0;
  const ModuleText back = ReadModuleText(Joined(ModuleFileLines("M", m)), bodyLine);
  EXPECT_EQ(bodyLine, 7);
  EXPECT_EQ(back.uses, m.uses) << "Sysplc once";
  ASSERT_EQ(back.inputs.size(), m.inputs.size());
  ASSERT_EQ(back.outputs.size(), m.outputs.size());
  for (size_t i = 0; i < m.inputs.size(); ++i) {
    EXPECT_EQ(back.inputs[i].name, m.inputs[i].name);
    EXPECT_EQ(back.inputs[i].type, m.inputs[i].type) << m.inputs[i].name;
  }
  for (size_t i = 0; i < m.outputs.size(); ++i) {
    EXPECT_EQ(back.outputs[i].name, m.outputs[i].name);
    EXPECT_EQ(back.outputs[i].type, m.outputs[i].type) << m.outputs[i].name;
  }
  EXPECT_EQ(back.body, m.body);
}

// The parameters come from the implementation's header, since the one in the interface has only
// Entry. Names come back in lower case, LongInt as Integer and Extended as Real, and unit names
// that differ only in case are kept once.
TEST(ModuleSource, ReadingHandWrittenHeaders) {
  const std::string text =
      "UNIT\nInterface\nUses sysplc, Scale, SCALE;\n"
      "SObject Procedure X(Entry: Boolean);\nImplementation\n"
      "SObject Procedure X( Entry : Boolean; Lo, Hi : LongInt; Var Q1, Q2 : Extended; { a comment } V );\n"
      "Var t : Integer;\nBegin\nEnd;\n";
  int bodyLine = 0;
  const ModuleText m = ReadModuleText(text, bodyLine);
  EXPECT_EQ(bodyLine, 7);
  EXPECT_EQ(m.uses, (std::vector<std::string>{"Sysplc", "Scale"}));
  ASSERT_EQ(m.inputs.size(), 3u);
  EXPECT_EQ(m.inputs[0].name, "lo");
  EXPECT_EQ(m.inputs[1].type, pt::Integer);
  EXPECT_EQ(m.inputs[2].name, "v");
  // V follows a Var group but has no Var of its own, so it is an input.
  EXPECT_EQ(m.inputs[2].type, pt::All) << "an untyped group keeps its direction";
  ASSERT_EQ(m.outputs.size(), 2u);
  EXPECT_EQ(m.outputs[1].type, pt::Real);
  EXPECT_EQ(m.body, (std::vector<std::string>{"Var t : Integer;", "Begin", "End;"}));
}

// Blank lines at the end are dropped, then End; is added unless the last line left is already that
// in any case. End. does not count as the closing line, and a blank line at the start stays.
TEST(ModuleSource, EndOfTheBody) {
  struct Case {
    std::vector<std::string> body;
    std::vector<std::string> written;  // after the header lines
  } cases[] = {
      {{"Begin", "end;", "", "  "}, {"Begin", "end;"}},
      {{"Begin", "End.", ""}, {"Begin", "End.", "End;"}},
      {{"", "Begin", "x := 1;"}, {"", "Begin", "x := 1;", "End;"}},
      {{"  ", ""}, {"End;"}},
  };
  for (const Case& c : cases) {
    ModuleText m;
    m.uses = {"Sysplc"};
    m.body = c.body;
    const std::vector<std::string> lines = ModuleFileLines("E", m);
    // Skips the six lines that come before the body when there is a uses line.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), c.written) << c.body.size();
  }
}

// The grid shows Boolean in both directions, but an output stores it as IntBool. A text the
// direction does not offer falls back to Integer.
TEST(ModuleSource, GridTypesAndNames) {
  EXPECT_EQ(ParamTypeOfText("Boolean", false), pt::Boolean);
  EXPECT_EQ(ParamTypeOfText("Boolean", true), pt::IntBool);
  EXPECT_EQ(ParamTypeOfText("Word", false), pt::Integer) << "no Word inputs";
  EXPECT_EQ(ParamTypeOfText("Word", true), pt::Word);
  EXPECT_EQ(ParamTypeOfText("Double", true), pt::Integer);
  EXPECT_EQ(ParamTypeText(pt::Byte), "Integer");

  std::vector<std::string> inputs = {"Integer"}, outputs = {"Integer"};
  // Four steps for inputs and six for outputs go once round the cycle and end on Integer again.
  for (int i = 0; i < 4; ++i) inputs.push_back(NextParamTypeText(inputs.back(), false));
  for (int i = 0; i < 6; ++i) outputs.push_back(NextParamTypeText(outputs.back(), true));
  EXPECT_EQ(inputs, (std::vector<std::string>{"Integer", "Boolean", "String", "Real", "Integer"}));
  EXPECT_EQ(outputs, (std::vector<std::string>{"Integer", "Word", "Boolean", "String", "Real", "All", "Integer"}));
  // Word is not in the input cycle, so stepping on from it starts again at Integer.
  EXPECT_EQ(NextParamTypeText("Word", false), "Integer");

  for (const char* good : {"speed", "_x1", "Motor2"}) EXPECT_TRUE(IsModuleIdentifier(good)) << good;
  // Reserved words are refused in any case, as are blanks, dots and path characters.
  for (const char* bad : {"", "2x", "a b", "../x", "a;b", "Begin", "var", "x.y"}) EXPECT_FALSE(IsModuleIdentifier(bad)) << bad;
}

}  // namespace

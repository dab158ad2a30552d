// End to end: a run-time scanning a program that counts in a global, while the dialogs add variables
// and a series: no value is read by name while the run-time runs the globals of the compile before;
// once it loads the program again the count goes on from its value and the new variables hold their
// initial values in the shared image.
#include <cstring>
#include <tuple>

#include "ide/globals/tests/globalskit.h"

namespace {

class CreatedWhileRunning : public RunningProjectTest {
protected:
  void SetUp() override {
    RunningProjectTest::SetUp();
    ASSERT_TRUE(InitCreVarForm());
    ASSERT_TRUE(InitPossibleVarForm());
  }
  void TearDown() override {
    FreePossibleVarForm();
    FreeCreVarForm();
    RunningProjectTest::TearDown();
  }
  static int Count() {
    std::string text = Value("COUNT");
    return text.empty() ? -1 : std::stoi(text);
  }
  // The program compiled and loaded again: the run-time takes the new globals with it.
  void LoadAgain() {
    ASSERT_TRUE(Compile(project / "Counter.pas"));
    ReloadAfterCompile("Counter");
    ASSERT_TRUE(WaitFor([] { return Count() >= 0; })) << "the run-time runs the new globals";
  }
};

TEST_F(CreatedWhileRunning, CountKeepsItsValueAndNewVariablesTakeTheirs) {
  Write(Source(), "UNIT\r\nInterface\r\nVAR\r\n COUNT :  Integer;\r\nBEGIN\r\nEND.\r\n");
  Write(project / "Counter.pas", "PROGRAM Counter;\r\nUSES MVarglob;\r\nBEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n");
  ASSERT_TRUE(Compile(Source()));
  ASSERT_TRUE(Compile(project / "Counter.pas"));
  ASSERT_NO_FATAL_FAILURE(Run("Counter"));
  ASSERT_TRUE(WaitFor([] { return Count() > 20; })) << "the program counts";
  // What an earlier unit left where the new variables go.
  std::memset(FindRunVar("COUNT")->Address + 4, 0x5A, 32);

  NewVarName = "LIMIT";
  NewVarType = 4;
  Open(CreVarForm(), "CREVAR");
  Type("Edit3", "7");
  int before = Count();
  Click("Button2");
  ASSERT_TRUE(NewVarCreated) << LastPrompt();
  EXPECT_EQ(Value("LIMIT"), "") << "not in the image the run-time runs";
  EXPECT_GE(Count(), before) << "the run-time's count, read with the tables of the layout it runs";
  ASSERT_NO_FATAL_FAILURE(LoadAgain());
  EXPECT_EQ(Value("LIMIT"), "7");
  EXPECT_GE(Count(), before) << "the count goes on from its value";

  // Integers as the dialect reads them: hexadecimal and signed.
  for (auto [name, typed, value] : {std::tuple{"MASK", "$FF", "255"}, {"OFFSET", "+5", "5"}}) {
    NewVarName = name;
    Open(CreVarForm(), "CREVAR");
    Type("Edit3", typed);
    Click("Button2");
    ASSERT_TRUE(NewVarCreated) << typed << ": " << LastPrompt();
    ASSERT_NO_FATAL_FAILURE(LoadAgain());
    EXPECT_EQ(Value(name), value) << typed;
  }

  NewVarName = "LAMPE";
  Open(PossibleVarForm(), "POSSIBLEVAR");
  Click("Switch1");  // Boolean, the first type, initialised True
  Spin("Window2", 3);
  before = Count();
  Click("Button2");
  ASSERT_TRUE(NewVarCreated) << LastPrompt();
  ASSERT_NO_FATAL_FAILURE(LoadAgain());
  for (const char* name : {"LAMPE0", "LAMPE1", "LAMPE2"}) EXPECT_EQ(Value(name), "True") << name;
  EXPECT_EQ(Value("LIMIT"), "7");
  EXPECT_GE(Count(), before);
  ASSERT_TRUE(WaitFor([&] { return Count() > before + 20; })) << "the program still counts";
}

}  // namespace

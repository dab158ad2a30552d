// The creation dialogs CREVAR and POSSIBLEVAR on a temporary project, through their widgets: the
// exact lines they write, what they refuse, and a failed compile undone.
#include <QCheckBox>

#include "ide/globals/tests/globalskit.h"

namespace {

// The frame of the expected source: declarations stand between the two. The tests never write it
// themselves; the first accepted variable brings it into being.
const std::string Head = "UNIT\r\nInterface\r\nVAR\r\n", Tail = "BEGIN\r\nEND.\r\n";

class CreVarDialog : public GlobalsDialogTest {
protected:
  void SetUp() override {
    GlobalsDialogTest::SetUp();
    ASSERT_TRUE(InitCreVarForm());
  }
  void TearDown() override {
    FreeCreVarForm();
    GlobalsDialogTest::TearDown();
  }
  void OpenFor(const std::string& name, uint8_t kind) {
    NewVarName = name;
    NewVarType = kind;
    Open(CreVarForm(), "CREVAR");
  }
};

TEST_F(CreVarDialog, WritesTheExactLinesJustAboveTheBegin) {
  OpenFor("X", 3);
  Click("Button2");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Read(Source()), Head + " X :  Boolean;\r\n" + Tail);
  EXPECT_TRUE(NewVarCreated);
  EXPECT_EQ(NewVarCount, 1);
  EXPECT_TRUE(GlobalsRewritten);

  OpenFor("TEMP", 4);
  // Ten elements give an upper bound of 9, since ComposeDeclaration writes count - 1: the line
  // becomes Array [0..9].
  Spin("Window1", 10);
  Type("Edit3", "5");  // an array takes no initial value
  Picture("CREVAR.png");
  Click("Button2");
  EXPECT_EQ(NewVarName, "TEMP");
  EXPECT_EQ(NewVarCount, 10);

  OpenFor("LAMP", 3);
  EXPECT_EQ(Edit("Edit2")->text(), "") << "the comment is emptied on opening";
  Click("Switch1");
  Type("Edit2", "lampe témoin");
  Key(Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());

  OpenFor("SPEED", 4);
  // Opened as Integer (4), the variable turns into a Real through Switch4; that is why 1.5 is
  // accepted and comes out as " Real =1.5".
  Click("Switch4");
  Type("Edit3", "1.5");
  Click("Button2");
  // Each new line goes below the earlier ones. The two blanks after a colon come from joining "
  // NAME : " to a type text that itself starts with a blank.
  EXPECT_EQ(Read(Source()), Head + " X :  Boolean;\r\n TEMP : Array [0..9] Of  Integer;\r\n"
                                   " LAMP :  Boolean = True;  {** lampe témoin **}\r\n SPEED :  Real =1.5;\r\n" +
                                   Tail);
  EXPECT_TRUE(fs::exists(project / "MVarglob.KPU"));
  EXPECT_TRUE(IsGlobalVarName("SPEED"));
}

TEST_F(CreVarDialog, ShowsTheFieldsOfTheKind) {
  struct Case {
    uint8_t kind;
    const char* text;
    bool check, value, radios;
  } cases[] = {{3, "Bit", true, false, false},
               {9, "Chaine", false, true, false},
               {4, "Numérique", false, true, true},
               {21, "Numérique", false, true, false}};
  for (const Case& c : cases) {
    OpenFor("V", c.kind);
    // GetObjectText names no object; it reads the one selected just before, so the form is made
    // current and Text5 selected first.
    CurrentForm = form;
    SelectFormObject("Text5");
    EXPECT_EQ(GetObjectText(), QString(c.text).toStdU16String());
    EXPECT_EQ(Visible("Switch1"), c.check) << int(c.kind);
    EXPECT_EQ(Visible("Edit3"), c.value) << int(c.kind);
    for (const char* radio : {"Switch2", "Switch3", "Switch4"}) EXPECT_EQ(Visible(radio), c.radios) << int(c.kind);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(NewVarName, "");
    EXPECT_FALSE(NewVarCreated);
  }
  EXPECT_FALSE(fs::exists(Source()));
}

TEST_F(CreVarDialog, RefusedInputsWriteNothing) {
  // X is really created first, so that a source exists to compare with and the first case has a
  // name to collide with.
  OpenFor("X", 4);
  Click("Button2");
  const std::string before = Read(Source());
  struct Case {
    const char* name;
    uint8_t kind;
    const char* value;
    const char* prompt;  // caption|text of the box, or its caption alone for the compiler's text
    bool staysOpen;
  } cases[] = {
      {"X", 4, "", "Erreur|Cette variable est déjà définie", true},
      {"R", 5, "abc", "Erreur|Initialisation  Incorrecte", true},
      {"1X", 4, "", "Erreur Compilation", false},
      {"A;B", 4, "", "Erreur Compilation", false},
      {"A B", 4, "", "Erreur Compilation", false},
  };
  // A duplicate name or a value that does not convert keeps the dialog open for correction. A
  // malformed name passes ComposeDeclaration, which writes it as given, and is caught by the
  // compiler, after which the dialog is closed. Either way the source must equal the copy taken
  // before.
  for (const Case& c : cases) {
    ClearPromptLog();
    OpenFor(c.name, c.kind == 5 ? 4 : c.kind);
    if (c.kind == 5) Click("Switch4");
    Type("Edit3", c.value);
    Click("Button2");
    EXPECT_EQ(LastPrompt().substr(0, std::string(c.prompt).size()), c.prompt) << c.name;
    EXPECT_EQ(form->isVisible(), c.staysOpen) << c.name;
    if (c.staysOpen) {
      EXPECT_EQ(Edit("Edit3")->text(), "") << "the initial value is emptied";
      Click("Button1");
    }
    EXPECT_FALSE(NewVarCreated) << c.name;
    EXPECT_EQ(Read(Source()), before) << c.name;
  }
}

TEST_F(CreVarDialog, QuotesAndBracesCompile) {
  OpenFor("TITLE", 9);
  // Inside a Pascal string a quote is written twice, otherwise the literal would end after the l.
  Type("Edit3", "l'été");
  // Left as typed, the first } would end the comment and SPARE would be declared; both braces
  // become parentheses instead.
  Type("Edit2", "fin } SPARE : Integer; {");
  Click("Button2");
  EXPECT_TRUE(NewVarCreated) << LastPrompt();
  EXPECT_EQ(Read(Source()), Head + " TITLE :  String ='l''été';  {** fin ) SPARE : Integer; ( **}\r\n" + Tail);
  EXPECT_TRUE(IsGlobalVarName("TITLE"));
  EXPECT_FALSE(IsGlobalVarName("SPARE")) << "the comment declares nothing";
}

TEST_F(CreVarDialog, AFailedCompileLeavesTheFileEqualToItsBackup) {
  OpenFor("A", 4);
  Click("Button2");
  ASSERT_TRUE(NewVarCreated);
  // The compiled unit that holds A, kept to show that the failed attempt below does not replace
  // it.
  const std::string unit = Read(project / "MVarglob.KPU");
  OpenFor("BEGIN", 4);  // an identifier, but a reserved word
  Click("Button2");
  EXPECT_EQ(LastPrompt().substr(0, 18), "Erreur Compilation");
  EXPECT_FALSE(NewVarCreated) << "also after an earlier creation";
  EXPECT_EQ(Read(Source()), Read(project / "MVarglob.Bak"));
  EXPECT_EQ(Read(Source()), Head + " A :  Integer;\r\n" + Tail);
  EXPECT_EQ(Read(project / "MVarglob.KPU"), unit);
}

class PossibleVarDialog : public GlobalsDialogTest {
protected:
  void SetUp() override {
    GlobalsDialogTest::SetUp();
    ASSERT_TRUE(InitPossibleVarForm());
  }
  void TearDown() override {
    FreePossibleVarForm();
    GlobalsDialogTest::TearDown();
  }
  // No type is passed: Opening copies the name into Edit1, and Pass sets NewVarType from the list.
  void OpenFor(const std::string& name) {
    NewVarName = name;
    Open(PossibleVarForm(), "POSSIBLEVAR");
  }
  QComboBox* Types() { return qobject_cast<QComboBox*>(Widget("Combo1")); }
  using DriverTest::Choose;
  // The index counts the rows of the type list: 0 Boolean, 1 Byte, 2 Word, 3 Integer, 4 Real, 5
  // String. Declaring this overload would hide the inherited Choose, hence the using declaration
  // above.
  void Choose(int index) { Choose(Types(), Types()->itemText(index)); }
};

// Enter takes an item in the open type list without closing the dialog; in a field it creates the
// variable once.
TEST_F(PossibleVarDialog, EnterInTheListPicksAndInAFieldCreatesOnce) {
  OpenFor("MOT5");
  Click(Types(), QPoint(Types()->width() - 6, Types()->height() / 2));
  ASSERT_TRUE(StepUntil([this] { return Types()->view()->isVisible(); }));
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(Types()->currentIndex(), 3);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(NewVarCreated);

  Type("Edit3", "4");
  Key(Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(NewVarCreated) << LastPrompt();
  // OkButton acting twice on one key press would leave a second line or a message box.
  EXPECT_TRUE(PromptLog().empty()) << LastPrompt();
  EXPECT_EQ(Read(Source()), Head + " MOT5 :  Integer=4;\r\n" + Tail);
}

TEST_F(PossibleVarDialog, SeriesAndTypesFromTheList) {
  OpenFor("MOT5");
  ASSERT_EQ(Types()->count(), 6);
  EXPECT_EQ(Types()->currentIndex(), 0);
  Choose(3);  // Integer
  // The series counts on from the number that ends the name: three from MOT5 are MOT5, MOT6 and
  // MOT7. LAMPE ends in none, so its three start at LAMPE0.
  Spin("Window2", 3);
  Type("Edit3", "4");
  Picture("POSSIBLEVAR.png");
  Click("Button2");
  EXPECT_TRUE(NewVarCreated);

  OpenFor("LAMPE");
  EXPECT_EQ(Types()->currentIndex(), 3) << "the choice stays between openings";
  Choose(0);
  EXPECT_TRUE(Visible("Switch1"));
  EXPECT_FALSE(Visible("Edit3"));
  Click("Switch1");
  Spin("Window2", 3);
  Click("Button2");

  // Opening resets both up-downs, so the series of 3 does not carry over and R is declared once.
  OpenFor("R");
  Choose(4);
  Type("Edit3", "abc");
  Click("Button2");
  EXPECT_EQ(LastPrompt(), "Erreur|Initialisation  Incorrecte");
  ASSERT_TRUE(form->isVisible());
  Type("Edit3", "1.5");
  Click("Button2");

  OpenFor("T");
  Choose(1);  // Byte
  EXPECT_EQ(Edit("Edit3")->text(), "1.5") << "the initial value stays between openings";
  // ComposeDeclaration checks an integer value even for an array that then drops it, so the
  // leftover 1.5 would be refused for a Byte.
  Type("Edit3", "");
  Spin("Window1", 4);
  Click("Button2");
  EXPECT_EQ(NewVarCount, 4);

  EXPECT_EQ(Read(Source()), Head +
                                "MOT5:  Integer=4;\r\nMOT6:  Integer=4;\r\nMOT7:  Integer=4;\r\n"
                                "LAMPE0:  Boolean = True;\r\nLAMPE1:  Boolean = True;\r\nLAMPE2:  Boolean = True;\r\n"
                                " R :  Real=1.5;\r\n T : Array [0..3] Of  Byte;\r\n" +
                                Tail);
  EXPECT_TRUE(IsGlobalVarName("LAMPE2"));
}

}  // namespace

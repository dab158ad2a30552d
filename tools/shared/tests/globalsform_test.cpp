// The global-variable editor EVARGLOB offscreen on a project of the test's own: type completion with
// Ctrl, closing without and after a change, compile errors in either editor, blank declarations and
// printing.
#include <QDir>

#include "editors/source/colmemo.h"
#include "ide/projects/tests/formkit.h"
#include "platform/paths.h"
#include "platform/tests/endedrun.h"
#include "tools/shared/globalsform.h"
#include "tools/shared/toolstart.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/prompt/tests/rescueanswers.h"
#include "unit32/runvisu/objecttext.h"

namespace {

const char* const Fixture =
    "UNIT\nInterface\nVAR\n  Count : Integer;\n  Speed\n  Level : Integer;\nBEGIN\n  Count := 1;\n  Level := 2;\nEND.\n";

// Unit files keep the letter case of their source; the system finds them whatever their case.
bool Exists(const fs::path& file) { return fs::exists(platform::resolvePath(file.string())); }

class GlobalsFormTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: prints go to PDF files
    SetEngineVariant(EngineVariant::ConfigurationTool);
    project = Folder("project");
    ProjectFolder = project;
    Write(Source(), Fixture);
    ASSERT_TRUE(InitGlobalsForm());
    Open(GlobalsForm(), "EVARGLOB");
  }
  void TearDown() override {
    FreeGlobalsForm();
    SetEngineVariant(EngineVariant::Workbench);
    FormTest::TearDown();
  }
  fs::path Source() const { return fs::path(project) / "MVarglob.pas"; }
  TColMemo* Editor(const char* name) { return dynamic_cast<TColMemo*>(Widget(name)); }
  TColMemo* Declarations() { return Editor("Window4"); }
  TColMemo* Initialisation() { return Editor("Window3"); }
  // A click into the editor, the caret moved to the line and column with the keys.
  void Caret(TColMemo* editor, int line, int column) {
    Click(editor->viewport());
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i) Key(Qt::Key_Down);
    for (int i = 0; i < column; ++i) Key(Qt::Key_Right);
  }
  // The line selected with Shift+End and typed over.
  void Retype(TColMemo* editor, int line, const QString& text) {
    Caret(editor, line, 0);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type(text);
  }
  std::string Text2() {
    HmiForm* saved = CurrentForm;
    CurrentForm = form;
    SelectFormObject("Text2");
    std::u16string text = GetObjectText();
    CurrentForm = saved;
    return QString::fromStdU16String(text).toStdString();
  }
  // The selected line (0-based) and columns of an editor.
  std::tuple<int, int, int> Selection(TColMemo* editor) {
    int fromLine, fromIndex, toLine, toIndex;
    editor->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    EXPECT_EQ(fromLine, toLine);
    return {fromLine, fromIndex, toIndex};
  }

  std::string project;
};

TEST_F(GlobalsFormTest, LoadsBothPartsAndCtrlRCompletesTheCaretLine) {
  ASSERT_TRUE(Declarations() && Initialisation());
  EXPECT_EQ(Declarations()->LineCount(), 3);
  EXPECT_EQ(Declarations()->Line(1), "  Speed");
  EXPECT_EQ(Initialisation()->LineCount(), 2);
  EXPECT_EQ(Initialisation()->Line(1), "  Level := 2;");
  EXPECT_EQ(Text2(), "");

  Caret(Declarations(), 1, 3);
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Declarations()->Line(1), "  Speed : Real;");
  int line, index;
  Declarations()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(index, int(QString("  Speed : Real;").size()));
  EXPECT_EQ(Declarations()->LineCount(), 3);
  Picture("EVARGLOB.png");

  // A character typed with AltGr, which some keyboards give as Ctrl+Alt, is typed: no type appended.
  Play([] { QTest::sendKeyEvent(QTest::Click, FocusTarget(), Qt::Key_A, QString::fromUtf16(u"æ"), Qt::ControlModifier | Qt::AltModifier); });
  Steps(2);
  EXPECT_EQ(Declarations()->Line(1), "  Speed : Real;æ");
}

TEST(TypeSuffix, EachKeyAppendsItsType) {
  struct Case {
    int key;
    const char* result;
  } cases[] = {
      {'A', "X : Array [1..10] Of Integer;"}, {'B', "X : Boolean;"}, {'I', "X : Integer;"},
      {'R', "X : Real;"}, {'S', "X : String;"}, {'Q', "X"}, {0, "X"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppendTypeSuffix("X", c.key), c.result) << c.key;
}

TEST_F(GlobalsFormTest, ClosingWithoutAChangeNeitherWritesNorCompiles) {
  const auto written = fs::last_write_time(Source());
  form->close();
  Steps(1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Read(Source()), Fixture);
  EXPECT_EQ(fs::last_write_time(Source()), written);
  EXPECT_FALSE(Exists(fs::path(project) / "MVARGLOB.KPU"));
  EXPECT_FALSE(fs::exists(fs::path(project) / "MVARGLOB.Bak"));
  EXPECT_EQ(Declarations()->LineCount(), 0) << "the closing pass empties the editors";
}

TEST_F(GlobalsFormTest, ClosingAfterAChangeWritesTheLayoutAndCompilesTheUnit) {
  Retype(Declarations(), 1, "  Speed : Real;");
  form->close();
  Steps(1);
  EXPECT_FALSE(form->isVisible());
  // Read from a file with LF ends, written with CR LF as every writer of the unit writes it.
  EXPECT_EQ(Read(Source()), "UNIT\r\nInterface\r\nVAR\r\n  Count : Integer;\r\n  Speed : Real;\r\n  Level : Integer;\r\n"
                            "BEGIN\r\n  Count := 1;\r\n  Level := 2;\r\nEND.\r\n");
  EXPECT_EQ(Read(fs::path(project) / "MVARGLOB.Bak"), Fixture);
  NameList vars;
  ListKpuVars(project + "/MVARGLOB.KPU", vars, 19);
  EXPECT_EQ(vars.Names(), (std::vector<std::string>{"COUNT", "LEVEL", "SPEED"}));

  Open(GlobalsForm(), "EVARGLOB");  // opened again: loaded again
  EXPECT_EQ(Declarations()->Line(1), "  Speed : Real;");
}

TEST_F(GlobalsFormTest, ACompileErrorKeepsTheFormOpenOnTheFaultyLineOfEitherEditor) {
  Retype(Declarations(), 1, "  Speed : Real;");
  Retype(Initialisation(), 1, "  Level := ;");
  form->close();
  Steps(1);
  ASSERT_TRUE(form->isVisible());
  EXPECT_NE(Text2(), "");
  auto [line, from, to] = Selection(Initialisation());
  EXPECT_EQ(line, 1);
  EXPECT_EQ(from, int(QString("  Level := ").size())) << "from the semicolon where the value is missing";
  EXPECT_EQ(to, int(QString("  Level := ;").size()));
  EXPECT_TRUE(Initialisation()->hasFocus());
  EXPECT_FALSE(Exists(fs::path(project) / "MVARGLOB.KPU"));
  Picture("EVARGLOB-error.png");

  Retype(Initialisation(), 1, "  Level := 2;");
  Retype(Declarations(), 2, "  Level : Intger;");
  form->close();
  Steps(1);
  ASSERT_TRUE(form->isVisible());
  std::tie(line, from, to) = Selection(Declarations());
  EXPECT_EQ(line, 2);
  EXPECT_EQ(from, int(QString("  Level : ").size())) << "from the unknown type";
  EXPECT_EQ(to, int(QString("  Level : Intger;").size()));
  EXPECT_TRUE(Declarations()->hasFocus());

  // A unit file compiled before stays until a compilation succeeds.
  Retype(Declarations(), 2, "  Level : Integer;");
  form->close();
  Steps(1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Exists(fs::path(project) / "MVARGLOB.KPU"));
}

TEST_F(GlobalsFormTest, BlankDeclarationsDeleteTheUnitAndCloseWithoutCompiling) {
  Write(fs::path(project) / "MVARGLOB.KPU", "former unit");
  for (int line = 0; line < 3; ++line) Retype(Declarations(), line, "  ");
  form->close();
  Steps(1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(Exists(Source()));
  EXPECT_FALSE(Exists(fs::path(project) / "MVARGLOB.KPU"));
  EXPECT_EQ(Read(fs::path(project) / "MVARGLOB.Bak"), Fixture) << "the former unit is kept as its copy";
  EXPECT_TRUE(PromptLog().empty());
}

TEST_F(GlobalsFormTest, PrintingLeavesAUserFileNamedTempAlone) {
  Write(fs::path(project) / "Temp", "the user's own");
  Retype(Declarations(), 1, "  Speed : Real;");
  Click("Button1");
  EXPECT_EQ(Read(fs::path(project) / "Temp"), "the user's own");
  EXPECT_TRUE(fs::exists(fs::path(project) / "Prints" / "Kalvero - MVarglob.pas.pdf"));
  EXPECT_TRUE(Exists(fs::path(project) / "MVARGLOB.KPU")) << "printing saves and compiles first";
  QStringList left = QDir(QString::fromStdString(project)).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{"MVARGLOB.Bak", "MVarglob.KPU", "MVarglob.REF", "MVarglob.pas", "Temp"}))
      << "the listing printed is no file left behind";
}

// MVarglob.pas as the program window reads a source, in either encoding: its accents, € and œ shown as
// such (never as the bytes of another encoding or as control characters), and what is typed written
// back in the encoding the file was read in.
TEST_F(GlobalsFormTest, ReadsEitherEncodingAndWritesTypedTextBackInIt) {
  const std::string utf8 =
      "UNIT\r\nInterface\r\nVAR\r\n  NOTE : String='\xC3\x89t\xC3\xA9 \xE2\x82\xAC';\r\n  N : Integer;\r\nBEGIN\r\n"
      "  NOTE := 'c\xC5\x93ur';\r\nEND.\r\n";
  const std::string typed = "  MSG : String='Pompe \xE2\x80\x94 5 \xE2\x82\xAC, c\xC5\x93ur \xC3\xA0 l\xE2\x80\x99\xC3\xA9t\xC3\xA9';";
  struct Case {
    const char* encoding;
    std::string found, written;
  } cases[] = {
      {"UTF-8", utf8,
       "UNIT\r\nInterface\r\nVAR\r\n  NOTE : String='\xC3\x89t\xC3\xA9 \xE2\x82\xAC';\r\n" + typed +
           "\r\nBEGIN\r\n  NOTE := 'c\xC5\x93ur';\r\nEND.\r\n"},
      {"Windows-1252",
       "UNIT\r\nInterface\r\nVAR\r\n  NOTE : String='\xC9t\xE9 \x80';\r\n  N : Integer;\r\nBEGIN\r\n"
       "  NOTE := 'c\x9Cur';\r\nEND.\r\n",
       "UNIT\r\nInterface\r\nVAR\r\n  NOTE : String='\xC9t\xE9 \x80';\r\n"
       "  MSG : String='Pompe \x97 5 \x80, c\x9Cur \xE0 l\x92\xE9t\xE9';\r\nBEGIN\r\n  NOTE := 'c\x9Cur';\r\nEND.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    Write(Source(), c.found);
    Open(GlobalsForm(), "EVARGLOB");
    EXPECT_EQ(Declarations()->Line(0), QStringLiteral(u"  NOTE : String='Été €';"));
    EXPECT_EQ(Initialisation()->Line(0), QStringLiteral(u"  NOTE := 'cœur';"));
    Picture((std::string("EVARGLOB-") + c.encoding + ".png").c_str());
    Retype(Declarations(), 1, QString::fromStdString(typed));
    EXPECT_EQ(Declarations()->Line(1).toStdString(), typed) << "as typed";
    form->close();
    Steps(1);
    ASSERT_FALSE(form->isVisible()) << Text2();
    EXPECT_EQ(Read(Source()), c.written);
    EXPECT_TRUE(Exists(fs::path(project) / "MVARGLOB.KPU")) << "compiled";
  }
}

// Typed into a Windows-1252 file, a character that Windows-1252 cannot hold keeps the form open as a
// compile error does, selected where it stands, the file unchanged.
TEST_F(GlobalsFormTest, ACharacterAWindows1252FileCannotHoldKeepsTheFormOpenOnIt) {
  const std::string found = "UNIT\r\nInterface\r\nVAR\r\n  NOTE : String='\xC9t\xE9';\r\nBEGIN\r\n  NOTE := 'x';\r\nEND.\r\n";
  Write(Source(), found);
  Open(GlobalsForm(), "EVARGLOB");
  Retype(Initialisation(), 0, QStringLiteral(u"  NOTE := 'a → b';"));
  form->close();
  Steps(1);
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(Text2(), "MVarglob.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne 1 de l'initialisation");
  auto [line, from, to] = Selection(Initialisation());
  EXPECT_EQ(line, 0);
  EXPECT_EQ(from, int(QString("  NOTE := 'a ").size()));
  EXPECT_TRUE(Initialisation()->hasFocus());
  EXPECT_EQ(Read(Source()), found);
  EXPECT_FALSE(fs::exists(fs::path(project) / "MVARGLOB.Bak"));

  Retype(Initialisation(), 0, QStringLiteral(u"  NOTE := 'a — b';"));
  form->close();
  Steps(1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Read(Source()), "UNIT\r\nInterface\r\nVAR\r\n  NOTE : String='\xC9t\xE9';\r\nBEGIN\r\n  NOTE := 'a \x97 b';\r\nEND.\r\n");
}

// SIGTERM (a logout) with both editors changed: the tool ends without the save of the close, and the unit
// as the editors would write it is kept as rescued work beside MVarglob.pas, in the file's encoding.
// Opened again, the editor is offered it: left, the rescue outlives another change saved by the close;
// taken at the next opening, it fills both editors as unsaved text, which the close saves, taking the
// rescue away.
TEST_F(GlobalsFormTest, RescuedDeclarationsOutliveTheNextCloseAndAreOfferedUntilTaken) {
  const std::string ansi = "UNIT\r\nInterface\r\nVAR\r\n  Count : Integer;\r\n  Note : String='\xE9t\xE9';\r\nBEGIN\r\n"
                           "  Count := 1;\r\nEND.\r\n";
  Write(Source(), ansi);
  form->close();  // opened again, it loads the file again
  Steps(1);
  Open(GlobalsForm(), "EVARGLOB");
  const fs::path rescue = fs::path(project) / "MVarglob.pas.Rec";
  RunEndedInChild(root.string(), [&] {
    std::string failed;
    Retype(Declarations(), 0, "  Count : Word;");
    Retype(Initialisation(), 0, "  Count := 2;");
    ClearPromptLog();
    if (!WatchToolSessionEnd()) failed += "signals not watched; ";
    raise(SIGTERM);
    if (!StepUntil([] { return ApplicationTerminated; }, 10000)) failed += "the tool goes on; ";
    if (Read(Source()) != ansi) failed += "MVarglob.pas was written; ";
    if (Read(rescue) != "UNIT\r\nInterface\r\nVAR\r\n  Count : Word;\r\n  Note : String='\xE9t\xE9';\r\nBEGIN\r\n"
                        "  Count := 2;\r\nEND.\r\n")
      failed += "not rescued in the file's encoding: " + Read(rescue) + "; ";
    if (!PromptLog().empty()) failed += "a question came; ";
    return failed;
  });
  const std::string rescued = Read(rescue);
  ASSERT_NE(rescued, "");
  std::vector<std::string> asked;
  AnswerRescueQuestions({AnswerCancel}, asked);
  form->close();
  Steps(1);
  Open(GlobalsForm(), "EVARGLOB");
  Steps(2);
  ASSERT_EQ(asked.size(), 1u) << "offered at the opening";
  EXPECT_EQ(asked[0].find(" a été enregistré depuis ("), std::string::npos) << "older than its rescue";
  EXPECT_EQ(Declarations()->Line(0), "  Count : Integer;") << "left";
  Retype(Declarations(), 0, "  Count : Real;");
  form->close();
  Steps(1);
  EXPECT_NE(Read(Source()).find("Count : Real;"), std::string::npos) << "the close saved";
  EXPECT_EQ(Read(rescue), rescued) << "the rescue outlives the save";

  AnswerRescueQuestions({AnswerYes}, asked);
  Open(GlobalsForm(), "EVARGLOB");
  Steps(2);
  ASSERT_EQ(asked.size(), 2u) << "offered again";
  EXPECT_NE(asked[1].find(" a été enregistré depuis ("), std::string::npos) << "saved since: " << asked[1];
  EXPECT_EQ(Declarations()->Line(0), "  Count : Word;") << "taken";
  EXPECT_EQ(Initialisation()->Line(0), "  Count := 2;");
  form->close();
  Steps(1);
  EXPECT_EQ(Read(Source()), rescued) << "the close writes the rescued unit";
  EXPECT_FALSE(fs::exists(rescue)) << "and takes the rescue away";
  SetPromptResponder(nullptr);
}

}  // namespace

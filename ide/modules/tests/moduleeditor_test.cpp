// The module editor offscreen: a module built through its grids and editor, written and compiled; files
// read back; compile errors, refused names and the new-module box.
#include "editors/source/colmemo.h"
#include "ide/modules/moduleeditor.h"
#include "ide/modules/tests/modulekit.h"
#include "ide/modules/vmodule.h"
#include "platform/registry.h"
#include "ide/modules/helptexteditor.h"
#include "unit32/engine/programglobals.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/prompt/prompt.h"

namespace {

// What MakeMotor's input leads to: the name typed as Speed is stored in lower case, and the
// Boolean output is written as IntBool.
const std::string MotorHeader = "SObject Procedure MOTOR( Entry : Boolean ;speed:Integer;Var run:IntBool);";

// Registers the editor and the preview for each test and drives them through their widgets and the
// globals they watch. The helpers that act on the window end with Steps(1), because the window
// takes up a change in its pass and not at the moment of the input.
class ModuleEditorTest : public ModuleWindowTest {
 protected:
  void SetUp() override {
    ModuleWindowTest::SetUp();
    ASSERT_TRUE(InitModuleEditor());
    ASSERT_TRUE(InitModulePreview());
    form = ModuleEditorForm();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, with the base class last.
    FreeModulePreview();
    FreeModuleEditor();
    // A global, which would otherwise carry one test's compilation outcome into the next.
    StatusText.clear();
    ModuleWindowTest::TearDown();
  }
  // Asks for a module as the project tree does.
  void Open(const std::string& name) {
    // The name has to be set before the form is shown, since the two together make the request.
    CurrentModuleName = name;
    ShowFormByName("EMF");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  TQlGrid* Grid(const char* name) { return dynamic_cast<TQlGrid*>(FindFormComponent(form, name)); }
  // A cell edited as the in-place editor commits it, then the window's pass.
  void Type(const char* grid, int row, const std::string& text) {
    // SetCellText names no form or grid: it acts on the object selected on CurrentForm, so both
    // are set first. Column 0 holds the names, and row 1 is the first parameter.
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(grid));
    SetCellText(0, row, QString::fromStdString(text).toStdU16String());
    Steps(1);
  }
  std::string Cell(const char* grid, int col, int row) {
    return QString::fromStdU16String(Grid(grid)->CellText(col, row)).toStdString();
  }
  void DoubleClickType(const char* grid, int row) {
    TQlGrid* g = Grid(grid);
    // Column 1 is the type cell; each double click moves it one step along the cycle of
    // NextParamTypeText.
    const QPoint at = g->CellRect(1, row).center();
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at);  // the press that begins a double click
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    Steps(1);
  }
  void SetBody(const std::vector<QString>& lines) {
    TColMemo* editor = ModuleEditorText();
    editor->ClearLines();
    for (const QString& line : lines) editor->AddLine(line);
    // Marks the text as changed, since saving writes a module only when it changed.
    editor->setModified(true);
    Steps(1);
  }
  int Messages(const QString& text) {
    int n = 0;
    // Counts exact matches over the whole log, so a test that wants the messages of one step
    // clears the log before it.
    for (const PromptRequest& r : PromptLog()) n += r.kind == PromptKind::Message && r.text == text;
    return n;
  }
  // The module MOTOR made through the widgets: input speed (Integer), output run (Boolean).
  void MakeMotor(const std::vector<QString>& body) {
    Open("MOTOR");
    Type("Window3", 1, "Speed");
    Type("Window4", 1, "run");
    // A newly named parameter starts as Integer, so two double clicks pass Word and reach Boolean.
    DoubleClickType("Window4", 1);
    DoubleClickType("Window4", 1);
    SetBody(body);
  }

  HmiForm* form = nullptr;
};

TEST_F(ModuleEditorTest, MotorIsWrittenAndCompiled) {
  MakeMotor({"Begin", "  If Entry And (speed > 10) Then run := True Else run := False;", "End;"});
  EXPECT_EQ(Cell("Window3", 1, 1), "Integer");
  EXPECT_EQ(Cell("Window4", 1, 1), "Boolean") << "Integer, Word, Boolean";
  Click(form, "Button6");
  EXPECT_EQ(StatusText, "Compilation Ok");
  const std::vector<std::string> lines = Lines("MOTOR.Mf");
  // Six lines stand before the body, as there is a uses line, and the body has three. Stopping
  // here on a shorter file also protects the indexes below.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[2], "Uses Sysplc;");
  EXPECT_EQ(lines[3], MotorHeader);
  EXPECT_EQ(lines[5], MotorHeader);
  EXPECT_EQ(lines.back(), "End;");
  const std::vector<std::string> interface = Lines("MOTOR.IMf");
  ASSERT_EQ(interface.size(), 5u);
  EXPECT_EQ(interface.back(), "Implementation");
  EXPECT_TRUE(Exists("MOTOR.KPU"));
  EXPECT_EQ(form->windowTitle(), "MOTOR");

  const QImage shot = form->grab().toImage();
  shot.save(QString(SHOTS) + "/EMF.png");
  TQlGrid* inputs = Grid("Window3");
  const QPoint cell = inputs->mapTo(form, inputs->CellRect(1, 3).center());
  EXPECT_EQ(shot.pixel(cell) & 0xFFFFFF, 0xFFFFFFu) << "an empty cell of the input grid";
}

TEST_F(ModuleEditorTest, AModuleFileIsReadBackAndRewritten) {
  Write("MIX.Mf",
        "UNIT\r\nInterface\r\nUses Sysplc,Sysplc;\r\n"
        "SObject Procedure MIX( Entry : Boolean ;a;Var q);\r\nImplementation\r\n"
        "SObject Procedure MIX( Entry : Boolean ;a;Var q);\r\nBegin\r\nend;\r\n");
  // Asked for in another letter case than the file's; the header written back still says MIX.
  Open("mix");
  EXPECT_EQ(Cell("Window3", 0, 1), "a");
  EXPECT_EQ(Cell("Window3", 1, 1), "All") << "an untyped input stays an input";
  EXPECT_EQ(Cell("Window4", 0, 1), "q");
  EXPECT_EQ(Cell("Window4", 1, 1), "All");
  EXPECT_EQ(ModuleEditorText()->Line(0).trimmed(), "Begin");
  Click(form, "Button6");
  const std::vector<std::string> lines = Lines("MIX.Mf");
  ASSERT_EQ(lines.size(), 8u) << "end; in lower case gets no second End;";
  // The file names Sysplc twice; reading keeps it once, so the rewritten line has one.
  EXPECT_EQ(lines[2], "Uses Sysplc;");
  EXPECT_EQ(lines[3], "SObject Procedure MIX( Entry : Boolean ;a;Var q);");
}

TEST_F(ModuleEditorTest, ACompileErrorOnTheFirstBodyLinePutsTheCaretOnTheEditorsFirstLine) {
  MakeMotor({"Begin Undeclared := 1;", "End;"});
  Click(form, "Button6");
  EXPECT_NE(StatusText, "Compilation Ok");
  EXPECT_FALSE(StatusText.empty());
  int line = -1, column = -1;
  ModuleEditorText()->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 0);
  EXPECT_TRUE(ModuleEditorText()->selectedText().startsWith("Undeclared")) << "from the unknown word";
  EXPECT_TRUE(Exists("MOTOR.Mf")) << "the files are written before the compilation";
  EXPECT_FALSE(Exists("MOTOR.KPU"));

  // Another module asked for while this one does not compile: this one stays.
  Open("OTHER");
  EXPECT_EQ(EditedModuleName(), "MOTOR");
  // The request is taken back in the global too, so its readers see the module that stayed.
  EXPECT_EQ(CurrentModuleName, "MOTOR");
}

TEST_F(ModuleEditorTest, ParameterNamesAreRefused) {
  Open("NAMES");
  Type("Window3", 1, "speed");
  EXPECT_EQ(Cell("Window3", 1, 1), "Integer");
  struct Case {
    const char* grid;
    const char* name;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"Window3", "level", nullptr},
      {"Window3", "2fast", "Nom de paramètre Incorrect"},
      {"Window3", "a;Var b", "Nom de paramètre Incorrect"},
      {"Window3", "entry", "Nom de paramètre existant"},
      {"Window4", "SPEED", "Nom de paramètre existant"},
      {"Window4", "begin", "Nom de paramètre Incorrect"},
  };
  // Row 1 keeps speed while each case goes into row 2. Names must be unique across both grids
  // whatever their letter case, so SPEED fails as an output, and entry fails because the header
  // always holds that pin. Accepted as typed, "a;Var b" would write two parameters from one cell.
  for (const Case& c : cases) {
    ClearPromptLog();
    Type(c.grid, 2, c.name);
    if (c.message) {
      EXPECT_EQ(Messages(QString::fromUtf8(c.message)), 1) << c.name;
      EXPECT_EQ(Cell(c.grid, 0, 2), "") << c.name;
      EXPECT_EQ(Cell(c.grid, 1, 2), "") << c.name;
    } else {
      EXPECT_EQ(Cell(c.grid, 1, 2), "Integer") << c.name;
    }
  }
  ASSERT_EQ(EditedModule().inputs.size(), 1u) << "row 2 emptied by the last refusal";
  EXPECT_EQ(EditedModule().inputs[0].name, "speed");
  EXPECT_TRUE(EditedModule().outputs.empty());
}

TEST_F(ModuleEditorTest, NewModuleBox) {
  Open("FIRST");
  Write("TAKEN.Mf", "UNIT\r\n");
  // An empty answer changes nothing and brings no message. The refused ones are no identifiers, a
  // name already taken by TAKEN.Mf in another letter case, and a keyword.
  struct Case {
    int button;
    const char* answer;
    bool refused;
  } cases[] = {
      {AnswerOk, "", false},    {AnswerOk, "two words", true}, {AnswerOk, "../up", true},
      {AnswerOk, "taken", true}, {AnswerOk, "end", true},
  };
  for (const Case& c : cases) {
    ClearPromptLog();
    QueuePromptAnswer({c.button, c.answer, 0});
    Click(form, "Button3");
    EXPECT_EQ(EditedModuleName(), "FIRST") << c.answer;
    EXPECT_EQ(Messages(QString::fromUtf8("Nom de module Invalide ou existant")), c.refused ? 1 : 0) << c.answer;
  }
  // Neither opening FIRST nor the refused names may leave a file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ModulesFolder), {}), 2) << "SysPLC.KPU and TAKEN.Mf";

  // Cancelling the box answers its default name: a new module "Noname".
  ClearPromptLog();
  // The text Pump is queued to show that a cancelled box ignores what was typed.
  QueuePromptAnswer({AnswerCancel, "Pump", 0});
  Click(form, "Button3");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Nouveau Module");
  EXPECT_EQ(PromptLog()[0].value, "Noname");
  EXPECT_EQ(EditedModuleName(), "Noname");

  QueuePromptAnswer({AnswerOk, "Pump", 0});
  Click(form, "Button3");
  Steps(1);
  EXPECT_EQ(EditedModuleName(), "Pump");
  EXPECT_EQ(form->windowTitle(), "Pump");
  EXPECT_EQ(ModuleEditorText()->Line(0).trimmed(), "Begin");
  EXPECT_EQ(ModuleEditorText()->Line(1).trimmed(), "End;");
  Click(form, "Button6");
  EXPECT_EQ(StatusText, "Compilation Ok");
  // Without parameters the list is Entry alone; the space before ")" is the one ModuleHeaderLine
  // writes after Boolean.
  EXPECT_EQ(Lines("Pump.Mf")[3], "SObject Procedure Pump( Entry : Boolean );");
}

TEST_F(ModuleEditorTest, SavedUnderANameFromTheDialog) {
  MakeMotor({"Begin", "End;"});
  // The module's name is the file part of the path without its extension: "x y" and "1st" are no
  // identifiers, so the module keeps its name.
  for (const char* refused : {"/tmp/x y.Mf", "/tmp/1st.Mf"}) {
    QueuePromptAnswer({AnswerOk, refused, 0});
    Click(form, "Button4");
    EXPECT_EQ(EditedModuleName(), "MOTOR") << refused;
  }
  QueuePromptAnswer({AnswerOk, QString::fromStdString(Module("Drive.Mf")), 0});
  Click(form, "Button4");
  EXPECT_EQ(EditedModuleName(), "Drive");
  EXPECT_EQ(StatusText, "Compilation Ok");
  EXPECT_TRUE(Exists("Drive.Mf"));
  EXPECT_TRUE(Exists("Drive.IMf"));
}

TEST_F(ModuleEditorTest, HelpTextEditorGetsTheFileAsOneArgument) {
  const std::string script = ProjectFolder + "/editor.sh";
  const std::string out = ProjectFolder + "/args";
  // The shell's printf repeats its format for each argument, so the file gets the argument count
  // and then the arguments, each ended by a bar. A path split in two would make the line begin
  // with 2.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ASSERT_TRUE(platform::regWriteString(HelpEditorKey, HelpEditorValue, script));
  EXPECT_EQ(HelpTextEditorPath(), script);
  Open("MOTOR");
  Click(form, "Button7");
  std::ifstream in(out);
  std::string args;
  std::getline(in, args);
  EXPECT_EQ(args, "1|" + Module("MOTOR.txt") + "|");
  // Removed so that later tests do not find this script set as the help editor.
  platform::regDeleteValue(HelpEditorKey, HelpEditorValue);
}

TEST_F(ModuleEditorTest, AspectModuleShowsTheBlock) {
  MakeMotor({"Begin", "End;"});
  Click(form, "Button1");
  HmiForm* preview = ModulePreviewForm();
  ASSERT_TRUE(preview->isVisible());
  // One input and one output make max(2, 1) = 2 rows, so the frame takes 82 pixels and the form is
  // 36 higher, 118 in all.
  EXPECT_EQ(preview->height(), 26 * 2 + 30 + 36);
  const QImage shot = preview->grab().toImage();
  shot.save(QString(SHOTS) + "/VMODULE.png");
  // The Entry pin: a black line left of the frame, from x 1 to 14 at the height of the name.
  for (int x : {2, 7, 12}) EXPECT_EQ(shot.pixel(x, 19) & 0xFFFFFF, 0u) << x;
  // The same button works as a toggle, so a second click has to undo the first.
  Click(form, "Button1");
  EXPECT_FALSE(preview->isVisible()) << "the panel back, the preview closed";
}

}  // namespace

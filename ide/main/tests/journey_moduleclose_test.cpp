// A function module changed in its editor, a parameter's type by a double click or its body by typing,
// then the editor closed by its close box or Kalbench quit with Alt+Q: the editor asks whether to save,
// Yes writes and compiles the module, No leaves its files as they were. A module that does not compile
// keeps its window and the program open.
#include "editors/source/colmemo.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "ide/modules/moduleeditor.h"
#include "unit32/engine/programglobals.h"

namespace {

const std::string MotorHeader = "SObject Procedure MOTOR( Entry : Boolean ;speed:Integer;Var run:IntBool);";
const std::string MotorInterface = "UNIT\r\nInterface\r\nUses Sysplc;\r\n" + MotorHeader + "\r\nImplementation\r\n";
const std::string MotorFile = MotorInterface + MotorHeader + "\r\nBegin\r\nEnd;\r\n";

enum class ModuleEdit { Type, Body };
enum class Closing { CloseBox, AltQ };

struct ModuleCloseCase {
  ModuleEdit change;
  Closing close;
  int answer;
};
std::string CaseName(const ModuleCloseCase& c) {
  return std::string(c.change == ModuleEdit::Type ? "Type" : "Body") +
         (c.close == Closing::CloseBox ? "CloseBox" : "AltQ") + (c.answer == AnswerYes ? "Yes" : "No");
}
void PrintTo(const ModuleCloseCase& c, std::ostream* out) { *out << CaseName(c); }

class ModuleCloseJourney : public KalbenchDriver {
 protected:
  void SetUp() override {
    KalbenchDriver::SetUp();
    // The project's own Modules folder; the module is not compiled yet, so a compiled unit tells a compile.
    ModulesFolder = project;
    std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", project + "/SysPLC.KPU");
    Write("MOTOR.Mf", MotorFile);
    Write("MOTOR.IMf", MotorInterface);
  }
  static std::string Tr(const char* french) { return TranslateUtf8(french); }

  HmiForm* OpenMotor() {
    EXPECT_TRUE(OpenFromTree("MOTOR"));
    HmiForm* form = ModuleEditorForm();
    EXPECT_TRUE(StepUntil([form] { return Opened(form) && EditedModuleName() == "MOTOR"; })) << "the editor opens";
    return form;
  }
  TQlGrid* Inputs(HmiForm* form) { return dynamic_cast<TQlGrid*>(FindFormComponent(form, "Window3")); }
  // speed's type cell double-clicked (Integer to Boolean), or a line typed after "Begin".
  void Make(ModuleEdit change, HmiForm* form) {
    if (change == ModuleEdit::Type) {
      TQlGrid* inputs = Inputs(form);
      ASSERT_TRUE(inputs);
      DoubleClick(inputs->viewport(), inputs->CellRect(1, 1).center());
      ASSERT_EQ(inputs->CellText(1, 1), u"Boolean");
      return;
    }
    TColMemo* editor = ModuleEditorText();
    Click(editor->viewport(), QPoint(editor->viewport()->width() - 10, 5));  // the end of "Begin"
    Key(Qt::Key_Return);
    Type("run := Entry;");
  }
  void CloseEditor(Closing close, HmiForm* form) {
    if (close == Closing::CloseBox) {
      CloseBox(form);
      Steps(2);
    } else {
      Key(Qt::Key_Q, Qt::AltModifier);  // typed in the module editor, which has the keys
      // The quit comes two passes after its question, or not at all.
      StepUntil([] { return ApplicationTerminated || !SaveQuestions().empty(); });
      Steps(4);
    }
  }
  // The save questions asked, as "caption|text".
  static std::vector<std::string> SaveQuestions() {
    std::vector<std::string> asked;
    for (const PromptRequest& r : PromptLog())
      if (r.caption != "Stop CYCLOR") asked.push_back(r.caption.toStdString() + "|" + r.text.toStdString());
    return asked;
  }
  std::string Question() const {
    return Tr("Module") + " MOTOR " + Tr("Modifié") + "|" + Tr("Voulez vous sauvegarder ?");
  }
};

class EachWayToClose : public ModuleCloseJourney, public testing::WithParamInterface<ModuleCloseCase> {};

TEST_P(EachWayToClose, AsksAndYesSavesAndCompilesNoKeepsTheFile) {
  const ModuleCloseCase c = GetParam();
  StartKalbench();
  HmiForm* form = OpenMotor();
  ASSERT_NO_FATAL_FAILURE(Make(c.change, form));
  Answer(QString::fromStdString(Tr("Module")), c.answer);
  ClearPromptLog();
  CloseEditor(c.close, form);
  if (c.close == Closing::CloseBox) EXPECT_FALSE(form->isVisible()) << "the editor closes";
  else EXPECT_TRUE(ApplicationTerminated) << "Kalbench quits";
  EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Question()}) << "asked once";

  if (c.answer == AnswerNo) {
    EXPECT_EQ(Read("MOTOR.Mf"), MotorFile);
    EXPECT_FALSE(Exists("MOTOR.KPU"));
  } else {
    const std::string mf = Read("MOTOR.Mf");
    if (c.change == ModuleEdit::Type)
      EXPECT_NE(mf.find("MOTOR( Entry : Boolean ;speed:Boolean;Var run:IntBool);"), std::string::npos) << mf;
    else
      EXPECT_NE(mf.find("Begin\r\nrun := Entry;\r\nEnd;"), std::string::npos) << mf;
    EXPECT_TRUE(Exists("MOTOR.KPU")) << "compiled";
  }
  if (c.close == Closing::AltQ) return;

  // Opened again: the editor shows the module's file, and closing it unchanged asks nothing.
  ClearPromptLog();
  form = OpenMotor();
  const bool saved = c.answer == AnswerYes;
  EXPECT_EQ(Inputs(form)->CellText(1, 1), saved && c.change == ModuleEdit::Type ? u"Boolean" : u"Integer");
  EXPECT_EQ(ModuleEditorText()->Line(1).trimmed().toStdString(),
            saved && c.change == ModuleEdit::Body ? "run := Entry;" : "End;");
  CloseEditor(Closing::CloseBox, form);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(SaveQuestions().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EachWayToClose,
                         testing::Values(ModuleCloseCase{ModuleEdit::Type, Closing::CloseBox, AnswerYes},
                                         ModuleCloseCase{ModuleEdit::Body, Closing::CloseBox, AnswerNo},
                                         ModuleCloseCase{ModuleEdit::Body, Closing::AltQ, AnswerYes},
                                         ModuleCloseCase{ModuleEdit::Type, Closing::AltQ, AnswerNo}),
                         [](const testing::TestParamInfo<ModuleCloseCase>& info) { return CaseName(info.param); });

// Yes on a body that does not compile: its text is written, the window stays with the caret on the
// error and the quit is abandoned; No then lets both go.
TEST_F(ModuleCloseJourney, AModuleThatDoesNotCompileKeepsItsWindowAndTheProgram) {
  StartKalbench();
  HmiForm* form = OpenMotor();
  TColMemo* editor = ModuleEditorText();
  Click(editor->viewport(), QPoint(editor->viewport()->width() - 10, 5));
  Key(Qt::Key_Return);
  Type("Oops;");
  Answer(QString::fromStdString(Tr("Module")), AnswerYes);
  for (Closing close : {Closing::CloseBox, Closing::AltQ}) {
    SCOPED_TRACE(close == Closing::CloseBox ? "close box" : "Alt+Q");
    ClearPromptLog();
    CloseEditor(close, form);
    EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Question()});
    EXPECT_TRUE(form->isVisible()) << "the window stays";
    EXPECT_FALSE(ApplicationTerminated) << "the program stays";
    EXPECT_NE(StatusText, "Compilation Ok");
    EXPECT_FALSE(StatusText.empty());
    EXPECT_EQ(editor->selectedText().toStdString().substr(0, 4), "Oops") << "the caret on the error";
    EXPECT_NE(Read("MOTOR.Mf").find("Begin\r\nOops;\r\nEnd;"), std::string::npos) << "the work is written";
    EXPECT_FALSE(Exists("MOTOR.KPU"));
  }
  Answer(QString::fromStdString(Tr("Module")), AnswerNo);
  ClearPromptLog();
  CloseEditor(Closing::AltQ, form);
  EXPECT_EQ(SaveQuestions(), std::vector<std::string>{Question()});
  EXPECT_TRUE(ApplicationTerminated);
}

}  // namespace

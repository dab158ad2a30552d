// A global renamed in the globals editor while a program that uses it runs: the next compile-and-load
// of an unchanged ladder reloads every unit, the program does not come back, and the status line names
// it with its error instead of saying the compile went well.
#include "ide/main/tests/kalbenchdriver.h"

namespace {

class ReloadLossJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " BLINKS : Integer;\r\n FILLING : Boolean;\r\n"; }
  static TColMemo* GlobalsEditor() {
    HmiObject* object = FindFormComponent(FindFormByName("EDITVARS"), "Window3");
    return object ? dynamic_cast<TColMemo*>(object) : nullptr;
  }
  // The editor opened from the project tree, BLINKS renamed NBLINKS with the keys, then compiled from
  // the tool bar.
  void RenameBlinks() {
    ASSERT_TRUE(OpenFromTree("Variables"));
    ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive && GlobalsEditor(); }));
    TColMemo* editor = GlobalsEditor();
    int line = 0;
    while (line < editor->lines() && !editor->text(line).startsWith(" BLINKS")) ++line;
    ASSERT_LT(line, editor->lines()) << editor->text().toStdString();
    Click(editor->viewport(), {5, 5});
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i) Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Type("N");
    Click(MainObject("Button5"));  // "Compiler"
    ASSERT_TRUE(StepUntil([this] { return Read("MVarglob.KPU").find("NBLINKS") != std::string::npos; }));
  }
};

TEST_F(ReloadLossJourney, AProgramThatACompileDropsIsNamedInTheStatusLine) {
  Write("Mixer.pas", "PROGRAM Mixer;\r\nUSES MVarglob;\r\nBEGIN\r\n  BLINKS := BLINKS + 2;\r\nEND.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Mixer.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  ASSERT_NO_FATAL_FAILURE(WriteRung("Pump.Lad", "FILLING"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ReloadAfterCompile("Mixer");
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("MIXER") && LoadedInteger("BLINKS") > 4; })) << "MIXER runs";

  ASSERT_TRUE(OpenFromTree("PUMP"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  Click(MainObject("Button38"));
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("PUMP"); }));  // "Compiler et Charger dans Moteur Temps Réel"
  ASSERT_TRUE(StepUntil([] { return StatusLine() == TranslateUtf8("Compilation OK"); })) << StatusLine();

  ASSERT_NO_FATAL_FAILURE(RenameBlinks());
  ASSERT_TRUE(OpenFromTree("PUMP"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  Click(MainObject("Button38"));
  EXPECT_TRUE(StepUntil([] { return StatusLine() == "MIXER: Variable Not Found BLINKS"; }))
      << "the status line reads \"" << StatusLine() << "\"";
  EXPECT_EQ(GetLoadError(), "MIXER: Variable Not Found BLINKS") << "the run-time's error text, shown in its window";
  EXPECT_TRUE(IsProgramLoaded("PUMP"));
  EXPECT_FALSE(IsProgramLoaded("MIXER")) << "the run-time runs the ladder without MIXER";
  Picture(MainForm(), "journey_reload_loss.png");
}

}  // namespace

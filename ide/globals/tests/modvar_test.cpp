// The variable models MODVAR: a model's source and unit copied into the project byte for byte, a
// missing model file skipped without a word, and a ladder on a model's variables compiled and run by
// the run-time.
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "ide/globals/tests/globalskit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"

namespace {

// The ladder's questions are not answered; its messages are kept.
struct RecordingHost : LadderHost {
  std::string messages;
  void ShowInformation(const std::string& caption, const std::string& text) override {
    messages += caption + ": " + text + "\n";
  }
};

// Based on the running-project fixture for the sake of the ladder test; the tests that do not call
// Run leave runtime at 0, and TearDown then stops no process.
class ModVarDialog : public RunningProjectTest {
protected:
  void SetUp() override {
    RunningProjectTest::SetUp();
    // The base fixtures do not reset this flag, so a value left by an earlier test would make the
    // check on it meaningless.
    ProjectTreeChanged = false;
    ASSERT_TRUE(InitModVarForm());
  }
  void TearDown() override {
    // The reporter refers to a vector local to its test, so it must not outlive the test body.
    SetFileErrorReporter(nullptr);
    FreeModVarForm();
    RunningProjectTest::TearDown();
  }
  // Button1 accepts in this dialog, whereas in the creation dialogs it cancels. A null radio keeps
  // the present choice.
  void Choose(const char* radio) {
    Open(ModVarForm(), "MODVAR");
    if (radio) Click(radio);
    Click("Button1");
    EXPECT_FALSE(form->isVisible());
  }
};

TEST_F(ModVarDialog, FreeLeavesTheProjectWithoutGlobalsAndCancelCopiesNothing) {
  Open(ModVarForm(), "MODVAR");
  EXPECT_TRUE(qobject_cast<QRadioButton*>(Widget("Switch5"))->isChecked()) << "Libres when built";
  Picture("MODVAR.png");
  Click("Button1");
  EXPECT_FALSE(fs::exists(Source()));
  EXPECT_TRUE(ProjectTreeChanged);

  Open(ModVarForm(), "MODVAR");
  Click("Switch3");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(fs::exists(Source()));
}

TEST_F(ModVarDialog, AModelsFilesAreCopiedByteForByte) {
  // Each model overwrites the files of the one before. Siemens comes last because the checks after
  // the loop rely on it: the name MW and the radio Switch3.
  for (auto [radio, model] : {std::pair{"Switch1", "AB"}, {"Switch2", "Tele"}, {"Switch4", "Custom"}, {"Switch3", "Siemens"}}) {
    Choose(radio);
    EXPECT_EQ(Read(Source()), Read(fs::path(ModulesFolder) / (std::string(model) + ".TXT"))) << model;
    EXPECT_EQ(Read(project / "MVarglob.KPU"), Read(fs::path(ModulesFolder) / (std::string(model) + ".KPU"))) << model;
  }
  EXPECT_TRUE(IsGlobalVarName("MW"));
  EXPECT_TRUE(GlobalsRewritten);
  Open(ModVarForm(), "MODVAR");
  EXPECT_TRUE(qobject_cast<QRadioButton*>(Widget("Switch3"))->isChecked()) << "the choice stays";
  Click("Button2");
}

TEST_F(ModVarDialog, AMissingModelFileIsSkippedSilently) {
  fs::path modules = root / "Modules";
  fs::create_directories(modules);
  // Just the source is supplied, without Custom.KPU. The copy has to precede the next line, which
  // points ModulesFolder to this reduced folder.
  fs::copy_file(fs::path(ModulesFolder) / "Custom.TXT", modules / "Custom.TXT");
  ModulesFolder = modules.string();
  std::vector<std::string> reported;
  SetFileErrorReporter([&](const std::string& prefix, const std::string& file) { reported.push_back(prefix + file); });
  Choose("Switch4");
  EXPECT_EQ(reported, std::vector<std::string>{});
  EXPECT_TRUE(PromptLog().empty());
  EXPECT_EQ(Read(Source()), Read(modules / "Custom.TXT"));
  EXPECT_FALSE(fs::exists(project / "MVarglob.KPU"));
}

TEST_F(ModVarDialog, ALadderOnAModelsVariablesRuns) {
  Choose("Switch3");
  // The library unit the generated ladder uses, where the compiler looks first.
  fs::copy_file(fs::path(ModulesFolder) / "SysPLC.KPU", project / "SysPLC.KPU");
  RecordingHost host;
  TCadreLad g(&host);
  g.NewLadder();
  int row = g.RowOf(g.Current);
  // Contact and coil stand side by side in one row, so the program amounts to A[1] := E[0].
  Cellule* contact = g.CellAt(row, 0);
  ASSERT_TRUE(g.PlaceElement(lk::OpenContact, contact, true));
  contact->Operand = "E[0]";
  Cellule* coil = g.CellAt(row, 1);
  ASSERT_TRUE(g.PlaceElement(lk::Coil, coil, true));
  coil->Operand = "A[1]";
  g.FileName = (project / "Model.Lad").string();
  ASSERT_TRUE(g.CompileLadder(false)) << host.messages;
  ASSERT_NO_FATAL_FAILURE(Run("Model"));
  // True, False, True makes the coil switch both ways, so an output stuck at one value fails. The
  // run-time is a separate process, so each change is awaited.
  for (const char* in : {"True", "False", "True"}) {
    SetVarText("E[0]", in);
    EXPECT_TRUE(WaitFor([&] { return Value("A[1]") == in; })) << in;
  }
}

}  // namespace

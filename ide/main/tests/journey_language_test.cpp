// Another language chosen while ladders are open: the environment ends to start again in that language,
// and only a diagram changed since its save asks to be saved.
#include <unistd.h>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/dictionary/dictionaryforms.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/engine/engine.h"

namespace {

class LanguageJourney : public KalbenchDriver {
 protected:
  void SetUp() override {
    KalbenchDriver::SetUp();
    // The choice is written where the program starts again, and the restart runs nothing.
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(project.c_str()), 0);
    RestartProgram = "/bin/true";
  }
  void TearDown() override {
    KalbenchDriver::TearDown();
    RestartProgram.clear();
    EXPECT_EQ(chdir(cwd_), 0);
  }
  void SaveLadder(const std::string& file) {
    TCadreLad saved;
    saved.NewLadder();
    ASSERT_TRUE(saved.PlaceElement(lk::OpenContact, saved.Current, false));
    saved.FileName = project + "/" + file;
    ASSERT_TRUE(saved.SaveLadder(saved.FileName));
  }
  void OpenLadder(const QString& name, const std::string& form) {
    ASSERT_TRUE(OpenFromTree(name));
    HmiForm* ladder = Form(form);
    ASSERT_TRUE(StepUntil([ladder] { return ladder->isVisible(); }, 5000)) << "the ladder opens";
  }
  // "Langue" from the menu, another language than the current one checked, OK.
  void ChooseAnotherLanguage() {
    Choose(43);
    HmiForm* choice = Form("CHANGELANG");
    ASSERT_TRUE(StepUntil([choice] { return Opened(choice); }, 3000)) << "the language choice opens";
    Click(Widget(choice, "Switch" + std::to_string(Other())));
    Click(Widget(choice, "Button1"));
  }

  static int Other() { return LanguageColumn == 1 ? 2 : 1; }

 private:
  char cwd_[4096] = {};
};

TEST_F(LanguageJourney, OnlyAChangedDiagramAsksToBeSavedBeforeTheRestart) {
  SaveLadder("Motor.Lad");
  SaveLadder("Pump.Lad");
  StartKalbench();
  OpenLadder("MOTOR", "LAD1");
  OpenLadder("PUMP", "LAD2");
  Click(LadderGrids[1]);
  Key(Qt::Key_Insert);  // a new row: this diagram is changed
  ASSERT_TRUE(LadderGrids[1]->Grid().Modified);
  ASSERT_FALSE(LadderGrids[0]->Grid().Modified);
  Answer("", AnswerNo);

  ChooseAnotherLanguage();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }, 5000)) << "the environment ends to start again";
  EXPECT_EQ(Read("ForceLang.txt"), std::to_string(Other()) + "\r\n");
  // The questions name the diagram as the tree shows it, in capitals.
  std::string asked;
  for (const PromptRequest& r : PromptLog()) asked += r.caption.toStdString() + ": " + r.text.toStdString() + "; ";
  EXPECT_EQ(Asked("PUMP"), 1) << "the changed diagram asks: " << asked;
  EXPECT_EQ(Asked("MOTOR"), 0) << "the diagram unchanged since its save does not: " << asked;
}

}  // namespace

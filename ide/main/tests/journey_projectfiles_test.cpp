// What a session leaves in the project folder: one that declares a global variable and quits, without
// ever opening the executable builder, leaves neither the builder's list of further units nor the lock
// the globals' writers take turns by.
#include "ide/main/tests/kalbenchdriver.h"

namespace {

class ProjectFilesJourney : public KalbenchDriver {};

TEST_F(ProjectFilesJourney, AQuitLeavesNeitherTheBuildersListNorTheGlobalsLock) {
  StartKalbench();
  HmiForm* dialog = Form("PossibleVar");
  Run(Script().Until([dialog] { return Opened(dialog); }).Type("LAMP").Click(Widget(dialog, "Button2")),
      [this] { Click(MainObject("Button41")); });  // "Nouvelle Variable"
  ASSERT_NE(Read("MVarglob.pas").find("LAMP"), std::string::npos) << "the variable is declared";

  Answer("Stop CYCLOR", AnswerYes);
  Choose(15);  // "Quitter"
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends";
  EXPECT_FALSE(Exists("__SupKPU")) << "the builder's list";
  EXPECT_FALSE(Exists(".MVarglob.lock")) << "the globals' lock";
}

}  // namespace

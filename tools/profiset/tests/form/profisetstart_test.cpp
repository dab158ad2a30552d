// Profiset as the program starts, on the current project of the project list: its projects window
// knows the program's folder as Kalbench's does.
#include "ide/projects/projectforms.h"
#include "ide/projects/projectlist.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "tools/profiset/profisetstart.h"
#include "tools/profiset/tests/form/profisetwindow.h"
#include "unit32/project/projectfolder.h"

namespace {

using profiset_test::ProfisetWindow;

class ProfisetStarted : public ProfisetWindow {
 protected:
  void SetUp() override {
    ProfisetWindow::SetUp();
    ProgramFolder.clear();  // the program's start finds its own
    ModulesFolder.clear();
    ASSERT_TRUE(WriteProjectEntry("Essai", ProjectFolder));
    ASSERT_TRUE(SetCurrentProject("Essai"));
  }
  void TearDown() override {
    EndProfiset();
    ProfisetWindow::TearDown();
  }
  void Start() {
    ApplicationRunning = false;
    ASSERT_TRUE(StartProfiset());
    ApplicationRunning = true;
    form = ProfisetForm();
    ShowFormByName("PROFISET");
    Activate(form);
    Steps(3);
  }
};

// "Changement de Projet": a new project asked in the program's own folder is refused, and the project
// stays the one it was.
TEST_F(ProfisetStarted, TheProjectsWindowRefusesANewProjectInTheProgramFolder) {
  Start();
  const std::string project = ProjectFolder, program = platform::programFolder();
  QueuePromptAnswer({AnswerOk, QString::fromStdString(program), 0});
  auto click = [](Script& script, const char* name) {
    script.Then([name] { PressStep(Widget(ProjectsForm(), name), {4, 4})(); });
    script.Then([name] { ReleaseStep(Widget(ProjectsForm(), name), {4, 4})(); });
  };
  Script script;
  script.Until([] { return Opened(ProjectsForm()); });
  click(script, "Button1");  // the folder chooser
  click(script, "Button3");  // Créer
  script.Key(Qt::Key_Escape);
  ASSERT_TRUE(Run(script, [this] { Click("Button2"); }));
  EXPECT_EQ(Asked("Directorie déjà assignée à un Projet"), 1);
  for (const auto& [name, folder] : platform::regEnumValues(ProjectListKey))
    EXPECT_FALSE(platform::sameFile(folder, program)) << name;
  EXPECT_EQ(ProjectFolder, project);
  EXPECT_FALSE(ProjectsForm()->isVisible());
}

}  // namespace

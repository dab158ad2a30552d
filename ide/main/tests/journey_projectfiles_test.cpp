// What a session leaves in the project folder: one that declares a global variable and quits, without
// ever opening the executable builder, leaves neither the builder's list of further units nor the lock
// the globals' writers take turns by; a change of project leaves no dictionary in a project that had none.
#include <QListWidget>

#include "ide/main/tests/kalbenchdriver.h"

namespace {

class ProjectFilesJourney : public KalbenchDriver {
 protected:
  // "Changer de Projet" confirmed, the project double-clicked in the projects window, and its button.
  void ChangeTo(const QString& name) {
    HmiForm* projects = Form("EProjet");
    auto* list = qobject_cast<QListWidget*>(Widget(projects, "ListBox1"));
    ASSERT_TRUE(list);
    Answer(QString::fromStdU16String(TranslateAlways(u"Demande de Changement de Projet")), AnswerYes);
    const bool done = Run(Script()
                              .Until([projects] { return Opened(projects); })
                              .Then([list, name] {
                                const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchContains);
                                ASSERT_EQ(found.size(), 1) << name.toStdString();
                                const QPoint at = list->visualItemRect(found[0]).center();
                                WindowPressStep(list->viewport(), at, true)();
                                WindowReleaseStep(list->viewport(), at)();
                              })
                              .Wait(3)
                              .Click(Widget(projects, "Button2")),
                          [this] { Choose(14); });
    SetPromptResponder(nullptr);
    ASSERT_TRUE(done) << "the projects window was used";
  }
};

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

// A project without a dictionary gets none from a change of project, neither the one left nor the one
// gone to and left again.
TEST_F(ProjectFilesJourney, AChangeOfProjectWritesNoDictionaryWhereThereWasNone) {
  QTemporaryDir second;
  const std::string other = second.path().toStdString();
  std::filesystem::copy_file(project + "/MVarglob.KPU", other + "/MVarglob.KPU");
  ASSERT_TRUE(WriteProjectEntry("Second", other));
  StartKalbench();

  ASSERT_NO_FATAL_FAILURE(ChangeTo("Second"));
  ASSERT_TRUE(StepUntil([&] { return ProjectFolder == other; })) << "the project changes";
  EXPECT_FALSE(Exists("Dico.lng")) << "the project left";
  ASSERT_NO_FATAL_FAILURE(ChangeTo("Journey"));
  ASSERT_TRUE(StepUntil([&] { return ProjectFolder == project; })) << "and back";
  EXPECT_FALSE(std::filesystem::exists(other + "/Dico.lng")) << "the project gone to and left";
}

}  // namespace

// Change of project (menu command 14) with the real run-time: the projects window picks the project and
// the run-time moves to its folder.
#include <filesystem>
#include <fstream>

#include "ide/main/tests/editorwindows.h"
#include "ide/projects/projectlist.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"

namespace {

// ChangeTo drives one whole change: it selects a project by name, issues the menu command, answers
// the confirmation and clicks in the projects window from the clock's wait callback while the
// command is still running. The tests then look at what followed the change: project folder,
// dictionary, window title, title block, and the working folders of the run-time and of this
// process, which plays the environment itself. The forms must have been started before ChangeTo is
// called.
class ProjectChange : public EditorWindowsTest {
 protected:
  // Answers the confirmation with answer and validates the projects window while it shows.
  void ChangeTo(const std::string& name, int answer = AnswerYes) {
    ASSERT_TRUE(SetCurrentProject(name));
    SetPromptResponder([answer](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.caption == "Demande de Changement de Projet") return PromptAnswer{answer};
      return std::nullopt;
    });
    bool clicked = false;
    clock.onWait = [&clicked](int turn) {
      // Clicks on turns 0, 5, 10 and so on while the window stays visible, so one click without
      // effect does not block the test.
      if (!ProjectsForm()->isVisible() || turn % 5) return;
      clicked = true;
      QApplication::setActiveWindow(ProjectsForm());  // a dialog's handlers run while it is in front
      QTest::mouseClick(FindFormComponent(ProjectsForm(), "Button2")->Widget(), Qt::LeftButton);
    };
    Choose(14);
    // The callback holds a reference to the local clicked and must be gone before this method
    // returns.
    clock.onWait = nullptr;
    SetPromptResponder(nullptr);
    // Also proves the negative: after any answer but Yes the projects window must not have
    // appeared.
    EXPECT_EQ(clicked, answer == AnswerYes);
  }

  static std::string Cwd(pid_t pid) {
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd").string();
  }
};

TEST_F(ProjectChange, TheRuntimeMovesToTheChosenProject) {
  QTemporaryDir second;
  const std::string other = second.path().toStdString();
  // The second project needs the compiled unit too; the extension is compared without regard to
  // case.
  for (const auto& entry : std::filesystem::directory_iterator(project))  // the compiled globals
    if (QString::fromStdString(entry.path().extension().string()).compare(".kpu", Qt::CaseInsensitive) == 0)
      std::filesystem::copy_file(entry.path(), other + "/" + entry.path().filename().string());
  std::filesystem::create_directory(other + "/Prints");
  std::ofstream(other + "/Prints/Cartouche.Cfg") << "12\r\n14\r\n33\r\nTop\r\n";  // its own title block
  Start();
  // Kept from before the change, so the later checks show that this same process moved rather than
  // a new one being started.
  const pid_t own = StartedRuntimePid();
  ASSERT_GT(own, 0);
  ASSERT_TRUE(WriteProjectEntry("First", project));
  ASSERT_TRUE(WriteProjectEntry("Second", other));

  ChangeTo("Second", AnswerNo);
  EXPECT_EQ(ProjectFolder, project) << "anything but Yes keeps the project";

  TMotsDico collected;  // a text the project's screens gathered
  // One entry gives the change something to save in the old folder.
  collected.Columns[1] = u"Pump";
  ProjectDictionary.push_back(collected);
  ChangeTo("Second");
  EXPECT_EQ(ProjectFolder, other);
  EXPECT_TRUE(std::filesystem::exists(project + "/Dico.lng")) << "the old project's dictionary was saved";
  EXPECT_TRUE(ProjectDictionary.empty()) << "the new project has none";
  EXPECT_TRUE(WaitFor([&] { return MainForm()->windowTitle().contains(QString::fromStdString("(" + other + ")")); }))
      << "the tree is rebuilt for the new project: " << MainForm()->windowTitle().toStdString();
  // The run-time changes folder in its own process and time, hence the wait.
  EXPECT_TRUE(WaitFor([&] { return Cwd(own) == other; })) << Cwd(own);
  EXPECT_EQ(std::filesystem::current_path(), other);
  EXPECT_TRUE(CartoucheAtTop && CartoucheHeight == 33) << "the prints take the new project's title block";

  // Cleared first, so that only the repeated choice could set it again.
  ProjectTreeChanged = false;
  ChangeTo("Second");  // the project already current: nothing after the dictionary
  EXPECT_FALSE(std::filesystem::exists(other + "/Dico.lng")) << "an empty dictionary loaded from no file";
  EXPECT_FALSE(ProjectTreeChanged);
  EXPECT_EQ(Cwd(own), other);
}

TEST_F(ProjectChange, ARemoteRuntimeKeepsItsProject) {
  StartWithoutRuntime();
  SetLinkText(LCYCLOR, RemoteRuntimeStatus);
  Choose(14);
  // Reset before the assertions, since a failing ASSERT leaves the test at once and would keep the
  // remote status in the link.
  SetLinkText(LCYCLOR, "");
  // The single box shows that the command stopped there, without asking for the confirmation.
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "PLC Remote Control Connexion");
  EXPECT_EQ(ProjectFolder, project);
}

}  // namespace

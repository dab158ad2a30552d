// The language choice end to end with the real program, offscreen, in a project of the test's own:
// started in French it shows its menu in French; "Anglais" chosen, ForceLang.txt holds 2 in the
// current folder and the program started again there shows its menu as it does when the locale is
// English. The pictures are the program's own (KPLC_GRAB).
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/dictionary/dictionaryforms.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/children.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/components/radiob.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

using namespace std::chrono_literals;

class RestartTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/kalbench").c_str(), X_OK), 0) << "not built";
    project = folder.path().toStdString();
    platform::regWriteString(ProjectListKey, "", project);
    saved = std::filesystem::current_path();
    std::filesystem::current_path(project);
    setenv("LANG", "fr_FR.UTF-8", 1);
    new HmiForm;  // the main form stands apart: the language choice closes by hiding
    ApplicationRunning = true;
    LanguageColumn = 1;
  }
  void TearDown() override {
    FreeChangeLangForm({});
    RestartProgram.clear();
    PendingQuitRequest = false;
    LanguageColumn = 1;
    unsetenv("KPLC_GRAB");
    std::filesystem::current_path(saved);
    EngineTest::TearDown();
  }
  // The picture the program saves, then the program and the run-time it started ended.
  QImage Picture(pid_t kalbench, const std::string& file) {
    const std::string path = project + "/" + file;
    const bool saved = WaitFor([&] { return access(path.c_str(), R_OK) == 0; }, 90s);
    const std::vector<pid_t> runtimes = Children(kalbench);
    kill(kalbench, SIGTERM);
    EXPECT_EQ(platform::waitProcess(kalbench), 0);
    for (pid_t runtime : runtimes) kill(runtime, SIGTERM);
    EXPECT_TRUE(saved) << "no picture from the program";
    return QImage(QString::fromStdString(path));
  }
  void ChooseEnglish() {
    ASSERT_TRUE(InitChangeLangForm());
    HmiForm* form = ChangeLangForm();
    ShowFormByName("CHANGELANG");
    QApplication::setActiveWindow(form);
    Steps(1);
    CurrentForm = form;
    for (int n = 1; n <= 6; ++n) {
      ASSERT_TRUE(SelectFormObject("Switch" + std::to_string(n)));
      dynamic_cast<RadioB*>(GetRunObject())->SetState(n == 2);
    }
    QTest::mouseClick(FindFormComponent(form, "Button1")->Widget(), Qt::LeftButton);
    Steps(1);
  }

  QTemporaryDir folder;
  std::string project;
  std::filesystem::path saved;
};

TEST_F(RestartTest, AnotherLanguageRestartsTheProgramWithTranslatedCaptions) {
  setenv("KPLC_GRAB", "french.png", 1);
  const QImage french = Picture(platform::spawnProcess({std::string(KPLC_BIN) + "/kalbench"}), "french.png");
  ASSERT_FALSE(french.isNull());

  ChooseEnglish();
  EXPECT_TRUE(PendingQuitRequest) << "the program is asked to end";
  std::ifstream forced(project + "/ForceLang.txt");
  std::string line;
  std::getline(forced, line);
  EXPECT_EQ(line, "2\r");

  setenv("KPLC_GRAB", "english.png", 1);
  RestartProgram = std::string(KPLC_BIN) + "/kalbench";
  const std::vector<pid_t> before = Children(getpid());
  FreeChangeLangForm({});  // last of the program's end: starts it again
  pid_t restarted = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (pid_t child : Children(getpid()))
      if (std::find(before.begin(), before.end(), child) == before.end()) restarted = child;
    return restarted != 0;
  }));
  const QImage english = Picture(restarted, "english.png");
  ASSERT_EQ(english.size(), french.size());

  // The menu bar as the program shows it in French, and in English when the locale asks for it.
  setenv("LANG", "en_GB.UTF-8", 1);
  std::filesystem::remove(project + "/ForceLang.txt");
  setenv("KPLC_GRAB", "reference.png", 1);
  const QImage reference = Picture(platform::spawnProcess({std::string(KPLC_BIN) + "/kalbench"}), "reference.png");
  const int bar = 20;
  auto menu = [&](const QImage& picture) { return picture.copy(0, 0, picture.width(), bar); };
  EXPECT_NE(menu(english), menu(french)) << "the menu is no longer in French";
  EXPECT_EQ(menu(english), menu(reference)) << "the menu is in English";
}

}  // namespace

// The language choice offscreen: the current language just closes; another is written to ForceLang.txt,
// the program is asked to end and, once its units are freed, the program starts again in the same folder.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ide/dictionary/dictionaryforms.h"
#include "unit32/components/radiob.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/project/editorstate.h"
#include "unit32/runvisu/runvisu.h"

namespace {

std::string ReadAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ChangeLangTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path().toStdString());
    // The program started again records its folder.
    const QString script = folder.filePath("restart.sh");
    std::ofstream(script.toStdString()) << "#!/bin/sh\npwd > " << folder.filePath("restarted").toStdString() << "\n";
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    RestartProgram = script.toStdString();
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = true;
    PendingQuitRequest = false;
    LanguageColumn = 2;
  }
  void TearDown() override {
    FreeChangeLangForm({});
    RestartProgram.clear();
    PendingQuitRequest = false;
    LanguageColumn = 1;
    std::filesystem::current_path(saved);
    EngineTest::TearDown();
  }
  void Open() {
    ASSERT_TRUE(InitChangeLangForm());
    form = ChangeLangForm();
    ShowFormByName("CHANGELANG");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  RadioB* Radio(int n) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("Switch" + std::to_string(n)));
    return dynamic_cast<RadioB*>(GetRunObject());
  }
  void Choose(int n) {
    for (int i = 1; i <= 6; ++i) Radio(i)->SetState(i == n);
  }
  void Ok() {
    QTest::mouseClick(FindFormComponent(form, "Button1")->Widget(), Qt::LeftButton);
    Steps(1);
  }
  // Frees the unit as the program's end does and waits up to the time given for the program started again.
  bool Restarted(int waitMs = 2000) {
    FreeChangeLangForm({});
    const QString marker = folder.filePath("restarted");
    for (int i = 0; i < waitMs / 10 && !QFile::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return QFile::exists(marker);
  }

  QTemporaryDir folder;
  std::filesystem::path saved;
  HmiForm* form = nullptr;
};

TEST_F(ChangeLangTest, TheCurrentLanguageIsCheckedAndChoosingItJustCloses) {
  Open();
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Radio(i)->State(), i == 2) << i;
  Ok();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(PendingQuitRequest);
  EXPECT_FALSE(QFile::exists(folder.filePath("ForceLang.txt")));
  EXPECT_FALSE(Restarted(300));
}

// Each opening has a first pass of its own: the button replaced at the first keeps its text at the next.
TEST_F(ChangeLangTest, TheOkButtonReadsOkAtEveryOpening) {
  Open();
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    auto* button = qobject_cast<QAbstractButton*>(FindFormComponent(form, "Button1")->Widget());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text().toStdString(), "OK");
    Ok();
    ASSERT_FALSE(form->isVisible());
    ShowFormByName("CHANGELANG");
    QApplication::setActiveWindow(form);
    Steps(2);
  }
}

TEST_F(ChangeLangTest, AnotherLanguageIsForcedAndTheProgramRestartsInTheSameFolder) {
  Open();
  Choose(6);
  Ok();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(PendingQuitRequest);
  EXPECT_EQ(ReadAll(folder.filePath("ForceLang.txt")), "6\r\n");
  SelectLanguage();
  EXPECT_EQ(LanguageColumn, 6) << "start-up honours every language the choice offers";
  ASSERT_TRUE(Restarted());
  EXPECT_EQ(QDir(QString::fromStdString(ReadAll(folder.filePath("restarted"))).trimmed()).canonicalPath(),
            QDir(folder.path()).canonicalPath());
}

TEST_F(ChangeLangTest, EscapeClosesWithoutAChange) {
  Open();
  Choose(4);
  QTest::keyPress(form, Qt::Key_Escape);  // down for one cycle
  Steps(1);
  QTest::keyRelease(form, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(PendingQuitRequest);
  EXPECT_FALSE(QFile::exists(folder.filePath("ForceLang.txt")));
}

}  // namespace

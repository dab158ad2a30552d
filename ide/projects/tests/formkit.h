#pragma once
// The windows' tests: the projects fixture with the form engine offscreen on a clock the test moves.
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <thread>

#include "ide/projects/tests/projectkit.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/runvisu/runvisu.h"

class FormTest : public ProjectsTest {
protected:
  void SetUp() override {
    ProjectsTest::SetUp();
    App();
    // The main form stands apart: the windows under test close by hiding.
    static HmiForm* mainForm = new HmiForm;
    MainHMIForm = mainForm;
    SetEngineClock(&clock);
    ClearPromptLog();
    ApplicationRunning = true;
  }
  void TearDown() override {
    SetPromptResponder(nullptr);
    ShutdownEngine();
    SetEngineClock(nullptr);
    ProjectsTest::TearDown();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) IdleStep();
  }
  // Shows the form (its first pass runs) and makes it the active window.
  void Open(HmiForm* shown, const char* name) {
    form = shown;
    form->OpeningFlag = true;  // each showing opens it, as a modal showing does
    ShowFormByName(name);
    form->activateWindow();
    QApplication::setActiveWindow(form);  // offscreen, a window shown again is not activated by itself
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !form->isActiveWindow() && std::chrono::steady_clock::now() < end;) {
      Steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(form->isActiveWindow());
    Steps(1);
  }
  QWidget* Widget(const char* name) {
    HmiObject* object = FindFormComponent(form, name);
    EXPECT_NE(object, nullptr) << name;
    return object ? object->Widget() : nullptr;
  }
  QLineEdit* Edit(const char* name) { return qobject_cast<QLineEdit*>(Widget(name)); }
  void Click(const char* name) {
    QTest::mouseClick(Widget(name), Qt::LeftButton);
    Steps(1);
  }
  // A key held over one cycle, then released.
  void Key(QWidget* target, Qt::Key key) {
    target->setFocus();
    QTest::keyPress(target, key);
    Steps(1);
    QTest::keyRelease(target, key);
    Steps(1);
  }
  void Type(const char* name, const QString& text) {
    QLineEdit* edit = Edit(name);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
  }
  void Picture(const char* file) { EXPECT_TRUE(form->grab().save(QStringLiteral(SCREENSHOT_DIR "/") + file)); }
  std::vector<QString> PromptCaptions() {
    std::vector<QString> captions;
    for (const PromptRequest& r : PromptLog()) captions.push_back(r.caption);
    return captions;
  }

  FakeClock clock;
  HmiForm* form = nullptr;
};

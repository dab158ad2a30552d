#pragma once
// The windows' tests: the projects fixture with the form engine offscreen on a clock the test moves,
// driven as a person would through the shared window driver.
#include <QLineEdit>

#include "ide/projects/tests/projectkit.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/runvisu/runvisu.h"

class FormTest : public ProjectsTestOf<DriverTest> {
protected:
  using DriverTest::Click;
  using DriverTest::Type;
  using DriverTest::Widget;

  void SetUp() override {
    ProjectsTestOf<DriverTest>::SetUp();
    MainHMIForm = new HmiForm;  // the windows under test stand apart from it and close by hiding
    ApplicationRunning = true;
  }
  // Shows the form (its first pass runs) and makes it the active window.
  void Open(HmiForm* shown, const char* name) {
    form = shown;
    form->OpeningFlag = true;  // each showing opens it, as a modal showing does
    ShowFormByName(name);
    Activate(form);
    ASSERT_TRUE(StepUntil([this] { return form->isActiveWindow(); }));
  }
  QWidget* Widget(const char* name) { return Widget(form, name); }
  QLineEdit* Edit(const char* name) { return qobject_cast<QLineEdit*>(Widget(name)); }
  void Click(const char* name) { Click(form, name); }
  void Type(const char* name, const QString& text) { TypeOver(Widget(name), text); }
  void Picture(const char* file) { DriverTest::Picture(form, file); }
  std::vector<QString> PromptCaptions() {
    std::vector<QString> captions;
    for (const PromptRequest& r : PromptLog()) captions.push_back(r.caption);
    return captions;
  }

  HmiForm* form = nullptr;
};

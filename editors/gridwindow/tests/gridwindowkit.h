#pragma once
// The editor windows under test: an MDI frame of their own as the first form (the program's main
// window), a project folder of the test's own, prompts answered by caption, the way a window is shown
// and made the active child, and popup commands given with the mouse through the shared window driver.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/tests/isolated.h"
#include "tools/shared/mpopup.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"

class GridWindowTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ResetEditorState();
    project = folder_.path().toStdString();
    ProjectFolder = project;
    std::filesystem::current_path(project);
    ApplicationRunning = false;  // forms load before the application loop starts
    Answer({});
    host = Unit("GRIDHOST").form;
    ASSERT_TRUE(host && host->MdiArea());
  }
  void TearDown() override {
    std::filesystem::current_path("/");
    ResetEditorState();
    ApplicationRunning = false;
    DriverTest::TearDown();
  }

  // The loop is running and the frame on the screen.
  void Run() {
    ApplicationRunning = true;
    host->show();
    Steps(2);
  }

  // Shows the window as the main window opens a file in it, and makes it the active child.
  HmiForm* Show(const std::string& name) {
    ShowFormByName(name);
    HmiForm* form = FindFormByName(name);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) host->MdiArea()->setActiveSubWindow(sub);
    Steps(1);
    return form;
  }

  static QMdiSubWindow* Frame(HmiForm* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }

  // Message boxes answered by caption (Yes, No ...); other boxes take their default button, other
  // dialogs are cancelled.
  void Answer(std::map<std::string, int> answers) {
    SetPromptResponder([answers](const PromptRequest& r) -> std::optional<PromptAnswer> {
      PromptAnswer answer;
      auto it = answers.find(r.caption.toStdString());
      if (r.kind != PromptKind::Message) answer.button = AnswerCancel;
      else answer.button = it != answers.end() ? it->second : DefaultMessageBoxButton(r.flags);
      return answer;
    });
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> list;
    for (const PromptRequest& r : PromptLog()) list.push_back(r.caption.toStdString());
    return list;
  }

  // A popup command as a person gives it: a right click in the active window, a click on the item in
  // the menu that opens; the command reaches form code a few passes later.
  void Command(int id) {
    QMdiSubWindow* sub = host->MdiArea()->activeSubWindow();
    auto* form = sub ? qobject_cast<HmiForm*>(sub->widget()) : nullptr;
    ASSERT_TRUE(form) << "an active window";
    QWidget* under = form->childAt(Centre(form));
    QWidget* target = under ? under : form;
    RightClick(target, target->mapFrom(form, Centre(form)));
    QMenu* menu = FormPopupMenu(form);
    ASSERT_TRUE(menu && menu->isVisible()) << "the popup opens";
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (MenuItemId(a) == id) item = a;
    ASSERT_TRUE(item) << id;
    Click(menu, menu->actionGeometry(item).center());
    Steps(4);
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(project)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  QTemporaryDir folder_;
  std::string project;
  HmiForm* host = nullptr;
};

#pragma once
// The main window with editor windows as the ladder and grafcet windows will be: a child window of
// the MDI area holding a ladder or grafcet grid in slot 1, registered under the slot's form name.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/main/tests/kalbenchkit.h"
#include "unit32/components/bmpbut.h"
#include "unit32/engine/formmenu.h"
#include "unit32/figures/fbase.h"

class EditorWindowsTest : public KalbenchTest {
 protected:
  // A program folder of the test's own (no run-time in it: the main window says so and goes on).
  std::string programFolder() { return programFolder_.path().toStdString(); }

  void StartWithoutRuntime() {
    SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.text == "CYCLOR.EXE non trouvé") return PromptAnswer{};
      return std::nullopt;
    });
    Start(programFolder());
    ApplicationRunning = true;  // as in the application loop: the bitmap buttons take their groups
    Steps(1);
    SetPromptResponder(nullptr);
    ClearPromptLog();
    MainForm()->resize(1024, 600);
    Steps(1);
  }

  // A child window named formName with a grid in place of its Window1.
  template <typename View>
  View* EditorWindow(const std::string& formName, View* (*create)()) {
    auto* child = new HmiForm;
    child->SetName(formName);
    child->setWindowTitle(QString::fromStdString(formName));
    child->resize(520, 300);
    auto* place = new FBase(child->Client());
    place->SetName("Window1");
    place->setGeometry(0, 0, 500, 260);
    HmiForm* saved = CurrentForm;
    CurrentForm = child;
    CurrentObject = place;
    View* view = create();
    CurrentForm = saved;
    CurrentObject = nullptr;
    child->MakeMdiChild(MainForm());
    static ObjectList none;
    RegisterTask(formName, none, [] {}, child);
    children.push_back(child);
    return view;
  }

  void OpenEditors() {
    ladder = EditorWindow<LadderView>("LAD1", CreateLadderGrid);
    ladder->Grid().NewLadder();
    LadderGrids[0] = CurrentLadder = ladder;
    grafcet = EditorWindow<GrafcetView>("GRAF1", CreateGrafcetGrid);
    grafcet->Grid().NewGrafcet();
    GrafcetGrids[0] = CurrentGrafcet = grafcet;
  }

  // Shows the grid's window in front, or, with nullptr, leaves no child window in front.
  void Activate(QWidget* view) {
    for (HmiForm* child : children) {
      bool front = view && FormOf(view) == child;
      child->setVisible(front);
      if (front) MainForm()->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    }
    Steps(2);
  }

  HmiObject* Object(const char* name) {
    HmiObject* object = FindFormComponent(MainForm(), name);
    EXPECT_TRUE(object) << name;
    return object;
  }

  // The mouse enters the button, presses and releases there, and leaves; a pass after each.
  void Click(const char* name) {
    QWidget* w = Object(name)->Widget();
    QApplication::setActiveWindow(MainForm());
    QPoint centre = w->rect().center();
    QEnterEvent enter(centre, w->mapTo(w->window(), centre), w->mapToGlobal(centre));
    QApplication::sendEvent(w, &enter);
    Steps(1);
    QTest::mousePress(w, Qt::LeftButton, {}, centre);
    Steps(1);
    QTest::mouseRelease(w, Qt::LeftButton, {}, centre);
    Steps(1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    Steps(1);
  }

  bool Pressed(const char* name) { return Object(name)->PressedLook; }
  bool ButtonEnabled(const char* name) {
    auto* button = dynamic_cast<BmpBut*>(Object(name)->RunObject.get());
    EXPECT_TRUE(button) << name;
    return button && button->ButtonEnabled;
  }

  QAction* MenuItem(int id) {
    auto* bar = qobject_cast<QMenuBar*>(MainForm()->menuWidget());
    if (!bar) return nullptr;
    for (QAction* popup : bar->actions())
      if (popup->menu())
        for (QAction* item : popup->menu()->actions())
          if (!item->isSeparator() && MenuItemId(item) == id) return item;
    return nullptr;
  }

  // A menu command as the user chooses it: it reaches the form code a few passes later.
  void Choose(int id) {
    QAction* item = MenuItem(id);
    ASSERT_TRUE(item) << id;
    item->trigger();
    Steps(6);
  }

  void Shot(const char* file) { EXPECT_TRUE(MainForm()->grab().save(QString(KALBENCH_SHOTS) + "/" + file)); }

  QTemporaryDir programFolder_;
  std::vector<HmiForm*> children;
  LadderView* ladder = nullptr;
  GrafcetView* grafcet = nullptr;
};

// The window-hook chain, window size limits and the tray icon, on real widgets offscreen.
#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "unit32/bonus/trayicon.h"
#include "unit32/bonus/windowhooks.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

namespace {

// Differs from TrayEventType (User + 100), so the tray hook lets it pass.
constexpr QEvent::Type Ordinary = QEvent::Type(QEvent::User + 1);

// The application and the toolkit's main form, for the whole program.
class Gui : public testing::Environment {
 public:
  void SetUp() override {
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "windowhooks_tests";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    main = new HmiForm;
  }
  QApplication* app = nullptr;
  HmiForm* main = nullptr;
};

// Registered during static initialisation; app and main stay null until the test runner calls
// SetUp.
Gui* const gui = static_cast<Gui*>(testing::AddGlobalTestEnvironment(new Gui));

// A widget that counts the ordinary events it gets after the chain.
class Counting : public QWidget {
 public:
  using QWidget::QWidget;
  int seen = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == Ordinary) ++seen;
    return QWidget::event(e);
  }
};

std::vector<std::string> calls;
HmiForm* formDuringHook = nullptr;

bool First(QWidget*, QEvent* e) {
  // Qt sends the widgets events of its own; recording just these two types keeps calls
  // predictable.
  if (e->type() == Ordinary || e->type() == TrayEventType) calls.push_back("first");
  formDuringHook = CurrentForm;
  return false;
}

bool Last(QWidget*, QEvent* e) {
  if (e->type() == Ordinary || e->type() == TrayEventType) calls.push_back("last");
  return false;
}

// Delivers posted events, in several turns because handling one may post another.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TEST(WindowHooks, EveryHookSeesAnEventOnceInOrderThenTheWidgetButTrayEventsStopAtTheTrayHook) {
  calls.clear();
  AddHookProc(First);
  CurrentForm = gui->main;
  // Puts the size hook between First and the tray hook, so the chain is First, size limits, tray,
  // Last.
  SetWindowSizeLimits(300, 200, 0, 0);
  SetTrayIcon("Runtime Kalvero PLC", true);
  AddHookProc(Last);
  AddHookProc(First);  // once only

  auto* child = new Counting(gui->main->Client());
  // Cleared so that a form seen by the hook must have been set by the chain.
  CurrentForm = nullptr;
  QEvent ordinary(Ordinary);
  QApplication::sendEvent(child, &ordinary);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(child->seen, 1) << "then the widget itself";
  EXPECT_EQ(formDuringHook, gui->main) << "the widget's form is current while the hooks run";
  EXPECT_EQ(CurrentForm, nullptr) << "and restored afterwards";

  calls.clear();
  // Hidden first, so that being visible afterwards proves the tray hook's work.
  gui->main->hide();
  TrayEvent click(QSystemTrayIcon::Trigger);
  QApplication::sendEvent(gui->main, &click);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "consumed by the tray hook";
  EXPECT_TRUE(gui->main->isVisible()) << "a left click shows the main form";

  SetTrayIcon("", false);
  calls.clear();
  // The same event again: with the tray hook gone it travels on to Last.
  QApplication::sendEvent(gui->main, &click);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"})) << "the tray hook left the chain with the icon";
  RemoveHookProc(First);
  RemoveHookProc(Last);
  delete child;
}

// Asks for sizes outside the limits and expects them to be clamped: 100 x 50 grows to at least 300
// x 200, 2000 x 2000 shrinks to 640 x 480.
TEST(WindowHooks, SizeLimitsHoldAWindowBetweenItsMinimumAndTheScreen) {
  CurrentForm = gui->main;
  SetWindowSizeLimits(300, 200, 0, 0);
  gui->main->show();
  gui->main->resize(100, 50);
  EXPECT_GE(gui->main->width(), 300);
  EXPECT_GE(gui->main->height(), 200);
  QSize screen = gui->main->screen()->availableGeometry().size();
  // Maximums given as 0 stand for the available screen area.
  EXPECT_EQ(gui->main->maximumSize(), screen);
  SetWindowSizeLimits(320, 240, 640, 480);  // the same window: replaced
  gui->main->resize(2000, 2000);
  EXPECT_EQ(gui->main->size(), QSize(640, 480));
}

TEST(TrayIcon, ShownTwiceItIsAddedOnceAndTakesTheNewTip) {
  SetTrayIcon("Runtime Kalvero PLC", true);
  QSystemTrayIcon* icon = TrayIcon();
  ASSERT_NE(icon, nullptr);
  SetTrayIcon(std::string(80, 'x'), true);
  EXPECT_EQ(TrayIcon(), icon);
  EXPECT_EQ(icon->toolTip(), QString(63, 'x')) << "cut to 63 characters";
  SetTrayIcon("", false);
  EXPECT_EQ(TrayIcon(), nullptr);
  SetTrayIcon("", false);  // not shown: nothing
}

TEST(TrayIcon, ALeftClickShowsTheMainFormAgainAlsoAfterTheIconCameBack) {
  // The second round gets a new icon object, whose click signal has to be connected again.
  for (int round = 0; round < 2; ++round) {
    SetTrayIcon("Runtime Kalvero PLC", true);
    gui->main->hide();
    emit TrayIcon()->activated(QSystemTrayIcon::Trigger);
    // The click is posted to the form, not sent, so it takes effect once events are processed.
    Settle();
    EXPECT_TRUE(gui->main->isVisible()) << "round " << round;
    SetTrayIcon("", false);
  }
}

TEST(TrayIcon, ARightClickOpensTheMainFormsPopupMenuWithItsTaskAlone) {
  struct Popup : QObject {
    bool single = false;
    int opened = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::ContextMenu) {
        ++opened;
        // Read while the menu event is being delivered, the time for which OpenPopupMenu sets the
        // flag.
        single = SingleFormPass;
      }
      return false;
    }
  } popup;
  gui->main->installEventFilter(&popup);
  SetTrayIcon("Runtime Kalvero PLC", true);
  emit TrayIcon()->activated(QSystemTrayIcon::Context);
  Settle();
  EXPECT_EQ(popup.opened, 1);
  EXPECT_TRUE(popup.single);
  EXPECT_FALSE(SingleFormPass);
  SetTrayIcon("", false);
  gui->main->removeEventFilter(&popup);
}

}  // namespace

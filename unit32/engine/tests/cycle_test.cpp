// The engine's cycle driven by a clock the test moves: how often handlers of each mode run, the menu
// command hand-over, the time bases, the closing pass, modal forms and errors escaping a handler.
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <set>

#include "harness.h"
#include "unit32/engine/datetime.h"
#include "unit32/engine/formmenu.h"

namespace {

class Cycle : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    main = &Unit("CYCLE");
    main->form->show();
    ApplicationRunning = true;
  }
  // Obj1 to Obj6 count the runs of the modes 1 to 6.
  void BindModes() {
    for (int mode = 1; mode <= 6; ++mode)
      main->Bind("Obj" + std::to_string(mode), mode, [this, mode] { ++runs[mode]; });
  }
  FormUnit* main = nullptr;
  int runs[7] = {};
};

TEST_F(Cycle, HandlersRunAsTheirModeSays) {
  BindModes();
  clock.onWait = [this](int wait) {
    if (wait == 50) {
      QWidget* edit = FindFormComponent(main->form, "Edit1")->Widget();
      QTest::mouseClick(edit, Qt::LeftButton);
    }
  };
  Steps(100);  // one second of 10 ms cycles
  EXPECT_EQ(runs[EventFirstPass], 1);
  EXPECT_EQ(runs[EventClosingPass], 0);
  EXPECT_EQ(runs[EventAlways], 100);
  EXPECT_EQ(runs[EventAnyInput], 2);  // the first pass and the cycle that latched the click
  EXPECT_EQ(runs[EventTick100], 9);   // the first tick needs more than 100 ms
  EXPECT_EQ(runs[EventTick500], 1);   // at 500 ms
  QWidget* edit = FindFormComponent(main->form, "Edit1")->Widget();
  QPoint clicked = edit->geometry().topLeft() + edit->rect().center();  // in the form's coordinates
  EXPECT_EQ(QPoint(FormMouseX, FormMouseY), clicked);
}

TEST_F(Cycle, MenuCommandArrivesOnTheFourthStepAndLastsOne) {
  std::vector<uint16_t> seen;
  main->Bind("Edit1", EventAlways, [&] { seen.push_back(MenuCommandId); });
  Steps(2);
  QAction* open = nullptr;
  for (QAction* a : main->form->menuBar()->findChildren<QAction*>())
    if (MenuItemId(a) == 10) open = a;
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), "Ouvrir\tCtrl+O");
  open->trigger();
  Steps(6);
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, 0, 0, 0, 0, 10, 0, 0}));
}

TEST_F(Cycle, PauseOf350MsFiresThe100MsTickOnce) {
  BindModes();
  Steps(12);  // the first tick: the accumulator must pass 100
  EXPECT_EQ(runs[EventTick100], 1);
  Steps(5);
  clock.pause = 350;  // the next cycle comes 350 ms later
  Steps(1);
  EXPECT_EQ(runs[EventTick100], 1);
  Steps(1);
  EXPECT_EQ(runs[EventTick100], 2);  // the pause, counted once
  Steps(10);
  EXPECT_EQ(runs[EventTick100], 2);  // the accumulator started again at 0
  Steps(1);
  EXPECT_EQ(runs[EventTick100], 3);
}

// A key tapped within one cycle is latched as its down, then its up in the next cycle: no key is lost.
TEST_F(Cycle, KeyPressedAndReleasedInOneCycleLatchesTheDownThenTheUp) {
  std::vector<std::pair<int16_t, uint8_t>> keys;
  main->Bind("Edit1", EventAlways, [&] { keys.push_back({LatchedInput.keyCode, LatchedInput.keyChar}); });
  QWidget* edit = FindFormComponent(main->form, "Edit1")->Widget();
  clock.onWait = [&](int wait) {
    if (wait == 2) QTest::keyClick(edit, Qt::Key_A);
    if (wait == 5) QTest::keyClick(edit, Qt::Key_F9);
    if (wait == 6) QTest::keyPress(edit, Qt::Key_F7);
  };
  Steps(8);
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[2], (std::pair<int16_t, uint8_t>{'A', 'a'}));
  EXPECT_EQ(keys[3], (std::pair<int16_t, uint8_t>{-1, 0}));
  EXPECT_EQ(keys[4], (std::pair<int16_t, uint8_t>{0, 0}));
  EXPECT_EQ(keys[5].first, 120);
  EXPECT_EQ(keys[6].first, 118) << "a key down in the cycle of the last one's up wins";
  EXPECT_EQ(keys[7].first, 0);
}

// Alt+Q tapped within one cycle, Alt let go last (its release carries no Alt): the Q is latched with
// the Alt it was pressed with, so the menu's key acts.
TEST_F(Cycle, AKeyTappedWithAltInOneCycleKeepsItsAlt) {
  std::vector<std::pair<int16_t, bool>> keys;
  main->Bind("Edit1", EventAlways, [&] { keys.push_back({LatchedInput.keyCode, LatchedInput.alt}); });
  QWidget* edit = FindFormComponent(main->form, "Edit1")->Widget();
  // The events as the X server gives them, each key on its own (QTest would add modifier keys of its
  // own), with the modifiers down before the event: Alt's own event turns Alt over.
  auto send = [edit](QEvent::Type type, int key, Qt::KeyboardModifiers before) {
    QKeyEvent event(type, key, before, key == Qt::Key_Q ? "q" : "");
    QApplication::sendEvent(edit, &event);
  };
  clock.onWait = [&](int wait) {
    if (wait != 2) return;
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier);
    send(QEvent::KeyRelease, Qt::Key_Q, Qt::AltModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  };
  Steps(4);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[2], (std::pair<int16_t, bool>{'Q', true}));
  EXPECT_EQ(keys[3], (std::pair<int16_t, bool>{-1, false}));
}

// A key belongs to the window it was typed in: the handlers of that window see it and those of the
// others read 0, but the main window takes the keys of its child windows, and a window that never
// takes the keyboard (a bubble over an editor) those of every window.
class KeyWindows : public EngineTest {};

TEST_F(KeyWindows, AKeyActsInTheWindowItWasTypedIn) {
  FormUnit& frame = Unit("MDIMAIN");  // the first form: the main window
  FormUnit& child = Unit("MDICHILD");
  FormUnit& other = Unit("HIDDEN");
  FormUnit& bubble = Unit("DIALOG");
  bubble.form->DialogFlag = false;
  bubble.form->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  std::set<HmiForm*> seen;
  auto record = [&seen](HmiForm* form) {
    return [&seen, form] {
      if (LatchedInput.keyCode == 116 && LatchedInput.keyChar == 0) seen.insert(form);
    };
  };
  frame.Bind("Tools", EventAlways, record(frame.form));
  child.Bind("Edit1", EventAlways, record(child.form));
  other.Bind("Obj", EventAlways, record(other.form));
  bubble.Bind("Counter", EventAlways, record(bubble.form));
  frame.form->show();
  ApplicationRunning = true;
  ShowFormByName("MDICHILD");
  other.form->show();
  bubble.form->show();
  Steps(2);

  // F5 held over one pass in an object of the window: the windows whose handlers saw it.
  auto typedIn = [&](FormUnit& unit, const char* object) {
    QWidget* w = FindFormComponent(unit.form, object)->Widget();
    seen.clear();
    QTest::keyPress(w, Qt::Key_F5);
    Steps(1);
    QTest::keyRelease(w, Qt::Key_F5);
    Steps(1);
    return seen;
  };
  using Windows = std::set<HmiForm*>;
  EXPECT_EQ(typedIn(child, "Edit1"), (Windows{frame.form, child.form, bubble.form})) << "in a child window";
  EXPECT_EQ(typedIn(frame, "Tools"), (Windows{frame.form, bubble.form})) << "in the main window";
  EXPECT_EQ(typedIn(other, "Obj"), (Windows{other.form, bubble.form})) << "in another window";
}

// A window that closes itself (the about box when its time is up, a bubble when its count runs out) in
// the pass that latches a key typed in another window leaves that key to the window it was typed in; a
// window that a key typed in it closes does not see that key again in its closing pass.
TEST_F(KeyWindows, AWindowClosingTakesOnlyTheKeyTypedInIt) {
  FormUnit& frame = Unit("MDIMAIN");
  FormUnit& bubble = Unit("DIALOG");  // its pass runs before the other window's
  FormUnit& other = Unit("HIDDEN");
  bubble.form->DialogFlag = false;
  bubble.form->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  bool timeUp = false;
  std::vector<int16_t> closingKeys, otherKeys;
  bubble.Bind("Counter", EventAlways, [&] {
    if (timeUp && !ClosingPassFlag) CloseCurrentForm();
  });
  other.Bind("Obj", EventAlways, [&] {
    if (ClosingPassFlag) {
      closingKeys.push_back(LatchedInput.keyCode);
      return;
    }
    if (LatchedInput.keyCode > 0) otherKeys.push_back(LatchedInput.keyCode);
    if (LatchedInput.keyCode == 116) CloseCurrentForm();
  });
  frame.form->show();
  ApplicationRunning = true;
  other.form->show();
  bubble.form->show();
  Steps(2);

  QWidget* typedIn = FindFormComponent(other.form, "Obj")->Widget();
  QTest::keyPress(typedIn, Qt::Key_F6);
  timeUp = true;
  Steps(1);
  EXPECT_FALSE(bubble.form->isVisible()) << "the bubble closed by itself";
  EXPECT_EQ(otherKeys, std::vector<int16_t>{117}) << "the other window took the key typed in it";
  QTest::keyRelease(typedIn, Qt::Key_F6);
  Steps(1);

  // F5 closes the other window: its closing pass reads no key.
  otherKeys.clear();
  closingKeys.clear();
  QTest::keyPress(typedIn, Qt::Key_F5);
  Steps(1);
  EXPECT_FALSE(other.form->isVisible()) << "F5 closed the window";
  EXPECT_EQ(otherKeys, std::vector<int16_t>{116});
  EXPECT_EQ(closingKeys, std::vector<int16_t>{0}) << "its closing pass did not take F5 again";
  QTest::keyRelease(typedIn, Qt::Key_F5);
}

// At the program's end, or at a language restart, each window's unit frees its window and then its object
// list, one unit after the other: the engine walks that list no more when an object of a window freed
// later goes (it would walk freed memory). Here the gone window's list stands on, holding an object of
// the later window, so that a walk would show.
TEST_F(Cycle, AGoneWindowsObjectListIsNoLongerWalked) {
  FormUnit& gone = Unit("MDICHILD");
  FormUnit& later = Unit("HIDDEN");
  HmiObject* object = FindFormComponent(later.form, "Obj");
  ASSERT_TRUE(object);
  delete gone.form;
  gone.form = nullptr;
  gone.objects = {object};
  delete later.form;
  later.form = nullptr;
  EXPECT_EQ(gone.objects.size(), 1u) << "the gone window's object list was walked";
}

TEST_F(Cycle, ClosingPassRunsEveryFormThatRanThenTheProgramEnds) {
  BindModes();
  FormUnit& hidden = Unit("HIDDEN");
  int hiddenClosing = 0;
  hidden.Bind("Obj", EventClosingPass, [&] { ++hiddenClosing; });
  FormUnit& shownOnce = Unit("DIALOG");
  int dialogClosing = 0;
  shownOnce.Bind("Counter", EventClosingPass, [&] { ++dialogClosing; });
  shownOnce.form->DialogFlag = false;
  Steps(2);
  ShowFormByName("DIALOG");  // its first pass runs before it shows
  Steps(2);
  CurrentForm = shownOnce.form;
  CloseCurrentForm();  // hidden again: its own closing pass
  EXPECT_EQ(dialogClosing, 1);
  EXPECT_FALSE(shownOnce.form->isVisible());

  main->Bind("Edit1", EventAlways, [] { CloseCurrentForm(); });
  Steps(1);  // the main form asks to end
  EXPECT_TRUE(QuitRequest);
  EXPECT_EQ(runs[EventClosingPass], 0);
  EXPECT_FALSE(ApplicationTerminated);
  Steps(1);  // the closing pass
  EXPECT_EQ(runs[EventClosingPass], 1);
  EXPECT_EQ(dialogClosing, 2);
  EXPECT_EQ(hiddenClosing, 0);  // never ran, so no closing pass
  EXPECT_TRUE(ApplicationTerminated);
  EXPECT_EQ(clock.period, 0);  // the wake-up stopped
}

TEST_F(Cycle, ModalFormEndedByItsOwnHandler) {
  BindModes();
  FormUnit& dialog = Unit("DIALOG");
  int turns = 0, closing = 0;
  bool firstPass = false;
  dialog.Bind("Counter", EventAlways, [&] {
    if (ClosingPassFlag) {
      ++closing;
      return;
    }
    if (turns++ == 0) firstPass = FirstPassFlag;
    if (turns == 5) CloseCurrentForm();
  });
  int mainRunsDuringModal = -1, waitsInModal = 0;
  HmiForm* after = nullptr;
  main->Bind("Edit1", EventAlways, [&] {
    if (mainRunsDuringModal >= 0) return;
    int before = runs[EventAlways], waits = clock.waits;
    ShowFormModal("c:\\forms\\Dialog.syn");  // path and extension are dropped
    mainRunsDuringModal = runs[EventAlways] - before;
    waitsInModal = clock.waits - waits;
    after = CurrentForm;
  });
  Steps(3);
  EXPECT_TRUE(firstPass);
  EXPECT_EQ(turns, 5);
  EXPECT_EQ(closing, 1);                   // hiding ran its closing pass
  EXPECT_EQ(waitsInModal, 5);              // the loop ended with the turn in which it hid itself
  EXPECT_EQ(mainRunsDuringModal, 0);       // other forms' tasks do not run while it is open
  EXPECT_EQ(after, main->form);            // the current form is restored
  EXPECT_FALSE(dialog.form->isVisible());
  EXPECT_EQ(runs[EventAlways], 3);
}

TEST_F(Cycle, ErrorInAHandlerIsShownWithTheStepTextAndTheProgramGoesOn) {
  BindModes();
  main->Bind("Edit1", EventAlways, [] { throw std::runtime_error("division par zero dans le calcul du debit"); });
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{AnswerOk, {}, 0}; });
  Steps(3);
  ASSERT_EQ(PromptLog().size(), 3u);  // one box per cycle, and the cycles go on
  EXPECT_EQ(PromptLog()[0].caption, "EDIT1");
  EXPECT_EQ(PromptLog()[0].text, "Error division par zero dans le calcul du ");
  EXPECT_EQ(PromptLog()[0].flags, MessageBoxStop);
  EXPECT_EQ(runs[EventAlways], 3);
  EXPECT_EQ(runs[EventFirstPass], 1);  // the first pass ended normally
  EXPECT_EQ(StepText(), SystemStepText);
}

TEST_F(Cycle, ApplicationLoopRunsUntilTheClosingPassHasRun) {
  BindModes();
  int cycles = 0;
  main->Bind("Edit1", EventAlways, [&] {
    if (++cycles == 30) CloseCurrentForm();
  });
  RunApplication();
  EXPECT_EQ(cycles, 31);  // the cycle that asked, then the closing pass
  EXPECT_EQ(runs[EventClosingPass], 1);
  EXPECT_EQ(runs[EventTick100], 2);
}

TEST_F(Cycle, SystemClockWakesTheCycleWithoutInput) {
  SetEngineClock(nullptr);
  int cycles = 0;
  main->Bind("Edit1", EventAlways, [&] {
    if (++cycles == 20) CloseCurrentForm();
  });
  RunApplication();  // would wait forever without the wake-up
  EXPECT_EQ(cycles, 21);
}

// The time shown (title blocks, printouts) is the locale's long time of day, without a time zone.
TEST(DateTimeText, TheTimeOfDayCarriesNoTimeZone) {
  for (const char* name : {"fr_FR", "en_US", "C"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    RefreshDateTime();
    EXPECT_EQ(TimeText.find("UTC"), std::string::npos) << TimeText;
    EXPECT_NE(TimeText.find(CurrentTime.toString("mm").toStdString()), std::string::npos) << TimeText;
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace

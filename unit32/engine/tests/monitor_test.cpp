// Forms shown by name or modally come to the monitor of the form that shows them. Runs with two
// offscreen screens side by side (twoscreens.json).
#include <QScreen>

#include "harness.h"

namespace {

class Monitors : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "QT_QPA_PLATFORM=offscreen:configfile=twoscreens.json";
    caller = &Unit("CYCLE");
    caller->form->show();
    ApplicationRunning = true;
  }
  QPoint Corner(int monitor) { return QGuiApplication::screens()[monitor - 1]->geometry().topLeft(); }
  void MoveTo(HmiForm* form, QPoint at) {
    form->move(at);
    QApplication::processEvents();
  }
  FormUnit* caller = nullptr;
};

TEST_F(Monitors, AFormShownByNameComesToTheCallersMonitor) {
  FormUnit& dialog = Unit("DIALOG");
  QPoint place = dialog.form->pos();
  MoveTo(caller->form, Corner(2) + QPoint(20, 20));
  ASSERT_EQ(MonitorOf(caller->form), 2);

  CurrentForm = caller->form;
  ShowFormByName("DIALOG");  // hidden: shown on the caller's monitor, at its place there
  QApplication::processEvents();
  EXPECT_EQ(MonitorOf(dialog.form), 2);
  EXPECT_EQ(dialog.form->Monitor, 2);
  EXPECT_EQ(dialog.form->pos() - Corner(2), place - Corner(1));

  MoveTo(dialog.form, place);
  ASSERT_EQ(MonitorOf(dialog.form), 1);
  CurrentForm = caller->form;
  ShowFormByName("DIALOG");  // visible on another monitor: moved
  QApplication::processEvents();
  EXPECT_EQ(MonitorOf(dialog.form), 2);
  QPoint there = dialog.form->pos();
  ShowFormByName("DIALOG");  // on the caller's monitor already: stays
  EXPECT_EQ(dialog.form->pos(), there);
}

TEST_F(Monitors, AModalFormOpensOnTheCallersMonitor) {
  FormUnit& dialog = Unit("DIALOG");
  int shownOn = 0;
  dialog.Bind("Counter", EventAlways, [&] {
    if (ClosingPassFlag) return;
    shownOn = MonitorOf(dialog.form);
    CloseCurrentForm();
  });
  MoveTo(caller->form, Corner(2) + QPoint(20, 20));
  CurrentForm = caller->form;
  ShowFormModal("DIALOG");
  EXPECT_EQ(shownOn, 2);
}

TEST_F(Monitors, AMovedFormStaysInsideItsNewMonitor) {
  FormUnit& dialog = Unit("DIALOG");
  QRect second = QGuiApplication::screens()[1]->availableGeometry();
  QSize size = dialog.form->frameGeometry().size();
  MoveTo(dialog.form, Corner(1) + QPoint(790, 590));  // nearly off the first screen's far corner
  MoveToMonitor(dialog.form, 2);
  EXPECT_EQ(dialog.form->frameGeometry().bottomRight(), second.bottomRight());
  EXPECT_EQ(dialog.form->frameGeometry().size(), size);
  QPoint at = dialog.form->pos();
  MoveToMonitor(dialog.form, 3);  // no such monitor
  EXPECT_EQ(dialog.form->pos(), at);
}

}  // namespace

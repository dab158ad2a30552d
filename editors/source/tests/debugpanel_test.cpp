// The debugger's key panel: the form "AIDEBP" loaded like a form unit, and an editor that does not stand
// at its window's corner, with another widget holding the focus first.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "editors/source/colmemo.h"
#include "editors/source/debugpanel.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"

namespace {

class DebugPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setGeometry(240, 420, 600, 400);
    other = new QLineEdit(&window);
    editor = new TColMemo(&window);
    editor->setGeometry(30, 50, 500, 300);
    window.show();
    window.activateWindow();
    other->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
  }
  void TearDown() override {
    ShutdownEngine();
    delete panel.data();
  }
  // Loads the panel's form and registers its task, as its form unit does.
  void LoadPanel() {
    HmiForm* form = nullptr;
    ASSERT_TRUE(LoadForm("AIDEBP", 0, form));
    panel = form;
    RegisterTask("AIDEBP", objects, [] {}, form);
    ASSERT_EQ(FindFormByName("AIDEBP"), form);
  }

  QWidget window;
  QLineEdit* other = nullptr;
  TColMemo* editor = nullptr;
  QPointer<HmiForm> panel;
  ObjectList objects;
};

// Every stop shows the panel again, in its place above the editor, which keeps the keys.
TEST_F(DebugPanelTest, EveryStopShowsThePanelAboveTheEditor) {
  LoadPanel();
  const QSize size = panel->frameGeometry().size();
  const QPoint corner = editor->mapToGlobal(QPoint(0, 0));
  ASSERT_EQ(corner, QPoint(270, 470));
  for (int stop = 1; stop <= 2; ++stop) {
    SCOPED_TRACE(stop);
    ShowDebugPanel(*editor);
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    const QRect placed = panel->frameGeometry();
    EXPECT_EQ(placed.left(), corner.x());
    EXPECT_EQ(placed.top() + placed.height(), corner.y());
    EXPECT_EQ(placed.size(), size);
    EXPECT_TRUE(editor->hasFocus());
    panel->hide();  // a key or the counter closed it
    other->setFocus();
  }
}

TEST_F(DebugPanelTest, WithoutTheFormNothingHappens) {
  ShowDebugPanel(*editor);
  QApplication::processEvents();

  EXPECT_TRUE(other->hasFocus());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && qobject_cast<HmiForm*>(w));
}

}  // namespace

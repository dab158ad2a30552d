// The key-help bubble on the engine's test clock: how long each showing lasts, the keys and the close
// box that end it early, and its shape.
#include <QTest>

#include "editors/source/bubble/debugbubble.h"
#include "unit32/engine/tests/harness.h"

namespace {

class DebugBubbleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
    ASSERT_TRUE(InitDebugBubble());
    bubble = DebugBubbleForm();
  }
  void TearDown() override {
    FreeDebugBubble();
    EngineTest::TearDown();
  }
  // Shows the bubble as the debugger does and runs passes until it closes; the 100 ms ticks it lasted.
  int TicksShown() {
    bubble->show();
    int ticks = 0;
    for (int pass = 0; pass < 2000 && bubble->isVisible(); ++pass) {
      Steps(1);
      ticks += Tick100;
    }
    return ticks;
  }
  // A key held for one pass, as a person presses it.
  void Press(Qt::Key key) {
    QTest::keyPress(bubble, key);
    Steps(1);
    QTest::keyRelease(bubble, key);
    Steps(1);
  }
  QWidget* CloseBox() { return FindFormComponent(bubble, "Rectang1")->Widget(); }

  HmiForm* bubble = nullptr;
};

TEST_F(DebugBubbleTest, EachShowingLasts71Ticks) {
  EXPECT_EQ(TicksShown(), 71);
  EXPECT_EQ(TicksShown(), 71) << "a second showing counts from 0 again";
}

TEST_F(DebugBubbleTest, EscapeOrTheCloseBoxCloseAtOnceOtherKeysDoNot) {
  bubble->show();
  Steps(2);
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_F5}) {
    Press(key);
    EXPECT_TRUE(bubble->isVisible()) << key;
  }
  Press(Qt::Key_Escape);
  EXPECT_FALSE(bubble->isVisible());

  bubble->show();
  QApplication::setActiveWindow(bubble);
  Steps(2);
  QWidget* box = CloseBox();
  QTest::mouseMove(box, box->rect().center());
  QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
  Steps(1);
  QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
  Steps(1);
  EXPECT_FALSE(bubble->isVisible());
}

TEST_F(DebugBubbleTest, TakesTheShapeOfItsPicture) {
  bubble->show();
  Steps(1);
  EXPECT_EQ(bubble->size(), QSize(311, 109));
  EXPECT_FALSE(bubble->mask().contains(QPoint(1, 1))) << "the corner outside the rounded bubble";
  EXPECT_TRUE(bubble->mask().contains(QPoint(150, 50)));
  EXPECT_FALSE(bubble->mask().contains(QPoint(300, 106))) << "beside the tail";
  const QImage shot = bubble->grab().toImage();
  shot.save(QString(SHOTS) + "/AIDEBP.png");
  EXPECT_EQ(shot.pixel(200, 40) & 0xFFFFFF, 0xFFFFE1u) << "the bubble's paper";
}

}  // namespace

// Batched repainting: what changes inside a batch is painted once, at its end, and nothing else is.
#include <QScrollArea>
#include <QScrollBar>

#include "harness.h"
#include "unit32/engine/batchrepaint.h"

namespace {

// An object that counts its paints.
class Counted : public QWidget {
public:
  using QWidget::QWidget;
  int paints = 0;

protected:
  // Nothing is drawn; each paint event that reaches the widget adds one, so a paint held back
  // leaves the count alone.
  void paintEvent(QPaintEvent*) override { ++paints; }
};

class Repaint : public EngineTest {
protected:
  // Showing the form paints both widgets. Those first paints are flushed and the counters cleared,
  // so each test counts from 0.
  void SetUp() override {
    EngineTest::SetUp();
    form = new HmiForm;
    form->resize(300, 200);
    changed = new Counted(form->Client());
    changed->setGeometry(10, 10, 50, 50);
    still = new Counted(form->Client());
    still->setGeometry(100, 10, 50, 50);
    form->show();
    QApplication::processEvents();
    changed->paints = still->paints = 0;
  }
  HmiForm* form = nullptr;
  Counted* changed = nullptr;
  Counted* still = nullptr;
};

TEST_F(Repaint, ABatchPaintsWhatChangedOnceAtItsEnd) {
  BatchRepaint(false);
  // Both ways of painting are tried: update() posts a request for later, while repaint() would
  // normally paint at once.
  changed->update();
  QApplication::processEvents();
  changed->repaint();
  QApplication::processEvents();
  EXPECT_EQ(changed->paints, 0) << "held back while collecting, messages processed or not";
  // Ending the batch paints before it returns, as the count is checked without processing messages
  // first.
  BatchRepaint(true);
  EXPECT_EQ(changed->paints, 1);
  EXPECT_EQ(still->paints, 0) << "only what changed is painted";

  BatchRepaint(false);
  BatchRepaint(true);
  QApplication::processEvents();
  // The sum is still the 1 paint of the first batch.
  EXPECT_EQ(changed->paints + still->paints, 1) << "a batch without changes paints nothing";

  still->update();
  QApplication::processEvents();
  EXPECT_EQ(still->paints, 1) << "painting goes on as usual after the batch";
}

TEST_F(Repaint, ScrollToBatchedSetsBothPositionsAndRepaintsOnce) {
  auto* area = new QScrollArea(form->Client());
  area->setGeometry(0, 70, 200, 120);
  auto* content = new Counted;
  // The content is far larger than the area, so positions 30 and 40 lie within the scroll ranges
  // and aren't clipped.
  content->resize(800, 600);
  area->setWidget(content);
  area->show();
  QApplication::processEvents();
  content->paints = 0;
  ScrollToBatched(area, 30, 40);
  EXPECT_EQ(area->horizontalScrollBar()->value(), 30);
  EXPECT_EQ(area->verticalScrollBar()->value(), 40);
  QApplication::processEvents();
  // Two scroll bars moved separately could cost two paints; the batch allows one.
  EXPECT_EQ(content->paints, 1);
  EXPECT_EQ(still->paints, 0);
}

}  // namespace

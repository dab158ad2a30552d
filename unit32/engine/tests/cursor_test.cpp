// The screen's cursor table as the programs' start-up leaves it.
#include "harness.h"
#include "unit32/engine/screencursors.h"

namespace {

// Checks slot 1 as start-up fills it, then slots that hold nothing.
TEST(ScreenCursors, Cursor1077IsInSlot1AfterStartUp) {
  App();
  QCursor hand = ScreenCursor(1);
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  // Read from the picture's values line; without it the centre, (16, 16), would be used.
  EXPECT_EQ(hand.hotSpot(), QPoint(10, 0)) << "the fingertip";
  QImage picture = hand.pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(32, 32));
  EXPECT_EQ(picture.pixelColor(10, 0), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(10, 5), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);

  EXPECT_EQ(ScreenCursor(0).shape(), Qt::ArrowCursor);
  // A failed load returns before touching the table, so slot 2 still gives the arrow.
  EXPECT_FALSE(LoadScreenCursor(2, "CURBO"));
  EXPECT_EQ(ScreenCursor(2).shape(), Qt::ArrowCursor);
}

}  // namespace

// The animations built into the animation control.
#include <gtest/gtest.h>

#include "unit32/engine/tests/harness.h"
#include "unit32/components/builtinanimations.h"
#include "unit32/components/tsanimate.h"

// Each frame is compared with the next and the last with the first, as the animation loops. That
// needs at least two frames: a single one would be compared with itself.
TEST(BuiltinAnimations, EachValueMovesAndNoneIsEmpty) {
  App();
  std::vector<QImage> firsts;
  for (int value = 1; value <= 8; ++value) {
    std::vector<QImage> frames = BuiltinAnimationFrames(value);
    ASSERT_GT(frames.size(), 1u) << value;
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_NE(frames[i], frames[(i + 1) % frames.size()]) << value << ": frame " << i << " shows no motion";
    for (const QImage& other : firsts) EXPECT_NE(frames[0], other) << value << " looks like another animation";
    firsts.push_back(frames[0]);
  }
  // 0 and 9 lie just outside the valid values 1 to 8.
  EXPECT_TRUE(BuiltinAnimationFrames(0).empty());
  EXPECT_TRUE(BuiltinAnimationFrames(9).empty());
}

TEST(BuiltinAnimations, ControlShowsTheFramesOnItsColour) {
  App();
  TSAnimate control(nullptr);
  control.resize(120, 80);
  control.SetColor(Qt::cyan);
  control.SetCommonAvi(5);
  EXPECT_EQ(control.FrameCount(), int(BuiltinAnimationFrames(5).size()));
  QImage shown = control.grab().toImage();
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::cyan));
  // One pixel in another colour is enough; what the animation shows is not checked here.
  bool drawn = false;
  for (int y = 0; y < shown.height() && !drawn; ++y)
    for (int x = 0; x < shown.width(); ++x) drawn = drawn || shown.pixelColor(x, y) != QColor(Qt::cyan);
  EXPECT_TRUE(drawn);

  // Value 0 takes the animation away again, and without frames the control must refuse to become
  // active.
  control.SetCommonAvi(0);
  control.SetActive(true);
  EXPECT_EQ(control.FrameCount(), 0);
  EXPECT_FALSE(control.IsActive());
  EXPECT_TRUE(control.Picture().isNull());
}

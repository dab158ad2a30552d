// The driver itself on the whole environment: the program starts with its run-time, a menu opens under
// the mouse and its command shows its window in front.
#include "ide/main/tests/kalbenchdriver.h"

namespace {

using Driver = KalbenchDriver;

TEST_F(Driver, MenuCommandShowsItsWindow) {
  StartKalbench();
  HmiForm* status = Form("StatusMo");
  ASSERT_FALSE(status->isVisible());
  Choose(29);
  EXPECT_TRUE(StepUntil([status] { return status->isVisible(); })) << "the task window opens";
  Picture(MainForm(), "journey_start.png");
}

}  // namespace

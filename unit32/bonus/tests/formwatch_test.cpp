// The form-code watches: a focus loss reported once to a handler that asks on every pass, as a person
// clicks from one field to the other; and string variables that changed since they were last asked
// about.
#include "unit32/bonus/formwatch.h"
#include "unit32/engine/tests/driver.h"

namespace {

using FormWatchTest = DriverTest;

TEST_F(FormWatchTest, AFocusLossIsReportedOnce) {
  FormUnit& sample = Unit("SAMPLE");
  int losses = 0;
  sample.Bind("Edit1", EventAlways, [&] { losses += TakeFocusLost(); });
  sample.form->show();
  Activate(sample.form);
  Steps(2);
  EXPECT_EQ(losses, 0);

  Click(sample.form, "Edit1");
  Steps(2);
  EXPECT_EQ(losses, 0) << "holding the focus";
  Click(sample.form, "Edit2");
  Steps(3);
  EXPECT_EQ(losses, 1);
  Click(sample.form, "Edit3");
  Steps(2);
  EXPECT_EQ(losses, 1) << "reported once";
  Click(sample.form, "Edit1");
  Steps(1);
  Click(sample.form, "Edit2");
  Steps(1);
  EXPECT_EQ(losses, 2);

  CurrentObject = nullptr;
  EXPECT_FALSE(TakeFocusLost());
}

TEST(StringChanged, EachVariableAgainstItsLastText) {
  static std::string a = "one", b = "one";
  EXPECT_TRUE(StringChanged(a)) << "first call";
  EXPECT_FALSE(StringChanged(a));
  EXPECT_TRUE(StringChanged(b)) << "another variable, the same text";
  a = "two";
  EXPECT_TRUE(StringChanged(a));
  EXPECT_FALSE(StringChanged(a));
  EXPECT_FALSE(StringChanged(b));
  b = "";
  EXPECT_TRUE(StringChanged(b));
}

}  // namespace

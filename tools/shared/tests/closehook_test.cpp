// The close hook: its procedure runs, with its form current, on every way the form closes, and a
// refusal keeps the form open without its closing pass.
#include "tools/shared/closehook.h"
#include "unit32/engine/tests/harness.h"

namespace {

// Binds the hook to one form while another is current at closing time, so a test can see both the
// switch to the hooked form and the return. The hook answers with allow, and the counters tell a
// refused close from a completed one.
class CloseHookTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ApplicationRunning = true;
    // A main form of its own keeps the closing of the hooked form apart from the end of the
    // program.
    MainHMIForm = new HmiForm;
    form = new HmiForm;
    form->SetName("HOOKED");
    form->OpeningFlag = false;  // its first pass has run: closing runs its closing pass
    // The flag adds 1 in a closing pass and 0 in an ordinary one.
    RegisterTask("HOOKED", objects, [this] { closingPasses += ClosingPassFlag; }, form);
    other = new HmiForm;
    form->show();
    // HookCloseQuery binds the form that is current at the call, so this has to come first.
    CurrentForm = form;
    HookCloseQuery(hook, [this](bool& canClose) {
      ++calls;
      EXPECT_TRUE(canClose) << "true on entry";
      formWhenCalled = CurrentForm;
      CurrentObject = nullptr;
      canClose = allow;
    });
    CurrentForm = other;  // whoever is current when the form is asked to close
  }
  void TearDown() override {
    ApplicationRunning = false;
    MainHMIForm = nullptr;
    EngineTest::TearDown();
  }

  HmiForm* form = nullptr;
  HmiForm* other = nullptr;
  ObjectList objects;
  CloseObj hook;
  bool allow = false;
  int calls = 0, closingPasses = 0;
  HmiForm* formWhenCalled = nullptr;
};

TEST_F(CloseHookTest, EveryWayOfClosingAsksTheHookWithItsFormCurrent) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"close box", [&] { form->close(); }},
      {"hide", [&] { form->hide(); }},
      {"close as current form", [&] {
         // CloseCurrentForm acts on CurrentForm, so the hooked form is current just for the call;
         // other is put back for the check on the restored form.
         CurrentForm = form;
         CloseCurrentForm();
         CurrentForm = other;
       }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    calls = closingPasses = 0;
    allow = false;
    close();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(formWhenCalled, form);
    EXPECT_EQ(CurrentForm, other) << "the current form is restored";
    EXPECT_TRUE(form->isVisible()) << "refused";
    EXPECT_EQ(closingPasses, 0);

    allow = true;
    close();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closingPasses, 1);
    // Shown again so that the next way of closing also starts from a visible form.
    form->show();
  }
}

TEST_F(CloseHookTest, TheMainFormEndsTheProgramOnlyWhenTheHookAllows) {
  MainHMIForm = form;
  for (bool answer : {false, true}) {
    allow = answer;
    QuitRequest = false;
    form->close();
    EXPECT_EQ(QuitRequest, answer);
    // Cleared between the two ways, so that the second is judged by its own request and not by the
    // first one's.
    QuitRequest = false;
    CurrentForm = form;
    CloseCurrentForm();
    EXPECT_EQ(QuitRequest, answer);
  }
  QuitRequest = false;
  // Two answers times two ways of closing: the hook is asked once for each.
  EXPECT_EQ(calls, 4);
}

TEST_F(CloseHookTest, BindingAgainReplacesProcedureAndForm) {
  HmiForm second;
  second.SetName("SECOND");
  second.show();
  int secondCalls = 0;
  CurrentForm = &second;
  HookCloseQuery(hook, [&](bool&) { ++secondCalls; });
  // allow is still false here, so a hook still bound to this form would refuse and leave it
  // visible.
  form->close();
  EXPECT_FALSE(form->isVisible()) << "the first form is no longer hooked";
  EXPECT_EQ(calls, 0);
  second.close();
  EXPECT_EQ(secondCalls, 1);
}

}  // namespace

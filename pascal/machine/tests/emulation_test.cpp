#include <gtest/gtest.h>

#if defined(__i386__)

#include <csignal>
#include <cstdlib>
#include <string>

#include "pascal/machine/emulation.h"

// The variable forces the answer without a probe; otherwise only a machine where both findings hold
// is native, and the x87 probe is not run where the thread area fails.
TEST(EmulationDecision, FollowsTheVariableOrTheProbe) {
  struct Case {
    const char* variable;
    bool threadAreaIsOwn, x87StackSurvives;
    bool emulated;
    const char* probes;  // the probes run, in order: t the thread area's, x the x87 stack's
  } cases[] = {
      {nullptr, true, true, false, "tx"},  // native
      {nullptr, false, true, true, "t"},   // a descriptor shared by all threads
      {nullptr, false, false, true, "t"},  // qemu-i386 7.2
      {nullptr, true, false, true, "tx"},  // the x87 stack lost
      {"1", true, true, true, ""},
      {"0", false, false, false, ""},
      {"", true, true, false, "tx"},
      {"yes", false, true, true, "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.variable ? c.variable : "unset") << ", thread area " << c.threadAreaIsOwn
                                    << ", x87 stack " << c.x87StackSurvives);
    std::string run;
    auto threadArea = [&] {
      run += 't';
      return c.threadAreaIsOwn;
    };
    auto x87Stack = [&] {
      run += 'x';
      return c.x87StackSurvives;
    };
    EXPECT_EQ(DecideEmulated(c.variable, {threadArea, x87Stack}), c.emulated);
    EXPECT_EQ(run, c.probes);
  }
}

// The probe says what the launcher knew when it started this test: it passes KPLC_UNDER_QEMU=1 to a
// program it runs under qemu-i386 and nothing to one it runs natively.
TEST(EmulationProbe, AgreesWithTheLauncher) {
  const bool launchedUnderQemu = std::getenv("KPLC_UNDER_QEMU") != nullptr;
  EXPECT_EQ(DecideEmulated(nullptr, MachineProbe(SIGUSR1)), launchedUnderQemu);
}

#endif

// The tester's exchange on a bare pseudo-terminal whose master side the test writes: a line that sends
// bytes without end cannot grow the frame buffer without bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/registry.h"
#include "platform/serialport.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "tools/tesker/hostlinkframe.h"
#include "tools/tesker/hostlinktester.h"

TEST(HostLinkTester, AnEndlessAnswerIsCutAtTheBoundAndCountedAsAnError) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  ASSERT_TRUE(platform::regCreateKey("SOFTWARE\\BREVANE\\SERIAL"));
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM3", ptsname(master)));
  HostLinkTester tester;
  const TesterLine line{"3", "9600", "N", "8", "1"};
  tester.Request("TS00");
  const uint32_t now = 1000;  // the tester's clock stands still: no time-out comes
  // The tester's cycles until one reports an outcome: the pseudo-terminal hands the bytes written on
  // its master side over in its own time, later on a busy machine.
  auto awaitOutcome = [&] {
    std::u16string outcome;
    WaitFor([&] {
      for (size_t i = 0; i <= HostLinkTester::FrameBound && outcome.empty(); ++i)
        if (const char16_t* shown = tester.Cycle(now, line, "0", false).outcome) outcome = shown;
      return !outcome.empty();
    });
    return outcome;
  };
  EXPECT_TRUE(tester.Cycle(now, line, "0", false).sent);
  const std::string endless(HostLinkTester::FrameBound + 1, '@');
  ASSERT_EQ(write(master, endless.data(), endless.size()), ssize_t(endless.size()));
  EXPECT_EQ(awaitOutcome(), EndCodeText("18"));
  EXPECT_EQ(tester.ErrorCount(), 1);
  EXPECT_TRUE(tester.Awaiting()) << "the answer may still come before the time-out";
  const std::string answer = "@00TS00" + HostLinkFcs("@00TS00") + "*\r";
  ASSERT_EQ(write(master, answer.data(), answer.size()), ssize_t(answer.size()));
  EXPECT_EQ(awaitOutcome(), u"Commande OK") << "read anew after the reset";
  EXPECT_FALSE(platform::serialIsOpen(3));
  close(master);
}

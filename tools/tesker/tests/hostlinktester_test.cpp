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
  uint32_t now = 1000;
  EXPECT_TRUE(tester.Cycle(now, line, "0", false).sent);
  const std::string endless(HostLinkTester::FrameBound + 1, '@');
  ASSERT_EQ(write(master, endless.data(), endless.size()), ssize_t(endless.size()));
  usleep(20000);
  std::u16string outcome;
  for (size_t i = 0; i < endless.size() && outcome.empty(); ++i)
    if (const char16_t* shown = tester.Cycle(now, line, "0", false).outcome) outcome = shown;
  EXPECT_EQ(outcome, EndCodeText("18"));
  EXPECT_EQ(tester.ErrorCount(), 1);
  EXPECT_TRUE(tester.Awaiting()) << "the answer may still come before the time-out";
  const std::string answer = "@00TS00" + HostLinkFcs("@00TS00") + "*\r";
  ASSERT_EQ(write(master, answer.data(), answer.size()), ssize_t(answer.size()));
  usleep(20000);
  outcome.clear();
  for (int i = 0; i < 40 && outcome.empty(); ++i)
    if (const char16_t* shown = tester.Cycle(now, line, "0", false).outcome) outcome = shown;
  EXPECT_EQ(outcome, u"Commande OK") << "read anew after the reset";
  EXPECT_FALSE(platform::serialIsOpen(3));
  close(master);
}

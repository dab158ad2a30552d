// The Host Link peer answers as the tests of Tesker and of the Omron driver expect: seen from a serial
// port of the layer, as those programs see it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/registry.h"
#include "platform/serialport.h"
#include "platform/tests/isolated.h"
#include "tools/shared/tests/hostlinkpeer.h"
#include "unit32/serialtext/serialtext.h"

namespace {

// Each test gets a fresh peer, with empty memory, no fault and every unit served, opened through
// the port layer as COM2. TearDown closes the port while peer_ still exists.
class Peer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer_.Ok());
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM2", peer_.Device()));
    platform::SerialOpenFailure failure;
    ASSERT_TRUE(platform::serialOpen("2", "9600", "E", "7", "2", failure)) << SerialCauseText(failure);
  }
  void TearDown() override { platform::serialClose(2); }

  // Sends "@", unit and command with its FCS and terminator; the answer up to CR, empty after a second.
  std::string Ask(const std::string& unitAndCommand) {
    std::string text = "@" + unitAndCommand;
    platform::serialSend(2, text + HostLinkPeer::Fcs(text) + "*\r");
    std::string answer;
    // Stops at the first CR, so a split answer yields only its first frame. When no answer is
    // expected, the full second is spent.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         std::chrono::steady_clock::now() < end && (answer.empty() || answer.back() != '\r');) {
      if (platform::serialCharAvailable(2)) answer += char(platform::serialReadChar(2));
    }
    return answer;
  }
  static std::string Framed(const std::string& text) { return text + HostLinkPeer::Fcs(text) + "*\r"; }

  HostLinkPeer peer_;
};

}  // namespace

TEST_F(Peer, AnswersReadsWritesAndCommands) {
  // 0x40 ^ 0x54 ^ 0x53 is 0x47; the zeros cancel in pairs.
  EXPECT_EQ(HostLinkPeer::Fcs("@00TS00"), "47");
  peer_.SetWord('D', 100, 0x1234);
  peer_.SetWord('G', 3, 1);
  EXPECT_EQ(Ask("00TS00"), Framed("@00TS00"));
  // Address 101 was never set and reads as 0000 after the 1234 of address 100.
  EXPECT_EQ(Ask("01RD01000002"), Framed("@01RD0012340000"));
  // Flags 0 to 3 take one character each: "0001" after the end code "00".
  EXPECT_EQ(Ask("01RG00000004"), Framed("@01RG000001"));
  EXPECT_EQ(Ask("01WH00070042FFFF"), Framed("@01WH00"));
  EXPECT_EQ(peer_.Word('H', 7), 0x42);
  EXPECT_EQ(peer_.Word('H', 8), 0xFFFF);
  EXPECT_EQ(Ask("00SC02"), Framed("@00SC00"));
  EXPECT_EQ(peer_.Mode(), "02");
  EXPECT_EQ(Ask("00W#CNT 00120500"), Framed("@00W#00"));
  EXPECT_EQ(Ask("00R#CNT 0012"), Framed("@00R#000500"));
  // The log keeps the check sequence and "*", but not the CR.
  EXPECT_EQ(peer_.Frames().front(), "@00TS0047*");
}

TEST_F(Peer, FaultsOnDemand) {
  std::string bad = "@00RD00000001";
  // Sent by hand, since Ask adds the right sum, which is 57 here.
  platform::serialSend(2, bad + "00*\r");
  std::string answer;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
       std::chrono::steady_clock::now() < end && (answer.empty() || answer.back() != '\r');)
    if (platform::serialCharAvailable(2)) answer += char(platform::serialReadChar(2));
  EXPECT_EQ(answer, Framed("@00RD13")) << "a frame with a wrong FCS gets end code 13";

  peer_.SetFault(HostLinkPeer::Fault::EndCode, "0B");
  EXPECT_EQ(Ask("00RD00000001"), Framed("@00RD0B"));
  peer_.SetFault(HostLinkPeer::Fault::WrongUnit);
  EXPECT_EQ(Ask("04RD00000001"), Framed("@05RD000000"));
  peer_.SetFault(HostLinkPeer::Fault::BadFcs);
  EXPECT_NE(Ask("00RD00000001"), Framed("@00RD000000"));
  peer_.SetFault(HostLinkPeer::Fault::Silent);
  EXPECT_EQ(Ask("00RD00000001"), "");
  // The silence must be lifted first, or it would hide whether the unit filter works.
  peer_.SetFault(HostLinkPeer::Fault::None);
  peer_.ServeUnits({7});
  EXPECT_EQ(Ask("00RD00000001"), "");
  EXPECT_EQ(Ask("07RD00000001"), Framed("@07RD000000"));
}

// A long answer comes in frames, each next one asked for with a CR; a long command is taken in frames,
// each answered with a CR.
TEST_F(Peer, SplitsLongAnswersAndTakesSplitCommands) {
  std::string words;
  for (int i = 0; i < 40; ++i) {
    peer_.SetWord('D', i, uint16_t(0x100 + i));
    char hex[8];
    snprintf(hex, sizeof hex, "%04X", 0x100 + i);
    words += hex;
  }
  // Ends a frame that is not the last: a check sequence and CR, with no "*".
  auto Intermediate = [](const std::string& text) { return text + HostLinkPeer::Fcs(text) + "\r"; };
  auto Next = [&](const std::string& text) {
    platform::serialSend(2, text);
    std::string answer;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         std::chrono::steady_clock::now() < end && (answer.empty() || answer.back() != '\r');)
      if (platform::serialCharAvailable(2)) answer += char(platform::serialReadChar(2));
    return answer;
  };
  // "@00RD00" and 30 words of four digits fill the 127 characters of a first frame.
  EXPECT_EQ(Ask("00RD00000040"), Intermediate("@00RD00" + words.substr(0, 120)));
  // The other 10 words come without unit, header or end code.
  EXPECT_EQ(Next("\r"), Framed(words.substr(120)));
  EXPECT_EQ(Next("\r"), "") << "nothing more to ask for";

  // 29 words here and 2 in the next frame make 31, stored at addresses 10 to 40. The split falls
  // between words, but the peer joins the text before decoding it.
  std::string head = "@00WH0010" + words.substr(0, 116);
  EXPECT_EQ(Next(Intermediate(head)), "\r");
  EXPECT_EQ(Next(Framed(words.substr(116, 8))), Framed("@00WH00"));
  EXPECT_EQ(peer_.Word('H', 10), 0x100);
  // Address 40 holds the word with index 30: 0x100 + 30 = 0x11E. Address 41 shows that nothing was
  // written past the end.
  EXPECT_EQ(peer_.Word('H', 40), 0x11E);
  EXPECT_EQ(peer_.Word('H', 41), 0);
}

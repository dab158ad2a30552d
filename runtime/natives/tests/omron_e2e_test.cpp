// PCOmron as Tesker generates it, compiled by kpc and run by the real run-time with COM1 on a Host
// Link PLC peer: reads of every area into the PLC's words and Booleans, writes into the peer's memory,
// the status of each request, the faulty answers that fail a request while the round robin goes on,
// and the longest reads and writes, whose answers and commands go in several frames.
#include "runtime/natives/tests/driverproject.h"

#include <algorithm>

namespace {

using OmronDriver = DriverProject;

TEST_F(OmronDriver, RunsItsRoundRobinAgainstAHostLinkPeer) {
  const std::vector<HostLinkRequest> requests = {
      {"01", "RD", "0100", 3, "MOTS"},    {"01", "RR", "0010", 2, "MOTS[3]"}, {"01", "RH", "0005", 1, "MOTS[5]"},
      {"01", "RC", "0002", 1, "MOTS[6]"}, {"01", "RG", "0000", 4, "FLAGS[2]"}, {"01", "WD", "0200", 2, "OUTW"},
      {"01", "WR", "0020", 1, "OUTW[2]"}, {"01", "WH", "0030", 1, "OUTW[3]"}, {"02", "RD", "0000", 1, "MOTS[9]"},
      // Requests that make no valid frame: never sent, over at once with status False.
      {"01", "RD", "12345", 1, "MOTS[8]"}, {"01", "RD", "0000", 0, "MOTS[8]"}, {"01", "RD", "0000", 256, "MOTS"},
      {"1*", "RD", "0000", 1, "MOTS[8]"}, {"01", "XX", "0000", 1, "MOTS[8]"},
  };
  ASSERT_TRUE(Compile("PCOmron", PCOmronText(requests, 1, {"9600", "", "Paire", "2", "7"})));
  peer_.ServeUnits({1});
  const std::pair<char, int> words[] = {{'D', 100}, {'D', 101}, {'D', 102}, {'R', 10}, {'R', 11}, {'H', 5}, {'C', 2}};
  const uint16_t values[] = {1, 0xBEEF, 65535, 42, 43, 4660, 9};
  for (size_t i = 0; i < 7; ++i) peer_.SetWord(words[i].first, words[i].second, values[i]);
  peer_.SetWord('G', 0, 1), peer_.SetWord('G', 3, 1);
  ASSERT_NO_FATAL_FAILURE(StartRuntime("PCOMRON\n"));
  ASSERT_TRUE(WaitFor([] { return GetVarBool("COMOMRONOK"); })) << "COM1 opens at the first scan";
  SetVarWord("OUTW[0]", 0x1234), SetVarWord("OUTW[1]", 65535), SetVarWord("OUTW[2]", 7), SetVarWord("OUTW[3]", 8);

  ASSERT_TRUE(WaitFor([&] { return Status("STATUSOMRON", 1, 8, true) && peer_.Word('H', 30) == 8; }))
      << "MOTS[0] " << GetVarWord("MOTS[0]") << ", frames " << peer_.Frames().size();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetVarWord("MOTS[" + std::to_string(i) + "]"), values[i]) << i;
  EXPECT_EQ(GetVarWord("MOTS[7]"), 0) << "nothing past the count";
  const bool flags[8] = {false, false, true, false, false, true, false, false};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetVarBool("FLAGS[" + std::to_string(i) + "]"), flags[i]) << i;
  EXPECT_EQ(peer_.Word('D', 200), 0x1234);
  EXPECT_EQ(peer_.Word('D', 201), 65535);
  EXPECT_EQ(peer_.Word('R', 20), 7);
  std::vector<std::string> frames = peer_.Frames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), "@01RD01000003" + HostLinkPeer::Fcs("@01RD01000003") + "*"),
            frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), "@01WD02001234FFFF" + HostLinkPeer::Fcs("@01WD02001234FFFF") + "*"),
            frames.end());
  ASSERT_TRUE(WaitFor([&] {
    auto f = peer_.Frames();
    return std::count(f.begin(), f.end(), "@02RD00000001" + HostLinkPeer::Fcs("@02RD00000001") + "*") >= 2;
  })) << "the silent unit's request is over at its time-out and the round robin comes back to it";
  EXPECT_FALSE(GetVarBool("STATUSOMRON[9]"));
  EXPECT_TRUE(Status("STATUSOMRON", 10, 14, false));
  frames = peer_.Frames();
  for (const std::string& f : frames) {
    bool unsent = f.substr(1, 2) == "1*" || f.find("12345") != std::string::npos || f.substr(3, 2) == "XX" ||
                  (f[3] == 'R' && (f.substr(9, 4) == "0000" || f.substr(9, 4) == "0256"));
    EXPECT_FALSE(unsent) << f;
  }

  // Every faulty answer fails each request; the round robin goes on, and a good answer succeeds again.
  using F = HostLinkPeer::Fault;
  for (F fault : {F::BadFcs, F::EndCode, F::Silent, F::WrongUnit, F::WrongHeader, F::Short, F::Garbled, F::Long}) {
    peer_.SetFault(fault, "13");
    peer_.SetWord('D', 100, 0);
    EXPECT_TRUE(WaitFor([&] { return Status("STATUSOMRON", 1, 8, false); })) << int(fault);
    EXPECT_EQ(GetVarWord("MOTS[0]"), 1) << int(fault) << ": a failed read leaves its words";
    peer_.SetFault(F::None);
    EXPECT_TRUE(WaitFor([&] { return Status("STATUSOMRON", 1, 8, true) && GetVarWord("MOTS[0]") == 0; }))
        << int(fault);
    peer_.SetWord('D', 100, 1);
    EXPECT_TRUE(WaitFor([&] { return GetVarWord("MOTS[0]") == 1; })) << int(fault);
  }
}

// 255 words read and written and 255 flags read: each answer and the write command in several frames.
TEST_F(OmronDriver, ReadsAndWritesEveryCountInSeveralFrames) {
  const std::vector<HostLinkRequest> requests = {
      {"01", "RD", "0000", 255, "LONGW"}, {"01", "RG", "0000", 255, "LONGF"}, {"01", "WD", "1000", 255, "LONGO"}};
  ASSERT_TRUE(Compile("PCOmron", PCOmronText(requests, 1, {"19200", "", "Paire", "2", "7"})));
  for (int i = 0; i < 255; ++i) peer_.SetWord('D', i, uint16_t(0x5000 + i)), peer_.SetWord('G', i, i % 3 == 0);
  ASSERT_NO_FATAL_FAILURE(StartRuntime("PCOMRON\n"));
  ASSERT_TRUE(WaitFor([] { return GetVarBool("COMOMRONOK"); }));
  for (int i = 0; i < 255; ++i) SetVarWord("LONGO[" + std::to_string(i) + "]", uint16_t(0xA000 + i));

  ASSERT_TRUE(WaitFor([&] { return Status("STATUSOMRON", 1, 3, true) && peer_.Word('D', 1254) == 0xA000 + 254; }));
  for (int i : {0, 29, 30, 60, 61, 254}) {
    EXPECT_EQ(GetVarWord("LONGW[" + std::to_string(i) + "]"), 0x5000 + i) << i;
    EXPECT_EQ(GetVarBool("LONGF[" + std::to_string(i) + "]"), i % 3 == 0) << i;
  }
  for (int i = 0; i < 255; ++i) ASSERT_EQ(peer_.Word('D', 1000 + i), 0xA000 + i) << i;
  const std::vector<std::string> frames = peer_.Frames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), "@01RD00000255" + HostLinkPeer::Fcs("@01RD00000255") + "*"),
            frames.end());
}

}  // namespace

// The link's turn against other programs: one that keeps it is waited for no longer than
// LinkTurnWaitMs, nothing is written meanwhile, the operation says why, and the end of that program
// frees the turn at once; one that takes it back to back keeps nobody waiting longer than its own turn.
// Every step is bounded: a turn that never comes fails the test at that step.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/shm.h"
#include "platform/tests/boundedstep.h"
#include "platform/tests/waitfor.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/dictionary/traduit.h"

namespace {

using namespace std::chrono;

class LinkTurnHeld : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkInt(LKPUNUMBER, -1);
    SetLinkText(LCYCLOR, RuntimeLoadedStatus);  // a run-time said to be there, that answers nothing
  }
  void TearDown() override {
    for (pid_t peer : peers_) {
      kill(peer, SIGKILL);
      waitpid(peer, nullptr, 0);
    }
    UnitTest::TearDown();
  }

  // Another program (linkturn_peer with args); its output goes to peer<n>.out.
  pid_t StartPeer(std::vector<std::string> args) {
    const std::string out = Output(peers_.size());
    const pid_t peer = fork();
    if (peer == 0) {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      std::vector<char*> argv{const_cast<char*>(LINKTURN_PEER)};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(LINKTURN_PEER, argv.data());
      _exit(127);
    }
    EXPECT_GT(peer, 0);
    peers_.push_back(peer);
    return peer;
  }
  std::string Output(size_t peer) const { return (folder_ / ("peer" + std::to_string(peer) + ".out")).string(); }
  std::string Said(size_t peer) const {
    std::ifstream in(Output(peer));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Kill(size_t peer) {
    ASSERT_EQ(kill(peers_[peer], SIGKILL), 0);
    ASSERT_EQ(waitpid(peers_[peer], nullptr, 0), peers_[peer]);
  }
  // The programs holding a place at the link's turn, in it or waiting: each keeps a lock of the link
  // table's object, which the kernel lists in /proc/locks as "N: OFDLCK ADVISORY WRITE -1 MAJ:MIN:INODE".
  static int PlacesHeld() {
    struct stat st;
    if (stat(("/dev/shm" + platform::SharedBlock::objectName(LinkTableName)).c_str(), &st) != 0) return -1;
    const std::string inode = ":" + std::to_string(st.st_ino);
    std::ifstream locks("/proc/locks");
    int places = 0;
    for (std::string line; std::getline(locks, line);)
      if (line.find("OFDLCK") != std::string::npos && line.find(" -> ") == std::string::npos &&
          line.find(inode + " ") != std::string::npos)
        ++places;
    return places;
  }

  std::vector<pid_t> peers_;
};

template <class Run>
milliseconds Timed(Run run) {
  const auto start = steady_clock::now();
  run();
  return duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST_F(LinkTurnHeld, AProgramThatKeepsTheTurnHoldsOthersBackForABoundedTimeAndItsEndFreesIt) {
  StartPeer({"hold"});
  ASSERT_TRUE(WaitFor([&] { return Said(0) == "held\n"; })) << "the peer holds the turn: " << Said(0);
  SetLinkText(LNOMKPU, "BEFORE");
  SetLinkInt(LKPUCOMMANDE, CmdNone);

  // A load: its nested turns are refused at once, so the whole load waits once.
  std::string refusal;
  testing::internal::CaptureStderr();
  milliseconds waited;
  {
    BoundedStep step("a load beside a holder", milliseconds(3 * LinkTurnWaitMs));
    waited = Timed([&] { refusal = LoadCompiledUnit("Prog.pas"); });
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GE(waited.count(), LinkTurnWaitMs);
  EXPECT_LT(waited.count(), 2 * LinkTurnWaitMs) << "waited once";
  EXPECT_EQ(refusal, LinkBusyText);
  EXPECT_TRUE(LinkTurnRefused());
  EXPECT_TRUE(LastCommandTimedOut());
  EXPECT_EQ(LinkText(LCHARGEKPU), "") << "nothing written";
  EXPECT_NE(said.find(TranslateUtf8(LinkBusyText)), std::string::npos) << said;

  // The run-time is not taken as gone for a question that could not be asked. The holder is now taken
  // to hang on: the question waits no longer than a command, and stderr is not told again.
  testing::internal::CaptureStderr();
  {
    BoundedStep step("a question beside a holder taken to hang", milliseconds(3 * CommandTimeoutMs));
    waited = Timed([] { EXPECT_TRUE(CheckRuntimeAlive()); });
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GE(waited.count(), CommandTimeoutMs);
  EXPECT_LT(waited.count(), LinkTurnWaitMs);
  EXPECT_EQ(LinkText(LCYCLOR), RuntimeLoadedStatus) << "left";
  EXPECT_EQ(LinkText(LNOMKPU), "BEFORE");
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdNone);

  // Killed while holding it: the turn is free, and the next request is written and waits for its answer
  // as usual.
  ASSERT_NO_FATAL_FAILURE(Kill(0));
  {
    BoundedStep step("a question once the holder is gone", milliseconds(3 * CommandTimeoutMs));
    waited = Timed([] { EXPECT_FALSE(IsProgramLoaded("PROG")); });
  }
  EXPECT_FALSE(LinkTurnRefused());
  EXPECT_TRUE(LastCommandTimedOut()) << "no run-time answers";
  EXPECT_LT(waited.count(), 2 * CommandTimeoutMs);
  EXPECT_EQ(LinkText(LNOMKPU), "PROG");
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdNone) << "the unanswered code withdrawn";
}

// Turns come in the order they were asked for: behind a holder, a program that waits gets the turn when
// the holder ends; one that ended while it waited is passed over, and so is this process's own place,
// given up when its wait ran out.
TEST_F(LinkTurnHeld, TurnsComeInTheOrderAskedAndPlacesLeftByProgramsThatEndedArePassedOver) {
  StartPeer({"hold"});
  ASSERT_TRUE(WaitFor([&] { return Said(0) == "held\n"; })) << Said(0);
  {
    BoundedStep step("a turn refused beside a holder", milliseconds(3 * LinkTurnWaitMs));
    LinkTurn refused;
    EXPECT_FALSE(refused);
  }
  StartPeer({"hold"});  // waits behind the first
  StartPeer({"hold"});  // and this one behind it
  ASSERT_TRUE(WaitFor([] { return PlacesHeld() == 3; })) << PlacesHeld() << " places held";

  ASSERT_NO_FATAL_FAILURE(Kill(1));  // ended while it waited
  ASSERT_NO_FATAL_FAILURE(Kill(0));
  ASSERT_TRUE(WaitFor([&] { return Said(2) == "held\n"; }, milliseconds(CommandTimeoutMs)))
      << "the turn passes over the ended waiter to the next: " << Said(2);
  EXPECT_EQ(Said(1), "");

  ASSERT_NO_FATAL_FAILURE(Kill(2));
  const auto start = steady_clock::now();
  BoundedStep step("the turn once every other program ended", milliseconds(3 * CommandTimeoutMs));
  LinkTurn turn;
  EXPECT_TRUE(turn);
  EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), CommandTimeoutMs);
}

// A program that takes the turn back to back (a watcher, a tool polling the run-time) keeps the turns
// of others waiting no longer than one of its own: while this process waits for each of its turns, the
// other program ends the turn it was in and at most one it asked for at the same moment (plus one when
// the machine's load stops this process for a whole turn of the other's between its look and its ask),
// whatever the load makes of the times; and it goes on taking its turns in between.
TEST_F(LinkTurnHeld, AProgramTakingTheTurnBackToBackKeepsNoOtherWaiting) {
  constexpr int PeerTurnMs = 20;
  StartPeer({"busy", std::to_string(PeerTurnMs)});
  auto peerTurns = [&] {  // one byte a turn
    struct stat st;
    return stat(Output(0).c_str(), &st) == 0 ? long(st.st_size) : 0L;
  };
  ASSERT_TRUE(WaitFor([&] { return peerTurns() > 0; })) << Said(0);

  const long before = peerTurns();
  long most = 0;
  milliseconds longest(0);
  for (int i = 0; i < 40; ++i) {
    BoundedStep step("a turn beside a program taking turns back to back", milliseconds(2 * LinkTurnWaitMs));
    const long asked = peerTurns();
    const auto start = steady_clock::now();
    LinkTurn turn;
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - start);
    const long during = peerTurns() - asked;
    ASSERT_TRUE(turn) << "turn " << i;
    ASSERT_LE(during, 3) << "turn " << i << " waited " << waited.count() << " ms while the other program took "
                         << during << " turns";
    most = std::max(most, during);
    longest = std::max(longest, waited);
    std::this_thread::sleep_for(milliseconds(2));  // a short request of its own
  }
  ASSERT_TRUE(WaitFor([&] { return peerTurns() > before + 20; }))
      << "the other program took its turns meanwhile: " << before << " then " << peerTurns();
  RecordProperty("longest_wait_ms", std::to_string(longest.count()));
  RecordProperty("most_turns_of_the_other_during_a_wait", std::to_string(most));
}

}  // namespace

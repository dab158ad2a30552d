// The link's turn against another program that keeps it: it is waited for no longer than
// LinkTurnWaitMs, nothing is written meanwhile, the operation says why, and the end of that program
// frees the turn at once.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/tests/waitfor.h"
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
    if (peer_ > 0) {
      kill(peer_, SIGKILL);
      waitpid(peer_, nullptr, 0);
    }
    UnitTest::TearDown();
  }

  // The other program, holding the turn once it has said so in its output file.
  void StartHolder() {
    const std::string said = (folder_ / "peer.out").string();
    peer_ = fork();
    ASSERT_GE(peer_, 0);
    if (peer_ == 0) {
      const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      execl(LINKTURN_PEER, LINKTURN_PEER, "hold", nullptr);
      _exit(127);
    }
    ASSERT_TRUE(WaitFor([&] {
      std::ifstream in(said);
      return std::string(std::istreambuf_iterator<char>(in), {}) == "held\n";
    })) << "the peer holds the turn";
  }

  pid_t peer_ = -1;
};

template <class Run>
milliseconds Timed(Run run) {
  const auto start = steady_clock::now();
  run();
  return duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST_F(LinkTurnHeld, AProgramThatKeepsTheTurnHoldsOthersBackForABoundedTimeAndItsEndFreesIt) {
  ASSERT_NO_FATAL_FAILURE(StartHolder());
  SetLinkText(LNOMKPU, "BEFORE");
  SetLinkInt(LKPUCOMMANDE, CmdNone);

  // A load: its nested turns are refused at once, so the whole load waits once.
  std::string refusal;
  testing::internal::CaptureStderr();
  milliseconds waited = Timed([&] { refusal = LoadCompiledUnit("Prog.pas"); });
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
  waited = Timed([] { EXPECT_TRUE(CheckRuntimeAlive()); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GE(waited.count(), CommandTimeoutMs);
  EXPECT_LT(waited.count(), LinkTurnWaitMs);
  EXPECT_EQ(LinkText(LCYCLOR), RuntimeLoadedStatus) << "left";
  EXPECT_EQ(LinkText(LNOMKPU), "BEFORE");
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdNone);

  // Killed while holding it: the turn is free, and the next request is written and waits for its answer
  // as usual.
  ASSERT_EQ(kill(peer_, SIGKILL), 0);
  ASSERT_EQ(waitpid(peer_, nullptr, 0), peer_);
  peer_ = -1;
  waited = Timed([] { EXPECT_FALSE(IsProgramLoaded("PROG")); });
  EXPECT_FALSE(LinkTurnRefused());
  EXPECT_TRUE(LastCommandTimedOut()) << "no run-time answers";
  EXPECT_LT(waited.count(), 2 * CommandTimeoutMs);
  EXPECT_EQ(LinkText(LNOMKPU), "PROG");
  EXPECT_EQ(LinkInt(LKPUCOMMANDE), CmdNone) << "the unanswered code withdrawn";
}

}  // namespace

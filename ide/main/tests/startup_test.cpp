// The main window's start-up against the real run-time: attached to when present, else started here in
// the project folder; on quit only the one started here is offered for stopping.
#include <filesystem>
#include <fstream>

#include "ide/main/ownruntime.h"
#include "ide/main/tests/kalbenchkit.h"
#include "pascal/machine/sharedimage.h"
#include "platform/shm.h"
#include "platform/tests/threadstate.h"
#include "runtime/instance.h"

namespace {

std::vector<std::string> CommandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
  return words;
}

using Startup = KalbenchTest;

// A run-time stopped (SIGSTOP) when the quit comes stands for one whose close is slow: it is woken and
// closes, leaving its instance mark to nobody.
TEST_F(Startup, NoneRunningStartsItsOwnInTheProjectFolder) {
  struct Case {
    int answer;
    bool stopped;
  };
  for (const Case& c : {Case{AnswerNo, false}, Case{AnswerYes, false}, Case{AnswerYes, true}}) {
    SCOPED_TRACE(std::string(c.answer == AnswerYes ? "Yes" : "No") + (c.stopped ? ", the run-time stopped" : ""));
    SetVarLong("SPARE", 5);
    Start();
    pid_t own = StartedRuntimePid();
    ASSERT_GT(own, 0);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(own) + "/cwd"), project);
    EXPECT_EQ(CommandLine(own).back(), "\\Editor");
    EXPECT_TRUE(RuntimeConnected()) << "MVARGLOB is loaded once the run-time has taken the link";
    EXPECT_EQ(GetVarLong("SPARE"), 0) << "the image was zeroed";
    EXPECT_EQ(GetVarLong("COUNT"), 42) << "the initial values were written";
    if (c.stopped) {
      ASSERT_EQ(kill(own, SIGSTOP), 0);
      ASSERT_TRUE(WaitFor([own] { return ThreadState(own, own) == 'T'; }));
    }

    Quit(c.answer);
    EXPECT_TRUE(Asked("Stop CYCLOR"));
    if (c.answer == AnswerYes) {
      EXPECT_FALSE(Alive(own));
      EXPECT_FALSE(RuntimeInstanceHeld());
      EXPECT_FALSE(std::filesystem::exists("/dev/shm" + platform::SharedBlock::objectName("CYCLOR")));
    } else {
      EXPECT_TRUE(Alive(own));
      EXPECT_TRUE(platform::stopProcess(own));
    }
    FreeForms();
    ShutdownEngine();
    ClearPromptLog();
    UnloadAll();
  }
}

TEST_F(Startup, RuntimeOfTheTestIsAttachedToKeepingItsValues) {
  pid_t theirs = StartRuntime();
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  // The image holds the globals an earlier session placed, with a value changed since.
  SetSharedImageLayout(ReadKpuStamp("MVARGLOB"));
  SetVarLong("COUNT", 7);
  Start();
  EXPECT_EQ(StartedRuntimePid(), -1);
  EXPECT_EQ(GetVarLong("COUNT"), 7);
  EXPECT_EQ(LinkText(LCYCLOR), RuntimeLoadedStatus);
  EXPECT_TRUE(FindProgram("MVARGLOB"));
  Quit(AnswerYes);
  EXPECT_TRUE(PromptLog().empty()) << "no question about a run-time found running";
  EXPECT_TRUE(Alive(theirs));
}

TEST_F(Startup, RuntimeOfAnotherInstanceIsNotPresence) {
  const std::string instance = getenv("KPLC_INSTANCE");
  setenv("KPLC_INSTANCE", (instance + "other").c_str(), 1);
  pid_t other = StartRuntime();
  bool up = WaitFor([] { return RuntimeInstanceHeld(); });
  setenv("KPLC_INSTANCE", instance.c_str(), 1);
  ASSERT_TRUE(up);
  EXPECT_FALSE(RuntimePresent());
  Start();
  EXPECT_GT(StartedRuntimePid(), 0);
  EXPECT_NE(StartedRuntimePid(), other);
  EXPECT_TRUE(RuntimeConnected());
}

TEST_F(Startup, NoRuntimeInTheProgramFolder) {
  QTemporaryDir empty;
  Start(empty.path().toStdString());
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Erreur");
  EXPECT_EQ(PromptLog()[0].text, QString("CYCLOR.EXE non trouvé"));
  EXPECT_EQ(StartedRuntimePid(), -1);
  EXPECT_EQ(GetVarLong("COUNT"), 42) << "the globals are loaded with their initial values all the same";
  Quit(AnswerYes);
  EXPECT_EQ(PromptLog().size(), 1u);
}

TEST_F(Startup, RefusedQuitKeepsTheWindowAndAltQQuits) {
  QTemporaryDir empty;
  Start(empty.path().toStdString());
  bool refuse = true;
  static ObjectList none;  // the engine keeps the list until its shutdown
  RegisterTask("EDITOR", none, [&] { if (refuse) PendingQuitRequest = false; }, nullptr);
  PendingQuitRequest = true;
  Steps(4);
  EXPECT_FALSE(ApplicationTerminated);
  EXPECT_FALSE(ClosingPassFlag);

  refuse = false;
  QTest::keyPress(MainForm(), Qt::Key_Q, Qt::AltModifier);
  for (int i = 0; i < 5 && !ApplicationTerminated; ++i) Steps(1);
  EXPECT_TRUE(ApplicationTerminated);
}

}  // namespace

// The run-time the environment owns, taken on across the restart of the language choice: only by the
// arguments that name it (its process id and start), only while it is still that run-time of this
// user, and then stopped like one started here.
#include <signal.h>

#include <QTemporaryDir>
#include <filesystem>

#include "ide/main/ownruntime.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"

namespace {

class OwnRuntimeTest : public testing::Test {
protected:
  void SetUp() override {
    // A program named as the run-time is, standing for it.
    const std::string program = folder.path().toStdString() + "/cyclor";
    std::filesystem::copy_file("/bin/sleep", program);
    runtime = platform::spawnProcess({program, "600"});
    ASSERT_GT(runtime, 0);
    ASSERT_TRUE(WaitFor([this] { return platform::isProgramProcess(runtime, "cyclor"); })) << "past its start";
    named = std::to_string(runtime) + ":" + std::to_string(platform::processStartTime(runtime));
  }
  void TearDown() override {
    if (runtime > 0) platform::stopProcess(runtime);
    if (other > 0) platform::stopProcess(other);
  }

  QTemporaryDir folder;
  pid_t runtime = -1, other = -1;
  std::string named;  // "pid:start" of the run-time
};

TEST_F(OwnRuntimeTest, TheRuntimeNamedByTheRestartIsTakenOnAndStopped) {
  OwnRuntime own;
  ASSERT_TRUE(own.Adopt({"--runtime", named}));
  EXPECT_TRUE(own.Running());
  EXPECT_EQ(own.Pid(), runtime);
  EXPECT_EQ(own.RestartArguments(), (std::vector<std::string>{"--runtime", named})) << "and passed on again";
  own.Stop();
  EXPECT_FALSE(own.Running());
  EXPECT_TRUE(WaitFor([this] { return kill(runtime, 0) != 0; })) << "stopped";
  EXPECT_TRUE(own.RestartArguments().empty());
}

TEST_F(OwnRuntimeTest, NothingElseIsTakenOn) {
  other = platform::spawnProcess({"/bin/sleep", "600"});
  ASSERT_TRUE(WaitFor([this] { return platform::isProgramProcess(other, "sleep"); }));
  const std::string pid = std::to_string(runtime), start = std::to_string(platform::processStartTime(runtime));
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"--runtime"},
      {"--runtime", named, "more"},
      {"--other", named},
      {"--runtime", pid + ":" + std::to_string(std::stoull(start) + 1)},  // a later process of that id
      {"--runtime", std::to_string(other) + ":" + std::to_string(platform::processStartTime(other))},  // no run-time
      {"--runtime", std::to_string(getpid()) + ":" + std::to_string(platform::processStartTime(getpid()))},
      {"--runtime", pid},
      {"--runtime", ":" + start},
      {"--runtime", "-" + pid + ":" + start},
      {"--runtime", " " + pid + ":" + start},
      {"--runtime", "0:" + start},
      {"--runtime", pid + ":0"},
      {"--runtime", "99999999999999999999999:" + start},
      {"--runtime", "4294967297:" + start},  // an id beyond any process id
  };
  for (const std::vector<std::string>& arguments : refused) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    OwnRuntime own;
    EXPECT_FALSE(own.Adopt(arguments));
    EXPECT_FALSE(own.Running());
    own.Stop();
  }
  EXPECT_EQ(kill(runtime, 0), 0) << "the run-time was left alone";
  EXPECT_EQ(kill(other, 0), 0) << "the other program was left alone";
}

// A run-time that has ended is no longer the one: its id, used again, names another process.
TEST_F(OwnRuntimeTest, ARuntimeThatEndedIsForgotten) {
  OwnRuntime own;
  ASSERT_TRUE(own.Adopt({"--runtime", named}));
  platform::stopProcess(runtime);
  EXPECT_FALSE(own.Running());
  EXPECT_EQ(own.Pid(), -1);
  EXPECT_TRUE(own.RestartArguments().empty());
}

}  // namespace

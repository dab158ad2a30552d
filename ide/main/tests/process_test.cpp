// The program itself, offscreen, in a project of the test's own: it marks itself present in LEDIRUN,
// the run-time it starts answers the link, and SIGTERM or SIGHUP ends it, and that run-time, through
// its closing pass and exit, leaving no shared memory.
#include <signal.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/children.h"
#include "platform/tests/isolated.h"
#include "platform/tests/sharedmemoryof.h"
#include "platform/tests/threadstate.h"
#include "platform/tests/waitfor.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"

namespace {

using namespace std::chrono_literals;

TEST(KalbenchProgram, MarksItselfStartsItsRuntimeAndClosesOnSigterm) {
  QTemporaryDir project;
  platform::regWriteString(ProjectListKey, "", project.path().toStdString());
  ASSERT_TRUE(OpenLinkTable());
  ASSERT_TRUE(InitRuntimeLink());
  void* ediRun = nullptr;
  BindLinkVariable("LEDIRUN", ediRun, 256);
  auto* mark = static_cast<uint8_t*>(ediRun);

  pid_t kalbench = platform::spawnProcess({std::string(KPLC_BIN) + "/kalbench"});
  ASSERT_GT(kalbench, 0);
  EXPECT_TRUE(WaitFor([&] { return LinkText(mark) == "EDIRUN"; }));
  EXPECT_TRUE(WaitFor(RuntimeConnected, 60s)) << "the run-time it started took the link";
  EXPECT_TRUE(CheckRuntimeAlive());
  std::vector<pid_t> children = Children(kalbench);
  ASSERT_EQ(children.size(), 1u);

  kill(kalbench, SIGTERM);
  EXPECT_EQ(platform::waitProcess(kalbench), 0) << "ended by its own closing pass, not by the signal";
  EXPECT_EQ(LinkText(mark), "");
  EXPECT_TRUE(WaitFor([&] { return kill(children[0], 0) != 0; })) << "the run-time it started stopped with it";
  if (kill(children[0], 0) == 0) kill(children[0], SIGKILL);
}

// A closed terminal or a logout (SIGHUP) ends the session as SIGTERM does, also when the run-time's
// close is slow -- here it is stopped (SIGSTOP) when the signal comes. Each run in an instance this
// process never opens, so that what stays in /dev/shm is the programs' own.
TEST(KalbenchProgram, SigtermAndSighupStopItsRuntimeAndLeaveNoSharedMemory) {
  QTemporaryDir project;
  const std::string own = getenv("KPLC_INSTANCE");
  struct Case {
    int signal;
    bool stopped;
  };
  for (const Case& c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.stopped ? ", the run-time stopped" : ""));
    const std::string instance = own + "sig" + std::to_string(c.signal) + (c.stopped ? "stopped" : "");
    setenv("KPLC_INSTANCE", instance.c_str(), 1);
    platform::regWriteString(ProjectListKey, "", project.path().toStdString());
    pid_t kalbench = platform::spawnProcess({std::string(KPLC_BIN) + "/kalbench"});
    setenv("KPLC_INSTANCE", own.c_str(), 1);
    ASSERT_GT(kalbench, 0);
    ASSERT_TRUE(WaitFor([&] { return Children(kalbench).size() == 1 && SharedMemoryOf(instance).size() >= 6; }, 60s))
        << "its blocks and those of the run-time it started";
    const pid_t runtime = Children(kalbench)[0];
    if (c.stopped) {
      ASSERT_EQ(kill(runtime, SIGSTOP), 0);
      ASSERT_TRUE(WaitFor([&] { return ThreadState(runtime, runtime) == 'T'; }));
    }

    kill(kalbench, c.signal);
    EXPECT_EQ(platform::waitProcess(kalbench), 0) << "ended by its own closing pass, not by the signal";
    EXPECT_TRUE(WaitFor([&] { return kill(runtime, 0) != 0; })) << "the run-time it started stopped with it";
    if (kill(runtime, 0) == 0) kill(runtime, SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return SharedMemoryOf(instance).empty(); }));
  }
}

}  // namespace

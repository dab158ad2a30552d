// The program itself, offscreen, in a project of the test's own: it marks itself present in LEDIRUN,
// the run-time it starts answers the link, and SIGTERM ends it, and that run-time, through its closing
// pass and exit.
#include <signal.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"

namespace {

// The child processes of pid.
std::vector<pid_t> Children(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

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
  EXPECT_TRUE(WaitFor(RuntimeConnected)) << "the run-time it started took the link";
  EXPECT_TRUE(CheckRuntimeAlive());
  std::vector<pid_t> children = Children(kalbench);
  ASSERT_EQ(children.size(), 1u);

  kill(kalbench, SIGTERM);
  EXPECT_EQ(platform::waitProcess(kalbench), 0) << "ended by its own closing pass, not by the signal";
  EXPECT_EQ(LinkText(mark), "");
  EXPECT_TRUE(WaitFor([&] { return kill(children[0], 0) != 0; })) << "the run-time it started stopped with it";
  if (kill(children[0], 0) == 0) kill(children[0], SIGKILL);
}

}  // namespace

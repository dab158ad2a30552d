#include "platform/tests/testkeeper.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/process.h"
#include "platform/tests/testfolder.h"

bool StartTestKeeper() {
  static const bool started = [] {
    RemoveFoldersOfEndedTestPrograms();
    const pid_t self = getpid();
    const std::string mark = std::to_string(self) + "." + std::to_string(platform::processStartTime(self));
    setenv(TestProgramVariable, mark.c_str(), 1);
    const std::string entry = std::string(TestProgramVariable) + "=" + mark;
    return platform::spawnProcess({KPLC_TEST_KEEPER, std::to_string(self), entry}) > 0;
  }();
  return started;
}

std::string MakeTestFolder(const std::string& what) {
  if (!StartTestKeeper()) return "";
  const std::string named = what.empty() ? "" : what + "-";
  std::string folder = TestFolderPrefix + getenv(TestProgramVariable) + "-" + named + "XXXXXX";
  return mkdtemp(folder.data()) ? folder : "";
}

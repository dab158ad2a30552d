#include "platform/tests/testkeeper.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "platform/tests/testfolder.h"

namespace {

// When the process started, as every other process reads it. Under qemu-user a program's own stat file
// ("/proc/self/stat", "/proc/<its id>/stat") is qemu's making, with a start of qemu's reckoning: the
// path with a doubled slash is the kernel's file, which qemu passes on.
unsigned long long StartTime(pid_t pid) {
  std::ifstream in("/proc//" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(std::min(line.size(), line.rfind(')') + 1)));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n)
    if (n == 22) return std::strtoull(field.c_str(), nullptr, 10);
  return 0;
}

}  // namespace

bool StartTestKeeper() {
  static const bool started = [] {
    RemoveFoldersOfEndedTestPrograms();
    const pid_t self = getpid();
    const std::string mark = std::to_string(self) + "." + std::to_string(StartTime(self));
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

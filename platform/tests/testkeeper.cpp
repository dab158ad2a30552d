#include "platform/tests/testkeeper.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/process.h"

bool StartTestKeeper() {
  static const bool started = [] {
    const pid_t self = getpid();
    const std::string mark = std::to_string(self) + "." + std::to_string(platform::processStartTime(self));
    setenv("KPLC_TEST_PROGRAM", mark.c_str(), 1);
    return platform::spawnProcess({KPLC_TEST_KEEPER, std::to_string(self), "KPLC_TEST_PROGRAM=" + mark}) > 0;
  }();
  return started;
}

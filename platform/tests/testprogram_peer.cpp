// A test program as the suite builds them, which the tests kill: its one test starts the program that
// KPLC_PEER_PROGRAM names (words separated by spaces), creates the file KPLC_PEER_READY, then waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"

TEST(TestProgramPeer, StartsAProgramAndWaitsToBeKilled) {
  const char* ready = std::getenv("KPLC_PEER_READY");
  const char* program = std::getenv("KPLC_PEER_PROGRAM");
  ASSERT_TRUE(ready && program);
  std::vector<std::string> command;
  std::istringstream words(program);
  for (std::string word; words >> word;) command.push_back(word);
  ASSERT_GT(platform::spawnProcess(command), 0);
  std::ofstream{ready};
  for (;;) pause();
}

// A test program as the suite builds them, which the tests kill: its one test opens the shared blocks
// "PEEROWN" and "PEERSHARED" of its own instance, makes a folder of its own with no block in it (as a
// project folder before its run-time starts), starts the program that KPLC_PEER_PROGRAM names (words
// separated by spaces), writes its instance, lock folder and that folder to the file KPLC_PEER_READY,
// then waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/shm.h"
#include "platform/tests/isolated.h"
#include "platform/tests/testkeeper.h"

TEST(TestProgramPeer, StartsAProgramAndWaitsToBeKilled) {
  const char* ready = std::getenv("KPLC_PEER_READY");
  const char* program = std::getenv("KPLC_PEER_PROGRAM");
  ASSERT_TRUE(ready && program);
  platform::SharedBlock own, shared;
  ASSERT_TRUE(own.open("PEEROWN", 64) && shared.open("PEERSHARED", 64));
  const std::string project = MakeTestFolder("project");
  ASSERT_NE(project, "");
  std::vector<std::string> command;
  std::istringstream words(program);
  for (std::string word; words >> word;) command.push_back(word);
  ASSERT_GT(platform::spawnProcess(command), 0);
  const std::string written = std::string(ready) + ".part";
  std::ofstream(written) << std::getenv("KPLC_INSTANCE") << '\n'
                         << std::getenv("KPLC_LOCK_FOLDER") << '\n'
                         << project << '\n';
  ASSERT_EQ(std::rename(written.c_str(), ready), 0);
  for (;;) pause();
}

#pragma once
// Gives a test process shared-memory names, a folder for their lock files and a registry store of its
// own (KPLC_INSTANCE, KPLC_LOCK_FOLDER and XDG_CONFIG_HOME), so tests run in parallel with each other and
// beside a user's programs. What the program leaves there when it is killed, its keeper removes, or the
// next test program when the keeper was killed with it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/testfolder.h"
#include "platform/tests/testkeeper.h"

class IsolatedEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    setenv("KPLC_INSTANCE", ("test" + std::to_string(getpid())).c_str(), 1);
    // Named with the program's mark, so that its keeper removes it should the program end before TearDown.
    configHome_ = MakeTestFolder("");
    ASSERT_NE(configHome_, "");
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    std::string run = configHome_ + "/run";
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    setenv("KPLC_LOCK_FOLDER", run.c_str(), 1);
  }
  // With the blocks of the lock files left there, as the keeper removes them: a run-time that a test
  // killed leaves its blocks behind when the test itself still held them then.
  void TearDown() override { RemoveTestFolder(configHome_); }

 private:
  std::string configHome_;
};

inline testing::Environment* const isolatedEnvironment =
    testing::AddGlobalTestEnvironment(new IsolatedEnvironment);

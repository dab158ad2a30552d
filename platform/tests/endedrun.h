#pragma once
// A run of the program that ends for good (a session's end, whose questions never show again) before the
// test goes on with a new run on the same files: the ended run is a death test's child, which runs the
// test again from its start up to RunEndedInChild, in the folder of its parent (TestWorkFolder), then
// the run given.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

inline constexpr const char* EndedRunFolderVariable = "KPLC_TEST_ENDED_RUN_FOLDER";

// The folder a test's fixture works in: its own, or in the child of RunEndedInChild, its parent's.
inline std::string TestWorkFolder(const std::string& own) {
  const char* parent = std::getenv(EndedRunFolderVariable);
  return parent && *parent ? parent : own;
}
inline bool InEndedRunChild() { return std::getenv(EndedRunFolderVariable) != nullptr; }

// run, in a child working in folder, returns what went wrong ("" when nothing did); the child ends there
// without exit handlers, and the test fails with that text when it is not empty.
inline void RunEndedInChild(const std::string& folder, const std::function<std::string()>& run) {
  setenv(EndedRunFolderVariable, folder.c_str(), 1);
  auto child = [&run] {
    const std::string failed = run();
    std::fputs(failed.c_str(), stderr);
    std::_Exit(failed.empty() ? 3 : 1);
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(child(), testing::ExitedWithCode(3), "");
  unsetenv(EndedRunFolderVariable);
}

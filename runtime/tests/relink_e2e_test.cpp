// The run-time linked again while a run-time runs from its file, as a build does beside a session that
// started the run-time from the program folder. Under qemu-i386 the program is a mapped file, not one
// that the kernel runs and guards: a link that wrote over that file in place would change the code of
// the running run-time under it, which then dies of it. The build's own link command of the run-time,
// run onto a copy of the program from which a run-time is running, must leave that run-time its file.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What the program writes on its standard output, run from argv; empty when it cannot be run.
std::string OutputOf(const std::vector<std::string>& args, const fs::path& scratch) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0 || platform::waitProcess(pid) != 0) return "";
  std::ifstream in(scratch);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of /proc/<pid>/maps that map file.
std::vector<std::string> Mappings(pid_t pid, const fs::path& file) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(file.string()) != std::string::npos) found.push_back(line);
  return found;
}

bool Deleted(const std::string& mapping) { return mapping.ends_with(" (deleted)"); }

class Relink : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(KPLC_CYCLOR32, X_OK), 0) << "not built: " << KPLC_CYCLOR32;
    folder_ = MakeTestFolder("relink");
    ASSERT_FALSE(folder_.empty());
    program_ = folder_ / "cyclor";
    fs::copy_file(KPLC_CYCLOR32, program_);
    ASSERT_TRUE(InitRuntimeLink());
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    fs::current_path("/");
    fs::remove_all(folder_);
  }

  fs::path folder_, program_;
  pid_t cyclor_ = 0;
};

TEST_F(Relink, ARunningRunTimeKeepsItsProgramWhenTheBuildLinksItAgain) {
  setenv("KPLC_PROGRAM_FOLDER", KPLC_PROGRAM_FOLDER, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::current_path(folder_);
  cyclor_ = platform::spawnProgram32(program_.string(), {"\\Editor"});
  ASSERT_GT(cyclor_, 0);
  ASSERT_TRUE(WaitFor(RuntimeConnected, std::chrono::seconds(60))) << "LCYCLOR reads Chargé";
  const std::vector<std::string> before = Mappings(cyclor_, program_);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(Deleted(before.front()));

  // The build's last step for the run-time, its link, with the copy as its output.
  const std::string built = KPLC_CYCLOR32;
  std::string link = OutputOf({KPLC_NINJA, "-C", KPLC_I386_BUILD, "-t", "commands", "-s", built}, folder_ / "commands");
  ASSERT_NE(link.find(" -o " + built), std::string::npos) << link;
  for (size_t at; (at = link.find(built)) != std::string::npos;) link.replace(at, built.size(), program_.string());
  fs::current_path(KPLC_I386_BUILD);
  pid_t linker = platform::spawnProcess({"/bin/sh", "-c", link});
  ASSERT_EQ(platform::waitProcess(linker), 0) << link;
  fs::current_path(folder_);

  EXPECT_EQ(access(program_.c_str(), X_OK), 0) << "the program linked again";
  const std::vector<std::string> after = Mappings(cyclor_, program_);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), Deleted))
      << "the running run-time's program was written over: " << after.front();
  EXPECT_TRUE(CheckRuntimeAlive()) << "the running run-time still answers";
}

}  // namespace

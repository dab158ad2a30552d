#pragma once
// A project of the test's own run by the real run-time: sources compiled into it, its task list's
// programs run by Cyclor started in it, and values read and written by name in the shared image, as
// the watch windows do.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/process.h"
#include "platform/tests/waitfor.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

class ProjectRun : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0) << "not built: " << KPLC_CYCLOR;
    ProgramFolder = KPLC_PROGRAM_FOLDER;
    ModulesFolder = ProgramFolder + "/Modules";
    ASSERT_TRUE(InitRuntimeLink());
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    std::filesystem::current_path("/");
    UnitTest::TearDown();
  }
  // Runs the task list's programs in the project; true once the run-time has loaded them.
  bool Run(const std::string& taskList) {
    std::ofstream(folder_ / "Prog.plc") << taskList;
    cyclor_ = platform::spawnProcess({KPLC_CYCLOR});
    if (cyclor_ <= 0 || !WaitFor(RuntimeConnected)) return false;
    InitVarKpu();
    return true;
  }
  // Writes the source's bytes as they are and compiles them into the unit file.
  void Compile(const std::string& name, const std::string& source) {
    std::ofstream(folder_ / name, std::ios::binary) << source;
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder_ / name).string()))
        << name << ":" << c.errorLine << ":" << c.errorColumn << ": " << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }

  pid_t cyclor_ = 0;
};

// An executable made by the builder, copied alone into an empty folder and started on a desktop of the
// test's own under an English locale: its status window speaks English, as the run-time it was made
// from does in the program folder.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "ide/builder/exebuild.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "platform/tests/xsession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class BuiltExecutableOnAnXServer : public XDesktopTest {
protected:
  void SetUp() override {
    XDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    char folder[] = "/tmp/kplc-builtexe-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = folder;
    for (const char* sub : {"program/i386", "project", "run"}) fs::create_directories(root / sub);
    fs::create_symlink(KPLC_CYCLOR32, root / "program" / "i386" / "cyclor");
    fs::copy_file(DICO_LNG, root / "program" / "Dico.lng");
    saved = fs::current_path();
  }
  void TearDown() override {
    ShowFailure({runtime});
    if (runtime > 0) platform::stopProcess(runtime);
    XDesktopTest::TearDown();
    if (!saved.empty()) fs::current_path(saved);
    if (!root.empty()) fs::remove_all(root);
  }
  // The title of the run-time's window once the window manager holds it; empty when none comes.
  std::string RuntimeTitle() {
    std::string title;
    WaitFor([&] {
      for (const XSession::Client& c : x.Clients())
        if (c.title.find("Status") != std::string::npos || c.title.find("Statuts") != std::string::npos)
          title = c.title;
      return !title.empty();
    }, 60s);
    return title;
  }

  fs::path root, saved;
  pid_t runtime = -1;
};

TEST_F(BuiltExecutableOnAnXServer, SpeaksTheLanguageOfItsRunTime) {
  ExeBuildRequest request;
  request.ProgramFolder = (root / "program").string();
  request.ProjectFolder = (root / "project").string();
  request.ModulesFolder = (root / "program" / "Modules").string();
  request.ExeName = "Alone";
  const ExeBuildOutcome outcome = BuildExecutable(request);
  ASSERT_TRUE(outcome.Ok) << outcome.Status;
  fs::copy_file(outcome.Result, root / "run" / "Alone.EXE");

  fs::current_path(root / "run");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
  runtime = platform::spawnProgram32((root / "run" / "Alone.EXE").string(), {});
  ASSERT_GT(runtime, 0);
  // The dictionary's English for "Statuts Moteur Execution ".
  EXPECT_EQ(RuntimeTitle(), "Run-time Status ");
}

}  // namespace

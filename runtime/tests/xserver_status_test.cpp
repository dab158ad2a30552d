// The run-time's status window on an X server of the test's own with a window manager that has no
// tray: minimised at every start, off whatever it would cover, and back at full size when the user
// brings it back; every click on its quit picture asks the quit password, whether the window was the
// active one or not, and the right one ends the run-time, also one whose scan a looping program holds. A
// run-time that a test program started on its X server closes when the program ends without stopping it.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/processorlock.h"
#include "platform/tests/sessionpeer.h"
#include "platform/tests/sharedmemoryof.h"
#include "platform/tests/waitfor.h"
#include "platform/tests/xsession.h"
#include "runtime/tests/quitbound.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"

namespace {

using namespace std::chrono_literals;

// Another program's window, at the bottom right of the screen, away from the status window.
constexpr int OtherX = 900, OtherY = 700;

struct Point {
  int x = 0, y = 0;
};

class CyclorOnAnXServer : public XDesktopTest {
protected:
  void SetUp() override {
    XDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path().toStdString());
  }
  void TearDown() override {
    ShowFailure({cyclor});
    if (cyclor > 0) platform::stopProcess(cyclor);
    XDesktopTest::TearDown();
    if (!saved.empty()) std::filesystem::current_path(saved);
  }
  // The run-time's window, once the window manager holds it in the state asked.
  std::optional<XSession::Client> Status(bool iconic) {
    std::optional<XSession::Client> found;
    WaitFor([&] {
      found.reset();
      for (const XSession::Client& c : x.Clients())
        if (c.program == "cyclor" && c.iconic == iconic && c.viewable != iconic) found = c;
      return found.has_value();
    }, 60s);
    return found;
  }
  // The box that asks the quit password: a window of the run-time's other than its status window, once
  // the window manager has given it the keys.
  std::optional<XSession::Client> PasswordBox(unsigned long status) {
    std::optional<XSession::Client> found;
    WaitFor([&] {
      found.reset();
      for (const XSession::Client& c : x.Clients())
        if (c.program == "cyclor" && c.id != status && c.viewable && c.id == x.Active()) found = c;
      return found.has_value();
    }, 60s);
    return found;
  }
  // The centre of the quit picture, once a pixel of its red sign shows 8 to 40 pixels inside the window,
  // where the window is then: brought back from minimised, the window reads as shown while the window
  // manager still moves it into place (openbox brings its frame up from below the screen). None when it
  // does not show within a minute.
  std::optional<Point> QuitPicture(unsigned long status) {
    Point centre;
    if (!WaitFor([&] {
          const std::optional<XSession::Client> window = x.Find(status);
          if (!window || x.Grab().At(window->x + 23, window->y + 14) != 0xC00000) return false;
          centre = {window->x + 24, window->y + 24};
          return true;
        }, 60s))
      return std::nullopt;
    return centre;
  }

  // Held by a test whose run-time runs a real-time loop, until the run-time has been stopped.
  std::optional<ProcessorLock> processors;
  QTemporaryDir folder;
  std::filesystem::path saved;
  pid_t cyclor = -1;
};

TEST_F(CyclorOnAnXServer, TheStatusWindowIsMinimisedAtEveryStartAndComesBackWhole) {
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE(start);
    cyclor = platform::spawnProcess({KPLC_CYCLOR});
    ASSERT_GT(cyclor, 0);
    const std::optional<XSession::Client> minimised = Status(true);
    ASSERT_TRUE(minimised) << "the status window is minimised";
    ASSERT_TRUE(x.Activate(minimised->id));
    const std::optional<XSession::Client> back = Status(false);
    ASSERT_TRUE(back) << "brought back, it shows";
    EXPECT_EQ(back->width, minimised->width) << "whole";
    platform::stopProcess(cyclor);
    cyclor = -1;
  }
}

// A click on the quit picture (its press and its release, wherever the run-time's passes fall) asks the
// quit password in a box that takes the keys: twenty times on the active status window, and six times on
// a status window that another program's window had the keys from. A wrong password typed there is
// ignored; the right one ends the run-time.
TEST_F(CyclorOnAnXServer, EveryClickOnTheQuitPictureAsksThePassword) {
  OtherProgram other("other", OtherX, OtherY, 200, 150);
  ASSERT_TRUE(other.Window());
  ASSERT_TRUE(x.Shown("other")) << "the other program's window shows";
  cyclor = platform::spawnProcess({KPLC_CYCLOR});
  ASSERT_GT(cyclor, 0);
  const std::optional<XSession::Client> minimised = Status(true);
  ASSERT_TRUE(minimised) << "the status window is minimised";
  ASSERT_TRUE(x.Activate(minimised->id));
  const std::optional<XSession::Client> status = Status(false);
  ASSERT_TRUE(status) << "brought back, it shows";
  ASSERT_TRUE(QuitPicture(status->id)) << "the quit picture shows";
  const std::optional<XSession::Client> placed = x.Find(status->id);
  ASSERT_TRUE(placed);
  ASSERT_LT(placed->x + placed->width, OtherX) << "beside the other program's window";

  // The click, where the quit picture is, asks, and the box has the keys; the status window has them
  // back once the box is answered.
  auto clickAsks = [&](const std::string& answer) {
    const std::optional<Point> picture = QuitPicture(status->id);
    ASSERT_TRUE(picture) << "the quit picture shows";
    ASSERT_TRUE(x.Click(picture->x, picture->y));
    const std::optional<XSession::Client> box = PasswordBox(status->id);
    ASSERT_TRUE(box) << "the click asks the quit password";
    ASSERT_TRUE(x.Type(answer));
    ASSERT_TRUE(x.Key("Return"));
  };
  for (int click = 1; click <= 20; ++click) {
    SCOPED_TRACE("click " + std::to_string(click) + " on the active status window");
    ASSERT_TRUE(x.HasKeys(status->id));
    ASSERT_NO_FATAL_FAILURE(clickAsks("WRONG"));
  }
  for (int click = 1; click <= 6; ++click) {
    SCOPED_TRACE("click " + std::to_string(click) + " on the status window not active");
    ASSERT_TRUE(x.HasKeys(status->id));
    ASSERT_TRUE(x.Activate(other.Window()));
    ASSERT_TRUE(x.HasKeys(other.Window()));
    ASSERT_NO_FATAL_FAILURE(clickAsks(click < 6 ? "WRONG" : "quartz"));
  }
  EXPECT_EQ(platform::waitProcess(cyclor), 0) << "the right password ends the run-time";
  cyclor = -1;
}

// The quit button with its password ends a run-time whose scan a looping program holds, natively and
// under qemu-i386: the close it begins is watched as a quit signal's, and ends within the watch's bound
// with status 0, leaving no shared memory. The looping scan runs at a real-time priority: the test
// holds the machine's processor lock.
TEST_F(CyclorOnAnXServer, TheQuitButtonEndsARunTimeWhoseScanIsHeld) {
  ASSERT_EQ(processors.emplace().Failed(), "");
  std::ofstream("LoopRun.pas") << "PROGRAM LoopRun;\nBEGIN\n  WHILE TRUE DO BEGIN END;\nEND.\n";
  ProjectFolder = folder.path().toStdString();
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(ProjectFolder + "/LoopRun.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  std::ofstream("Prog.plc") << "LoopRun\n";
  const std::string instance = std::getenv("KPLC_INSTANCE");
  for (const bool qemu : {false, true}) {
    SCOPED_TRACE(qemu ? "under qemu-i386" : "native");
    if (qemu) setenv("KPLC_QEMU", "1", 1);
    const int ownStderr = dup(2);  // the run-time's stderr goes to a file
    const int log = open("cyclor.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 2);
    cyclor = platform::spawnProcess({KPLC_CYCLOR, "Prog"});
    dup2(ownStderr, 2);
    close(ownStderr);
    close(log);
    unsetenv("KPLC_QEMU");
    ASSERT_GT(cyclor, 0);
    ASSERT_TRUE(InitRuntimeLink());
    ASSERT_TRUE(WaitFor(RuntimeConnected, 60s)) << "LCYCLOR reads Chargé";
    ASSERT_TRUE(WaitFor([] {
      std::ifstream said("cyclor.err");
      const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
      return text.find("LOOPRUN") != std::string::npos;
    }, 60s)) << "the run-time says that LOOPRUN holds its scan";
    const std::optional<XSession::Client> minimised = Status(true);
    ASSERT_TRUE(minimised) << "the status window is minimised";
    ASSERT_TRUE(x.Activate(minimised->id));
    const std::optional<XSession::Client> status = Status(false);
    ASSERT_TRUE(status) << "brought back, it shows";
    const std::optional<Point> picture = QuitPicture(status->id);
    ASSERT_TRUE(picture) << "the quit picture shows";
    ASSERT_TRUE(x.Click(picture->x, picture->y));
    ASSERT_TRUE(PasswordBox(status->id)) << "the click asks the quit password";
    ASSERT_TRUE(x.Type("QUARTZ"));
    ASSERT_TRUE(x.Key("Return"));
    // Once the password is checked the close begins, LCYCLOR emptied: the bound runs from there.
    ASSERT_TRUE(WaitFor([] { return !RuntimeConnected(); }, 60s)) << "the right password begins the quit";
    CloseLinkTable();
    const std::optional<int> exit = EndsWithinQuitBound(cyclor);
    cyclor = -1;
    ASSERT_TRUE(exit) << "the run-time ends within the quit watch's bound";
    EXPECT_TRUE(WIFEXITED(*exit) && WEXITSTATUS(*exit) == 0) << *exit;
    EXPECT_EQ(SharedMemoryOf(instance), std::vector<std::string>{}) << "the run-time's blocks are removed";
  }
}

// A test program killed with SIGKILL, which stops nothing it started: its keeper ends the run-time it
// started on its X server as at the end of a desktop session, the X server still there, and the run-time
// removes its shared memory; the X server and the window manager end after it. Its status tells: one
// killed, or ended by the toolkit on losing its X server, has another than 0; this process, the one its
// orphans go to, reads it.
TEST(KilledTestProgramOnAnXServer, ItsRunTimeClosesAndLeavesNoSharedMemory) {
  const std::string instance = std::getenv("KPLC_INSTANCE");
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  SessionPeer peer;
  ASSERT_TRUE(peer.Start(XSESSION_PEER, {KPLC_CYCLOR})) << "the session and the run-time start";
  const pid_t runtime = std::atoi(peer.ReadyText().c_str());
  ASSERT_GT(runtime, 0) << peer.ReadyText();
  ASSERT_TRUE(WaitFor([&] { return SharedMemoryOf(instance).size() >= 6; }, 60s)) << "the run-time's three blocks";
  ASSERT_TRUE(peer.Started({"Xvfb", "openbox"})) << "its X server and window manager";
  peer.Kill();
  EXPECT_EQ(peer.LeftRunning(180s), "") << "what the test program started ends with it";
  int status = 0;
  ASSERT_EQ(waitpid(runtime, &status, WNOHANG), runtime) << "the run-time has ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the run-time ended on the keeper's signal, not by losing its X server: status " << std::hex << status;
  EXPECT_EQ(SharedMemoryOf(instance), std::vector<std::string>{}) << "the run-time's blocks are removed";
}

}  // namespace

// The run-time's status window on an X server of the test's own with a window manager that has no
// tray: minimised at every start, off whatever it would cover, and back at full size when the user
// brings it back.
#include <signal.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "platform/tests/xsession.h"

namespace {

using namespace std::chrono_literals;

class CyclorOnAnXServer : public XDesktopTest {
protected:
  void SetUp() override {
    XDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path().toStdString());
  }
  void TearDown() override {
    ShowFailure();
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

}  // namespace

// The tests' desktop itself: a program's window asked for as soon as the session has started shows, held
// by the window manager; a key whose release comes late is still one key; what a test program started
// ends with it, however it ends, and what it leaves of its own is removed.
#include "platform/tests/xsession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "platform/shm.h"
#include "platform/tests/sessionpeer.h"
#include "platform/tests/testfolder.h"
#include "platform/tests/testkeeper.h"
#include "platform/tests/waitfor.h"

namespace {

using namespace std::chrono_literals;

// A program of its own, as those the tests start: its own connection and one window, asked for once.
struct Program {
  Program() {
    display = XOpenDisplay(std::getenv("DISPLAY"));
    if (!display) return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 200, 100, 0, 0, 0xFFFFFF);
    char name[] = "program", kind[] = "Program";
    XClassHint hint{name, kind};
    XSetClassHint(display, window, &hint);
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
    XMapWindow(display, window);
    XFlush(display);
  }
  ~Program() {
    if (display) XCloseDisplay(display);
  }
  Display* display = nullptr;
  Window window = 0;
};

TEST(DesktopOnAnXServer, AWindowAskedForAsSoonAsTheSessionStartsShows) {
  ASSERT_EQ(XSession::Missing(), "");
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE(session);
    XSession x;
    ASSERT_TRUE(x.Start());
    Program program;
    ASSERT_NE(program.display, nullptr);
    EXPECT_TRUE(x.Shown("program")) << "the window shows";
  }
}

// xdotool's release late, as on a loaded machine: the key held past the server's repeat delay.
TEST(DesktopOnAnXServer, AKeyReleasedLateIsOneKey) {
  ASSERT_EQ(XSession::Missing(), "");
  XSession x;
  ASSERT_TRUE(x.Start());
  Program program;
  ASSERT_NE(program.display, nullptr);
  ASSERT_TRUE(x.Shown("program"));
  ASSERT_TRUE(x.Activate(program.window));
  ASSERT_TRUE(WaitFor([&] { return x.Active() == program.window; }, 60s));
  ASSERT_EQ(platform::waitProcess(platform::spawnProcess({"xdotool", "keydown", "F9", "sleep", "1.5", "keyup", "F9"})), 0);
  int presses = 0;
  bool released = false;
  ASSERT_TRUE(WaitFor([&] {
    while (XPending(program.display)) {
      XEvent event;
      XNextEvent(program.display, &event);
      presses += event.type == KeyPress;
      released = released || event.type == KeyRelease;
    }
    return released;
  }, 60s)) << "the key came";
  EXPECT_EQ(presses, 1);
}

// A test program that ends without stopping what it started, here killed with SIGKILL, leaves nothing
// running: its X server, its window manager and the program it started end with it.
TEST(DesktopOnAnXServer, WhatATestProgramStartedEndsWithItHoweverItEnds) {
  SessionPeer peer;
  ASSERT_TRUE(peer.Start(XSESSION_PEER, {PROC_PEER, "sleep", "600000"})) << "the session and the program run";
  ASSERT_TRUE(peer.Started({"Xvfb", "openbox", "proc_peer"})) << "its X server, window manager and program";
  peer.Kill();
  EXPECT_EQ(peer.LeftRunning(120s), "") << "what the test program started ends with it";
}

// Every test program of the suite, with no X session, killed as CTest kills one at its timeout: the
// program it started ends with it.
TEST(TestProgram, WhatItStartedEndsWithItHoweverItEnds) {
  SessionPeer peer;
  ASSERT_TRUE(peer.StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the program runs";
  ASSERT_TRUE(peer.Started({"proc_peer"}));
  peer.Kill();
  EXPECT_EQ(peer.LeftRunning(120s), "") << "what the test program started ends with it";
}

// Killed, a test program leaves none of its own shared blocks and not its temporary folder, as its end
// would have removed them; a block that a live process holds stays, with the folder of its lock file.
TEST(TestProgram, ItsOwnBlocksAndFolderGoWithItUnlessALiveProcessHoldsThem) {
  for (bool alsoHeldHere : {false, true}) {
    SCOPED_TRACE(alsoHeldHere);
    SessionPeer peer;
    ASSERT_TRUE(peer.StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the program runs";
    ASSERT_TRUE(peer.Started({"proc_peer"}));
    std::istringstream ready(peer.ReadyText());
    std::string instance, lockFolder;
    ASSERT_TRUE(std::getline(ready, instance) && std::getline(ready, lockFolder));
    const std::string suffix = "." + std::to_string(geteuid()) + "." + instance;
    const std::filesystem::path folder = std::filesystem::path(lockFolder).parent_path();
    platform::SharedBlock shared;
    if (alsoHeldHere) {
      setenv("KPLC_INSTANCE", instance.c_str(), 1);
      setenv("KPLC_LOCK_FOLDER", lockFolder.c_str(), 1);
      const bool opened = shared.open("PEERSHARED", 64);
      unsetenv("KPLC_INSTANCE");
      unsetenv("KPLC_LOCK_FOLDER");
      ASSERT_TRUE(opened);
    }
    peer.Kill();
    ASSERT_EQ(peer.LeftRunning(120s), "") << "its program and its keeper end";
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/PEEROWN" + suffix));
    EXPECT_EQ(std::filesystem::exists("/dev/shm/PEERSHARED" + suffix), alsoHeldHere);
    EXPECT_EQ(std::filesystem::exists(folder), alsoHeldHere);
    shared.close();
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/PEERSHARED" + suffix)) << "its last user removed it";
    std::filesystem::remove_all(folder);
  }
}

// Killed with its keeper and all it started, as CTest ends a test program at its timeout, a test program
// leaves its blocks and its folder: the next test program removes them as it starts, but neither those of
// a program that still runs nor another user's.
TEST(TestProgram, WhatOneKilledWithItsKeeperLeftTheNextOneRemoves) {
  struct Left {
    std::filesystem::path folder, own, shared;
  };
  auto left = [](const SessionPeer& peer) {
    std::istringstream ready(peer.ReadyText());
    std::string instance, lockFolder;
    std::getline(ready, instance);
    std::getline(ready, lockFolder);
    const std::string suffix = "." + std::to_string(geteuid()) + "." + instance;
    return Left{std::filesystem::path(lockFolder).parent_path(), "/dev/shm/PEEROWN" + suffix,
                "/dev/shm/PEERSHARED" + suffix};
  };
  auto exists = [](const Left& l) {
    return std::filesystem::exists(l.folder) + std::filesystem::exists(l.own) + std::filesystem::exists(l.shared);
  };
  SessionPeer live, killed, next;
  for (SessionPeer* peer : {&live, &killed}) {
    ASSERT_TRUE(peer->StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the program runs";
    ASSERT_TRUE(peer->Started({"proc_peer"}));
  }
  const Left ofLive = left(live), ofKilled = left(killed);
  // Every test program that starts removes what ended ones left, here the suite's others too: while this
  // test looks, a process bearing the killed program's mark keeps it as a live one's.
  const std::string name = ofKilled.folder.filename().string();
  const std::string prefix = std::filesystem::path(TestFolderPrefix).filename().string();
  const std::string own = std::getenv(TestProgramVariable);
  setenv(TestProgramVariable, name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size()).c_str(), 1);
  const pid_t holder = platform::spawnProcess({PROC_PEER, "sleep", "600000"});
  setenv(TestProgramVariable, own.c_str(), 1);
  ASSERT_GT(holder, 0);
  ASSERT_TRUE(WaitFor([&] { return Executed(holder); }));
  ASSERT_TRUE(killed.KillAll());
  EXPECT_EQ(exists(ofKilled), 3) << "its keeper ended with it";
  kill(holder, SIGKILL);
  platform::waitProcess(holder);
  // A folder of that program's that another user owns.
  std::string others = ofKilled.folder.string() + "-XXXXXX";
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_TRUE(mkdtemp(others.data()) && chown(others.c_str(), 65534, 65534) == 0);
  }

  ASSERT_TRUE(next.StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the next program runs";
  ASSERT_TRUE(next.Started({"proc_peer"}));
  EXPECT_EQ(exists(ofKilled), 0) << "the killed program's blocks and folder";
  EXPECT_EQ(exists(ofLive), 3) << "the live program's blocks and folder";
  if (root) {
    EXPECT_TRUE(std::filesystem::exists(others)) << "another user's folder";
    std::filesystem::remove(others);
  }
  for (SessionPeer* peer : {&live, &next}) {
    peer->Kill();
    EXPECT_EQ(peer->LeftRunning(120s), "") << "its keeper removes what it left";
  }
  EXPECT_EQ(exists(ofLive), 0);
}

// Ids come back: a live program that took the name of a block an ended one left, its lock file in a
// folder of its own, keeps that block when the next test program removes what the ended one left.
TEST(TestProgram, ABlockNamedAgainByALiveProgramStaysWhenTheNextOneCleansUp) {
  SessionPeer killed, next;
  ASSERT_TRUE(killed.StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the program runs";
  ASSERT_TRUE(killed.Started({"proc_peer"}));
  std::istringstream ready(killed.ReadyText());
  std::string instance, lockFolder;
  ASSERT_TRUE(std::getline(ready, instance) && std::getline(ready, lockFolder));
  const std::string suffix = "." + std::to_string(geteuid()) + "." + instance;
  ASSERT_TRUE(killed.KillAll());

  // The live program: this one, under the ended one's instance, with its lock files elsewhere.
  const std::string again = MakeTestFolder("again");
  ASSERT_NE(again, "");
  ASSERT_FALSE(std::getenv("KPLC_INSTANCE") || std::getenv("KPLC_LOCK_FOLDER")) << "this program's own";
  setenv("KPLC_INSTANCE", instance.c_str(), 1);
  setenv("KPLC_LOCK_FOLDER", again.c_str(), 1);
  platform::SharedBlock shared;
  const bool opened = shared.open("PEERSHARED", 64);
  unsetenv("KPLC_INSTANCE");
  unsetenv("KPLC_LOCK_FOLDER");
  ASSERT_TRUE(opened);

  ASSERT_TRUE(next.StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the next program runs";
  ASSERT_TRUE(next.Started({"proc_peer"}));
  EXPECT_TRUE(std::filesystem::exists("/dev/shm/PEERSHARED" + suffix)) << "the live program's block";
  EXPECT_FALSE(std::filesystem::exists("/dev/shm/PEEROWN" + suffix)) << "the ended program's own";
  shared.close();
  next.Kill();
  EXPECT_EQ(next.LeftRunning(120s), "");
  RemoveTestFolder(std::filesystem::path(lockFolder).parent_path().string());
  std::filesystem::remove_all(again);
}

// A folder of a test program with no block in it (a project folder before its run-time starts) stays when
// another test program cleans up, for as long as a process of its own runs: the program itself, though its
// keeper and what it started have ended; or what it started, marked as the program's, though the program
// and its keeper were killed. Once that process has ended, the next clean-up removes the folder.
TEST(TestProgram, AFolderWithNoBlockStaysWhileAProcessOfItsProgramRuns) {
  SessionPeer live, killed;
  std::string liveFolder, killedFolder;
  for (auto [peer, folder] : {std::pair{&live, &liveFolder}, std::pair{&killed, &killedFolder}}) {
    ASSERT_TRUE(peer->StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the program runs";
    ASSERT_TRUE(peer->Started({"proc_peer"}));
    std::istringstream ready(peer->ReadyText());
    std::string instance, lockFolder;
    ASSERT_TRUE(std::getline(ready, instance) && std::getline(ready, lockFolder) && std::getline(ready, *folder));
    ASSERT_TRUE(std::filesystem::is_empty(*folder)) << *folder;
  }
  ASSERT_TRUE(live.KillStarted({"test_keeper", "proc_peer"})) << "the live program alone is left of its own";
  ASSERT_TRUE(killed.KillStarted({"test_keeper"}));
  killed.Kill();

  RemoveFoldersOfEndedTestPrograms();
  EXPECT_TRUE(std::filesystem::exists(liveFolder)) << "the folder of the program that runs";
  EXPECT_TRUE(std::filesystem::exists(killedFolder)) << "the killed program's folder, what it started running on";

  live.Kill();
  ASSERT_TRUE(killed.KillStarted({"proc_peer"}));
  RemoveFoldersOfEndedTestPrograms();
  EXPECT_FALSE(std::filesystem::exists(liveFolder));
  EXPECT_FALSE(std::filesystem::exists(killedFolder));
}

}  // namespace

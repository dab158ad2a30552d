// The tests' desktop itself: a program's window asked for as soon as the session has started shows, held
// by the window manager; a key whose release comes late is still one key; what a test program started
// ends with it, however it ends.
#include "platform/tests/xsession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>

#include "platform/process.h"
#include "platform/tests/sessionpeer.h"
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
  EXPECT_TRUE(peer.StartedHaveEnded(120s)) << "what the test program started ends with it";
}

// Every test program of the suite, with no X session, killed as CTest kills one at its timeout: the
// program it started ends with it.
TEST(TestProgram, WhatItStartedEndsWithItHoweverItEnds) {
  SessionPeer peer;
  ASSERT_TRUE(peer.StartTest(TESTPROGRAM_PEER, {PROC_PEER, "sleep", "600000"})) << "the program runs";
  ASSERT_TRUE(peer.Started({"proc_peer"}));
  peer.Kill();
  EXPECT_TRUE(peer.StartedHaveEnded(120s)) << "what the test program started ends with it";
}

}  // namespace

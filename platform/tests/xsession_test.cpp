// The tests' desktop itself: a program's window asked for as soon as the session has started shows,
// held by the window manager.
#include "platform/tests/xsession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

TEST(DesktopOnAnXServer, AWindowAskedForAsSoonAsTheSessionStartsShows) {
  ASSERT_EQ(XSession::Missing(), "");
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE(session);
    XSession x;
    ASSERT_TRUE(x.Start());
    // A program of its own, as those the tests start: its own connection, one window asked for once.
    Display* program = XOpenDisplay(std::getenv("DISPLAY"));
    ASSERT_NE(program, nullptr);
    const Window window = XCreateSimpleWindow(program, DefaultRootWindow(program), 100, 100, 200, 100, 0, 0, 0xFFFFFF);
    char name[] = "program", kind[] = "Program";
    XClassHint hint{name, kind};
    XSetClassHint(program, window, &hint);
    XMapWindow(program, window);
    XFlush(program);
    EXPECT_TRUE(x.Shown("program")) << "the window shows";
    XCloseDisplay(program);
  }
}

}  // namespace

#pragma once
// A desktop of a test's own, for the tests that use the real programs as a person does: an X server
// (Xvfb) on a display number it chooses itself, so that suites run side by side, with a window manager
// (openbox); this process's DISPLAY names it, so the programs the test starts show there. Keys and
// clicks go through the X server (xdotool); the windows the window manager holds, their states and the
// screen's pixels are read through Xlib. Everything started is stopped when the session ends, and when the
// test program ends without stopping it (a crash, a kill), its keeper stops it: whatever the program
// started after its first session's start ends with it.
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class XSession {
public:
  // Why no session can start on this machine ("" when one can): the programs it needs that are missing.
  static std::string Missing();

  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession() { Stop(); }

  // Starts the server and the window manager and waits until the window manager shows the windows
  // asked for. False when either does not come up.
  bool Start();
  void Stop();

  // A window the window manager holds (a top-level window of a program that is shown or minimised).
  struct Client {
    unsigned long id = 0;
    std::string program;  // the instance name of its class: the program's name, e.g. "kalbench"
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;  // its inside, in screen coordinates
    bool viewable = false;
    bool iconic = false;  // minimised
  };
  std::vector<Client> Clients();
  // The first window of that program whose title starts so, once the window manager holds it shown;
  // none when it does not show within a minute. Where it is may change after: a window brought back from
  // minimised reads as shown while the window manager still moves it into place.
  std::optional<Client> Shown(const std::string& program, const std::string& title = "");
  // The window as the window manager holds it now, where it is now; none once it holds it no more.
  std::optional<Client> Find(unsigned long window);
  // Whether the window is still on the server, shown or not: a window a program has destroyed is not.
  bool Exists(unsigned long window);
  // The window the window manager has made active, which takes the keyboard (0 when none is).
  unsigned long Active();
  // The window the X server sends the keys to: a client's own window (not its frame), or 1 for the
  // window under the pointer.
  unsigned long Focus();
  // Whether the window takes the keys typed next: true once the window manager has made it the active
  // window, false when it does not within a minute. A window shown is not active yet: keys typed before
  // go to the window that had them.
  bool HasKeys(unsigned long window);
  // How often the window was shown (mapped) since the first call for it.
  int Showings(unsigned long window);
  // How often the window lost the keyboard since the first call for it: the keyboard went to another
  // window, or to none, not to a window inside it.
  int KeysLost(unsigned long window);

  // The screen's picture, 0xRRGGBB per pixel.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // What At gives for a point off the picture: no pixel's colour.
    static constexpr uint32_t Outside = 0xFF000000;
    uint32_t At(int x, int y) const {
      return x < 0 || y < 0 || x >= width || y >= height ? Outside : pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    // Saved as a PPM file (for a look at a failure).
    void Save(const std::string& path) const;
  };
  Picture Grab();

  // Keys as xdotool names them ("F9", "Right", "p"), pressed and released at once, as a quick tap: the
  // server repeats no key, however late the release comes.
  bool Key(const std::string& keys);
  // Text typed key by key, as a person types it.
  bool Type(const std::string& text);
  // A click (or a double click) of the left button at that point of the screen.
  bool Click(int x, int y, int count = 1);
  // The pointer moved to that point of the screen, no button pressed.
  bool Move(int x, int y);
  // The left button pressed at one point, the mouse moved to the other in a few steps, released there.
  bool Drag(int fromX, int fromY, int toX, int toY);
  // The windows the window manager holds, from the bottom of its stack to the top.
  std::vector<unsigned long> Stacking();
  // The window manager asked to minimise the window, as a window's minimise button or a task bar asks.
  bool Minimise(unsigned long window);
  // The window brought to the front and given the keyboard, as a click on its task-bar entry does.
  bool Activate(unsigned long window);

private:
  void Drain();
  void Watch(unsigned long window, long events);
  bool Xdotool(const std::vector<std::string>& arguments);

  pid_t server_ = -1, manager_ = -1;
  void* display_ = nullptr;  // the Display of Xlib
  std::map<unsigned long, long> watched_;  // the events asked for on each window
  std::map<unsigned long, int> showings_, keysLost_;
};

// Another program's window, for the programs tested to take the keys from or lose them to: one window
// on a connection of its own, asked for at a place of the test's choosing, which the window manager
// keeps. Its instance name is the program's name the session reports.
class OtherProgram {
public:
  OtherProgram(const std::string& name, int x, int y, int width, int height);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  // 0 when the server could not be reached.
  unsigned long Window() const { return window_; }

private:
  void* display_ = nullptr;  // the Display of Xlib
  unsigned long window_ = 0;
};

// A test on a desktop of its own: the session runs for the test and the programs it starts show there.
// Where it cannot start (the bootstrap installs what it needs) the test fails, saying why.
class XDesktopTest : public testing::Test {
protected:
  void SetUp() override {
    shots_ = std::filesystem::current_path();
    if (const std::string missing = XSession::Missing(); !missing.empty())
      FAIL() << "No X server with a window manager on this machine: " << missing
             << " not installed (./bootstrap.sh installs them).";
    ASSERT_TRUE(x.Start()) << "the X server and its window manager start";
    unsetenv("QT_QPA_PLATFORM");
  }
  void TearDown() override { x.Stop(); }
  // Once the test has failed, the screen as it is and the windows the window manager holds: the picture
  // saved as <suite>.<test>.ppm in the folder the test started in, the windows printed, with the window
  // that has the keyboard; for each of the test's programs still running, its state and, where gdb is
  // installed, where each of its threads is (a program that no longer answers shows where it waits).
  // Called before the test's programs are stopped.
  void ShowFailure(std::initializer_list<pid_t> programs = {});

  XSession x;

private:
  std::filesystem::path shots_;
};

/*
 * Starts an X server and window manager, then keeps one Xlib connection over which the windows and
 * the screen are read, while input is sent by a separate xdotool run for each action. Start must
 * come first, as it sets DISPLAY, which OtherProgram also reads; with no connection the Xlib
 * queries give empty or zero results. Window manager state comes from properties it sets on the
 * root window, so waits poll those. Map and focus events queue on the connection until Drain turns
 * them into the counts that Showings and KeysLost return. ShowFailure reads the same connection,
 * so it has to run before Stop closes it.
 */
#include "platform/tests/xsession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/process.h"
#include "platform/tests/testkeeper.h"
#include "platform/tests/waitfor.h"

namespace {

using namespace std::chrono_literals;

Display* Dpy(void* display) { return static_cast<Display*>(display); }

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // With PATH unset the list is empty, so no program is found and Missing names all three.
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Windows come and go while they are looked at: an error about one that has gone is no failure.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The display number Xvfb writes to the descriptor when it is ready; "" when it writes none in time.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Waits at most a tenth of a second at a time, so the deadline is looked at again even when
    // nothing is written.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    // End of file arrives here when the server ends without a full line; digits without their
    // newline are not taken as a number.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return "";
}

// A property of 32-bit items; empty when the window has none.
std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  // Reads up to 4096 items. A window that has gone makes the call fail, which gives the same empty
  // result as a property not set.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    // Xlib hands 32-bit items over as an array of long, whatever the size of long, so they are
    // read as unsigned long and not as uint32_t.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::string Title(Display* d, Window w) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  // Only the UTF-8 title is asked for: a window that sets just the older WM_NAME reads as having
  // an empty title. The length counts 32-bit units, so 1024 allows 4096 bytes.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &actual, &format, &count, &after, &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return title;
}

}  // namespace

std::string XSession::Missing() {
  std::string missing;
  for (const char* program : {"Xvfb", "openbox", "xdotool"})
    if (!OnPath(program)) missing += std::string(missing.empty() ? "" : ", ") + program;
  return missing;
}

// A failure returns at once and leaves what has started in the fields, where Stop, called at the
// latest by the destructor, finds and ends it.
bool XSession::Start() {
  int fds[2];
  if (!StartTestKeeper() || pipe2(fds, O_CLOEXEC) != 0) return false;
  // Both ends are made close-on-exec; only the write end loses the flag, so it outlives the exec
  // under the same number that the command line names.
  fcntl(fds[1], F_SETFD, 0);  // Xvfb writes its display number there
  server_ = platform::spawnProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                    "-nolisten", "tcp", "-noreset"});
  // While this process held a write end, the read end would never reach end of file, and a server
  // that died early would cost the whole minute.
  close(fds[1]);
  const std::string number = server_ > 0 ? ReadDisplayNumber(fds[0]) : "";
  close(fds[0]);
  if (number.empty()) return false;
  const std::string name = ":" + number;
  // Set before the window manager is spawned, as it and xdotool find the server through this
  // variable. The number 99 gives ":99".
  setenv("DISPLAY", name.c_str(), 1);
  display_ = XOpenDisplay(name.c_str());
  if (!display_) return false;
  // Xlib's own handler ends the process on an error; with this one a query about a vanished window
  // just reports failure.
  XSetErrorHandler(IgnoreErrors);
  // A key is a quick tap however late xdotool's release comes on a loaded machine: the server repeats
  // no key held.
  XAutoRepeatOff(Dpy(display_));
  manager_ = platform::spawnProcess({"openbox", "--sm-disable"});
  Display* d = Dpy(display_);
  const Window root = DefaultRootWindow(d);
  if (manager_ <= 0 ||
      !WaitFor([&] { return !Property(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }, 60s))
    return false;
  // Openbox announces itself before it manages windows, and leaves a window asked for meanwhile unmapped
  // for good: a window of the session's own is asked for until it shows, then closed, so that the
  // programs' windows show.
  const Window probe = XCreateSimpleWindow(d, root, 0, 0, 16, 16, 0, 0, 0);
  const bool managing = WaitFor([&] {
    // Asked again at each poll, since a request made too early is lost; mapping a window already
    // mapped changes nothing.
    XMapWindow(d, probe);
    XWindowAttributes a;
    return XGetWindowAttributes(d, probe, &a) && a.map_state == IsViewable;
  }, 60s);
  XDestroyWindow(d, probe);
  // Waits until the probe has left the client list too, so that Clients never reports it to a
  // test.
  return managing && WaitFor([&] {
           const std::vector<unsigned long> clients = Property(d, root, "_NET_CLIENT_LIST", XA_WINDOW);
           return std::find(clients.begin(), clients.end(), probe) == clients.end();
         }, 60s);
}

void XSession::Stop() {
  // The connection closes while the server still runs: Xlib ends the process when it finds its
  // server gone. The manager is then stopped before the server it depends on.
  if (display_) XCloseDisplay(Dpy(display_));
  display_ = nullptr;
  for (pid_t* pid : {&manager_, &server_}) {
    if (*pid > 0) platform::stopProcess(*pid);
    *pid = -1;
  }
  // Window ids belong to one server, and a later one may give them out again, so no count or mask
  // may carry over.
  watched_.clear();
  showings_.clear();
  keysLost_.clear();
}

// Takes whatever has arrived without waiting for more. Only windows passed to Watch send the
// events counted here.
void XSession::Drain() {
  Display* d = Dpy(display_);
  while (XPending(d)) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify) ++showings_[event.xmap.window];
    // Modes grab and ungrab: the window manager holds the keyboard for a moment, the window keeps it.
    const XFocusChangeEvent& focus = event.xfocus;
    // NotifyInferior means the focus went to a window inside this one, and NotifyPointer concerns
    // the window under the pointer; neither is a loss of the keyboard.
    if (event.type == FocusOut && (focus.mode == NotifyNormal || focus.mode == NotifyWhileGrabbed) &&
        focus.detail != NotifyInferior && focus.detail != NotifyPointer)
      ++keysLost_[focus.window];
  }
}

void XSession::Watch(unsigned long window, long events) {
  long& mask = watched_[window];
  // XSelectInput replaces the earlier selection, so the masks are gathered: a window asked about
  // by Showings and then KeysLost needs both kinds of event.
  mask |= events;
  XSelectInput(Dpy(display_), window, mask);
  // Returns once the server has handled the selection, so whatever the test does next is counted.
  // False keeps the events already queued.
  XSync(Dpy(display_), False);
}

std::vector<XSession::Client> XSession::Clients() {
  std::vector<Client> clients;
  if (!display_) return clients;
  Display* d = Dpy(display_);
  Drain();
  const Window root = DefaultRootWindow(d);
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  for (unsigned long id : Property(d, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    Client c;
    c.id = id;
    XClassHint hint{};
    if (XGetClassHint(d, id, &hint)) {
      if (hint.res_name) c.program = hint.res_name;
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    c.title = Title(d, id);
    XWindowAttributes a;
    // The window may go between the reading of the list and this call; it is then left out.
    if (!XGetWindowAttributes(d, id, &a)) continue;
    Window child;
    // The attributes give a position relative to the parent, which may be the manager's frame, so
    // the window's own corner is translated to the root.
    XTranslateCoordinates(d, id, root, 0, 0, &c.x, &c.y, &child);
    c.width = a.width;
    c.height = a.height;
    c.viewable = a.map_state == IsViewable;
    const std::vector<unsigned long> state = Property(d, id, "WM_STATE", wmState);
    // The first item of WM_STATE is the state; a window without the property counts as not
    // minimised.
    c.iconic = !state.empty() && state[0] == IconicState;
    clients.push_back(c);
  }
  return clients;
}

bool XSession::Exists(unsigned long window) {
  XWindowAttributes a;
  return display_ && XGetWindowAttributes(Dpy(display_), window, &a);
}

unsigned long XSession::Active() {
  if (!display_) return 0;
  Display* d = Dpy(display_);
  Drain();
  const std::vector<unsigned long> active = Property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

unsigned long XSession::Focus() {
  if (!display_) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(Dpy(display_), &focus, &revert);
  return focus;
}

bool XSession::HasKeys(unsigned long window) {
  return WaitFor([&] { return Active() == window; }, 60s);
}

int XSession::Showings(unsigned long window) {
  if (!display_) return 0;
  // The first call starts the count at 0, so a test calls this once before the action it wants
  // counted and compares afterwards.
  if (!showings_.count(window)) {
    Watch(window, StructureNotifyMask);
    showings_[window] = 0;
  }
  Drain();
  return showings_[window];
}

int XSession::KeysLost(unsigned long window) {
  if (!display_) return 0;
  if (!keysLost_.count(window)) {
    Watch(window, FocusChangeMask);
    keysLost_[window] = 0;
  }
  Drain();
  return keysLost_[window];
}

XSession::Picture XSession::Grab() {
  Picture picture;
  if (!display_) return picture;
  Display* d = Dpy(display_);
  const int screen = DefaultScreen(d);
  picture.width = DisplayWidth(d, screen);
  picture.height = DisplayHeight(d, screen);
  XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(picture.width), unsigned(picture.height),
                            AllPlanes, ZPixmap);
  // The sizes are already filled in, so a fresh Picture is returned: width 0 is how ShowFailure
  // knows there is no picture.
  if (!image) return {};
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return picture;
}

void XSession::Picture::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  // Each cast keeps the low eight bits: 0x123456 is written as 0x12, 0x34, 0x56, red first as PPM
  // wants.
  for (uint32_t pixel : pixels) out << char(pixel >> 16) << char(pixel >> 8) << char(pixel);
}

bool XSession::Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // Waits for xdotool to end, so actions keep their order. True means it exited with 0, not that
  // the program has dealt with the input yet.
  return platform::waitProcess(platform::spawnProcess(command)) == 0;
}

bool XSession::Key(const std::string& keys) { return Xdotool({"key", keys}); }

bool XSession::Type(const std::string& text) { return Xdotool({"type", "--delay", "60", text}); }

bool XSession::Drag(int fromX, int fromY, int toX, int toY) {
  // The whole drag is one xdotool command, with its pauses inside it, so no process start falls
  // between press and release.
  std::vector<std::string> moves = {"mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"};
  constexpr int Steps = 6;
  // Multiplying before dividing makes the last step land exactly on the target: from 0 to 100 the
  // stops are 16, 33, 50, 66, 83, 100.
  for (int i = 1; i <= Steps; ++i)
    for (const std::string& word : {std::string("sleep"), std::string("0.05"), std::string("mousemove"),
                                     std::to_string(fromX + (toX - fromX) * i / Steps),
                                     std::to_string(fromY + (toY - fromY) * i / Steps)})
      moves.push_back(word);
  for (const char* word : {"sleep", "0.1", "mouseup", "1"}) moves.push_back(word);
  return Xdotool(moves);
}

std::vector<unsigned long> XSession::Stacking() {
  if (!display_) return {};
  Display* d = Dpy(display_);
  Drain();
  return Property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

bool XSession::Minimise(unsigned long window) { return Xdotool({"windowminimize", std::to_string(window)}); }

bool XSession::Click(int x, int y, int count) {
  return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", std::to_string(count),
                  "--delay", "80", "1"});
}

bool XSession::Move(int x, int y) { return Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

std::optional<XSession::Client> XSession::Shown(const std::string& program, const std::string& title) {
  std::optional<Client> found;
  WaitFor([&] {
    // An empty title is a prefix of any title, so the default matches on program alone. The list
    // is read afresh at each poll.
    for (const Client& c : Clients())
      if (c.program == program && c.viewable && c.title.rfind(title, 0) == 0) found = c;
    return found.has_value();
  }, 60s);
  return found;
}

std::optional<XSession::Client> XSession::Find(unsigned long window) {
  // Looks once without waiting, and finds minimised windows too, since viewable is not asked for.
  for (const Client& c : Clients())
    if (c.id == window) return c;
  return std::nullopt;
}

bool XSession::Activate(unsigned long window) { return Xdotool({"windowactivate", std::to_string(window)}); }

OtherProgram::OtherProgram(const std::string& name, int x, int y, int width, int height) {
  Display* d = XOpenDisplay(std::getenv("DISPLAY"));
  display_ = d;
  if (!d) return;
  const ::Window window =
      XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), 0, 0, 0xFFFFFF);
  // XClassHint wants writable strings, hence the copies of name.
  std::string instance = name, kind = name;
  XClassHint hint{instance.data(), kind.data()};
  XSetClassHint(d, window, &hint);
  XSizeHints place{};
  // Marks place and size as chosen by the user, which a window manager respects rather than
  // placing the window itself.
  place.flags = USPosition | USSize;
  place.x = x;
  place.y = y;
  place.width = width;
  place.height = height;
  XSetWMNormalHints(d, window, &place);
  XMapWindow(d, window);
  // No event loop runs on this connection, so without the flush the requests could stay in Xlib's
  // buffer and the window never appear.
  XFlush(d);
  window_ = window;
}

OtherProgram::~OtherProgram() {
  // Closing the connection makes the server destroy the window.
  if (display_) XCloseDisplay(Dpy(display_));
}

namespace {

// A program of the test as it is: the state the kernel gives it, and its threads' stacks.
void ShowProgram(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream status(proc + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Name:", 0) == 0 || line.rfind("State:", 0) == 0) std::cout << "Program " << pid << " " << line << "\n";
  // With no status file the process has gone, and there is nothing for gdb to attach to.
  if (!status.is_open() || access("/usr/bin/gdb", X_OK) != 0) return;
  const std::string command = "gdb -batch -nx -p " + std::to_string(pid) + " -ex 'thread apply all bt 30' 2>&1";
  if (FILE* gdb = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, gdb))
      if (line[0] == '#' || std::strncmp(line, "Thread", 6) == 0) std::cout << line;
    pclose(gdb);
  }
}

}  // namespace

void XDesktopTest::ShowFailure(std::initializer_list<pid_t> programs) {
  if (!HasFailure()) return;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // Uses the folder noted in SetUp, so a test that changes its working folder still leaves the
  // picture where it began.
  const std::filesystem::path path = shots_ / (std::string(test->test_suite_name()) + "." + test->name() + ".ppm");
  if (const XSession::Picture picture = x.Grab(); picture.width) {
    picture.Save(path.string());
    std::cout << "The screen: " << path.string() << "\n";
  }
  const unsigned long active = x.Active();
  for (const XSession::Client& c : x.Clients())
    std::cout << "Window " << c.id << " of " << c.program << " \"" << c.title << "\" at " << c.x << "," << c.y << " "
              << c.width << "x" << c.height << (c.iconic ? ", minimised" : c.viewable ? ", shown" : ", hidden")
              << (c.id == active ? ", active" : "") << "\n";
  std::cout << "The keyboard's window: " << x.Focus() << "\n";
  for (pid_t pid : programs)
    if (pid > 0) ShowProgram(pid);
}


// Start-up as the user sees it: the time from exec to the program's main window mapped on the display,
// then to that window answering (a click on its first menu title has mapped the menu's popup), for
// Kalbench attaching to a running run-time and starting its own, for each tool, and for a bare Qt
// Widgets window with a menu bar built beside the benchmark, whose times are the yardstick. The tools
// have no menu bar: their ratio is taken on the window shown. Everything is watched from outside through
// the X server: the window tree polled for the program's windows (by _NET_WM_PID), the click sent with
// xdotool.
//
//   Xvfb :57 &  DISPLAY=:57 openbox &  DISPLAY=:57 bench_startup [runs] [program...]
//   programs: kalbench-attach kalbench-spawn profiset serlink tesker stavio viridev (default: all)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "bench_startup: %s\n", text.c_str());
  std::exit(1);
}

Display* display = nullptr;
Atom wmPid = None;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows vanish while the tree is walked

long WindowPid(Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, w, wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// A viewable window of the process, searched down the tree (a window manager puts clients in frames):
// a popup (override-redirect) or a managed window as asked. Its top-left corner on the screen in x, y.
Window FindWindow(Window parent, pid_t pid, bool popup, int& x, int& y) {
  Window root, up, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return None;
  Window found = None;
  for (unsigned int i = count; i-- > 0 && found == None;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    // Popups need not carry the property: on this display only the program under test opens any.
    const long owner = WindowPid(children[i]);
    if ((owner == pid || (popup && owner == -1)) && bool(a.override_redirect) == popup && a.width > 1 &&
        a.height > 1) {
      Window child;
      XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
      found = children[i];
    } else if (!a.override_redirect) {
      found = FindWindow(children[i], pid, popup, x, y);
    }
  }
  if (children) XFree(children);
  return found;
}

Window WaitWindow(pid_t pid, bool popup, int& x, int& y, std::chrono::seconds limit) {
  for (auto end = Clock::now() + limit; Clock::now() < end;) {
    if (Window w = FindWindow(DefaultRootWindow(display), pid, popup, x, y)) return w;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return None;
}

void Run(const std::vector<std::string>& argv) {
  pid_t pid = platform::spawnProcess(argv);
  int status;
  if (pid > 0) waitpid(pid, &status, 0);
}

struct Times {
  std::vector<double> shown, menu;
  int menuMissed = 0;  // clicks after which no popup was seen
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One start: exec -> main window mapped -> (a click on its first menu title -> the popup mapped).
bool StartOnce(const std::string& program, bool menu, Times& t) {
  auto start = Clock::now();
  pid_t pid = platform::spawnProcess({program});
  if (pid <= 0) return false;
  int x = 0, y = 0;
  bool ok = WaitWindow(pid, false, x, y, std::chrono::seconds(30)) != None;
  if (ok) t.shown.push_back(Since(start));
  if (ok && menu) {
    Run({"xdotool", "mousemove", std::to_string(x + 14), std::to_string(y + 10), "click", "1"});
    int px, py;
    if (WaitWindow(pid, true, px, py, std::chrono::seconds(5)) != None)
      t.menu.push_back(Since(start));
    else
      ++t.menuMissed;
  }
  platform::stopProcess(pid);  // Kalbench stops the run-time it started
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<std::string> chosen(argv + std::min(argc, 2), argv + argc);
  if (chosen.empty()) chosen = {"kalbench-attach", "kalbench-spawn", "profiset", "serlink", "tesker", "stavio", "viridev"};

  display = XOpenDisplay(nullptr);
  if (!display) Fail("no X display (DISPLAY)");
  XSetErrorHandler(IgnoreErrors);
  wmPid = XInternAtom(display, "_NET_WM_PID", False);

  // A project of the benchmark's own, registered as the current one; its own link table and run-time.
  fs::path folder = fs::temp_directory_path() / ("kplc-bench-startup-" + std::to_string(getpid()));
  fs::path project = folder / "project";
  fs::create_directories(project);
  fs::create_directories(folder / "config" / "run");
  fs::permissions(folder / "config" / "run", fs::perms::owner_all);
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("KPLC_LOCK_FOLDER", (folder / "config" / "run").c_str(), 1);
  if (!platform::regWriteString(ProjectListKey, "", project.string())) Fail("the project cannot be registered");
  std::ofstream(project / "MVarGlob.pas") << "UNIT MVarGlob;\nINTERFACE\nVAR\n  COUNT : INTEGER;\nIMPLEMENTATION\n";
  Compiler globals;
  if (!globals.CompileFile((project / "MVarGlob.pas").string()) || !globals.WriteKpuFile()) Fail(globals.errorText);
  fs::current_path(project);
  if (!OpenLinkTable() || !InitRuntimeLink()) Fail("no link table");

  // Each program's starts alternate with the bare window's, under the same load (a run-time running
  // for the attaching Kalbench): each ratio is taken against its own bare starts.
  const std::string bareProgram = std::string(KPLC_BENCH_DIR) + "/bench_bareqt";
  std::printf("start-up, exec -> main window mapped -> first menu open (median of %d, ms)\n", runs);
  for (const std::string& name : chosen) {
    std::string program = name.rfind("kalbench", 0) == 0 ? std::string(KPLC_BIN_DIR) + "/kalbench"
                                                         : std::string(KPLC_BIN_DIR) + "/" + name;
    pid_t runtime = -1;
    if (name == "kalbench-attach") {
      runtime = platform::spawnProcess({std::string(KPLC_BIN_DIR) + "/cyclor", "\\Editor"});
      for (int i = 0; i < 400 && !RuntimeConnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!RuntimeConnected()) Fail("the run-time did not start");
    }
    const bool menu = name.rfind("kalbench", 0) == 0;
    // One start of each unmeasured: the files they read in the page cache, as for every later start.
    Times t, bare, warm;
    bool ok = StartOnce(bareProgram, true, warm) && StartOnce(program, menu, warm);
    for (int i = 0; i < runs && ok; ++i) ok = StartOnce(bareProgram, true, bare) && StartOnce(program, menu, t);
    if (runtime > 0) platform::stopProcess(runtime);
    if (!ok) Fail(name + ": no window");
    std::printf("  %-16s shown %7.1f (bare %7.1f, %.2fx)", name.c_str(), Median(t.shown), Median(bare.shown),
                Median(t.shown) / Median(bare.shown));
    if (!t.menu.empty() && !bare.menu.empty())
      std::printf("   menu %7.1f (bare %7.1f, %.2fx)", Median(t.menu), Median(bare.menu), Median(t.menu) / Median(bare.menu));
    if (t.menuMissed) std::printf("   (no popup seen after %d of %d clicks)", t.menuMissed, runs);
    std::printf("\n");
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  fs::current_path("/");
  fs::remove_all(folder);
  return 0;
}

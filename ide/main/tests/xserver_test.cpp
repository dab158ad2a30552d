// Kalbench as a person meets it on a desktop: the real program, and the real run-time it starts, on an
// X server of the test's own with a window manager; keys and clicks go through the X server, and what
// they do is read outside the program: the variables in the shared image and the windows the window
// manager holds.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/grafkinds.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/children.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "platform/tests/xsession.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;
using Client = XSession::Client;
using Picture = XSession::Picture;

// The program's first line with code counts; the next one counts the steps.
const char* const Beat =
    "Program Beat;\r\n"
    "Uses MVarGlob;\r\n"
    "Begin\r\n"
    "  COUNT := COUNT + 1;\r\n"
    "  STEPS := STEPS + 1;\r\n"
    "End.\r\n";

struct Point {
  int x = -1, y = -1;
  bool Found() const { return x >= 0; }
};

// A picture of the program's resources (XPM, one character a pixel): its colours, transparent pixels 0.
struct Glyph {
  int width = 0, height = 0;
  std::vector<std::optional<uint32_t>> pixels;
};

Glyph ReadGlyph(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> strings;
  for (std::string line; std::getline(in, line);)
    if (size_t open = line.find('"'), close = line.rfind('"'); open != std::string::npos && close > open)
      strings.push_back(line.substr(open + 1, close - open - 1));
  Glyph glyph;
  int colours = 0, perPixel = 0;
  if (strings.empty() || std::sscanf(strings[0].c_str(), "%d %d %d %d", &glyph.width, &glyph.height, &colours,
                                     &perPixel) != 4 || perPixel != 1 ||
      strings.size() < size_t(1 + colours + glyph.height))
    return {};
  std::map<char, std::optional<uint32_t>> table;
  for (int i = 1; i <= colours; ++i) {
    const std::string& entry = strings[size_t(i)];
    const size_t hash = entry.find('#');
    table[entry[0]] = hash == std::string::npos ? std::nullopt
                                                : std::optional<uint32_t>(std::stoul(entry.substr(hash + 1), nullptr, 16));
  }
  for (int y = 0; y < glyph.height; ++y)
    for (char c : strings[size_t(1 + colours + y)].substr(0, size_t(glyph.width))) glyph.pixels.push_back(table[c]);
  return glyph;
}

// Where the glyph is drawn as it is (an enabled button's), by its coloured pixels: its black ones are
// the button's transparent colour. The glyph's centre; not found when it is not on the screen.
Point FindGlyph(const Picture& picture, const Glyph& glyph) {
  std::vector<std::pair<int, uint32_t>> coloured;  // offset in the glyph, colour
  for (int i = 0; i < int(glyph.pixels.size()); ++i)
    if (glyph.pixels[size_t(i)] && *glyph.pixels[size_t(i)] != 0) coloured.push_back({i, *glyph.pixels[size_t(i)]});
  for (int y = 0; y + glyph.height <= picture.height; ++y)
    for (int x = 0; x + glyph.width <= picture.width; ++x)
      if (std::all_of(coloured.begin(), coloured.end(), [&](const auto& p) {
            return picture.At(x + p.first % glyph.width, y + p.first / glyph.width) == p.second;
          }))
        return {x + glyph.width / 2, y + glyph.height / 2};
  return {};
}

// The centre of the selected row of a list: the first band of the selection's colour (blue rather
// than grey) down the column x, from top to bottom.
int SelectedRow(const Picture& picture, int x, int top, int bottom) {
  auto selected = [&](int y) {
    const uint32_t p = picture.At(x, y);
    const int r = int(p >> 16), b = int(p & 0xFF);
    return b - r > 60;
  };
  for (int y = top; y < bottom; ++y) {
    if (!selected(y)) continue;
    int end = y;
    while (end < bottom && selected(end)) ++end;
    if (end - y >= 8) return (y + end) / 2;
    y = end;
  }
  return -1;
}

// The marks of the lines with code in an editor's gutter, top down: small discs of pure blue, lined up
// in one column right of left.
std::vector<Point> CodeMarks(const Picture& picture, int left) {
  constexpr uint32_t Blue = 0x0000FF;
  std::vector<Point> discs;
  std::vector<bool> seen(picture.pixels.size());
  for (int y = 0; y < picture.height; ++y)
    for (int x = left; x < picture.width; ++x) {
      if (seen[size_t(y * picture.width + x)] || picture.At(x, y) != Blue) continue;
      // The blue pixels joined to this one.
      int minX = x, maxX = x, minY = y, maxY = y, count = 0;
      std::vector<Point> stack{{x, y}};
      seen[size_t(y * picture.width + x)] = true;
      while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        ++count;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = p.x + dx, ny = p.y + dy;
          if (nx < left || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
          if (seen[size_t(ny * picture.width + nx)] || picture.At(nx, ny) != Blue) continue;
          seen[size_t(ny * picture.width + nx)] = true;
          stack.push_back({nx, ny});
        }
      }
      const int w = maxX - minX + 1, h = maxY - minY + 1;
      if (w >= 2 && h >= 2 && w <= 6 && h <= 6 && count * 2 >= w * h) discs.push_back({(minX + maxX) / 2, (minY + maxY) / 2});
    }
  // The gutter's column: the one most discs share.
  std::map<int, int> columns;
  for (const Point& d : discs) ++columns[d.x];
  if (columns.empty()) return {};
  const int column = std::max_element(columns.begin(), columns.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  std::vector<Point> marks;
  for (const Point& d : discs)
    if (std::abs(d.x - column) <= 1) marks.push_back(d);
  std::sort(marks.begin(), marks.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  return marks;
}

// The close box of the active child window of the main window: its caption is the first band of rows,
// right of left, that the caption's blue crosses over 150 pixels or more, and the box is the last of its
// buttons, 15 pixels inside the caption's right end. Not found while no child window is active.
Point ActiveChildCloseBox(const Picture& picture, int left, int top) {
  auto blue = [&](int x, int y) {
    const uint32_t p = picture.At(x, y);
    return int(p & 0xFF) - int(p >> 16) > 60;
  };
  auto caption = [&](int y) {
    int run = 0;
    for (int x = left; x < picture.width; ++x)
      if ((run = blue(x, y) ? run + 1 : 0) >= 150) return true;
    return false;
  };
  int first = top;
  while (first < picture.height && !caption(first)) ++first;
  int last = first;
  while (last + 1 < picture.height && caption(last + 1)) ++last;
  if (first >= picture.height || last - first < 12) return {};
  const int middle = (first + last) / 2;
  int end = picture.width - 1;
  while (end > left && !blue(end, middle)) --end;
  return {end - 15, middle};
}

class KalbenchOnAnXServer : public XDesktopTest {
protected:
  void SetUp() override {
    XDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/kalbench").c_str(), X_OK), 0) << "not built";
    project = folder.path().toStdString();
    std::ofstream(project + "/MVarglob.pas", std::ios::binary)
        << "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer;\r\n STEPS : Integer;\r\n RUN : Boolean;\r\nBEGIN\r\nEND.\r\n";
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/MVarglob.pas")) << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    std::ofstream(project + "/Beat.Pas", std::ios::binary) << Beat;
    ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", project));
    saved = std::filesystem::current_path();
    std::filesystem::current_path(project);
    ASSERT_TRUE(InitRuntimeLink());
    InitVarKpu();
    setenv("LANG", "C.UTF-8", 1);
  }
  void StartKalbench() {
    kalbench = platform::spawnProcess({std::string(KPLC_BIN) + "/kalbench"});
    ASSERT_GT(kalbench, 0);
  }
  // Kalbench started until its run-time answers and the run-time's status window is out of the way
  // (minimised, off the project tree); main is its main window.
  void StartWithTheStatusMinimised(std::optional<Client>& main) {
    StartKalbench();
    ASSERT_TRUE(WaitFor(RuntimeConnected, 90s)) << "the run-time Kalbench starts answers";
    runtimes = Children(kalbench);
    main = x.Shown("kalbench", "Kalvero PLC");
    ASSERT_TRUE(main) << "the main window shows";
    ASSERT_TRUE(StatusMinimised()) << "the run-time's status window is out of the way";
  }
  // The project's Dico.lng written in UTF-16 (its cells typed in the wide editor), Kalbench started and
  // its dictionary opened from the menu "Utilities", holding the keys.
  void OpenTheDictionary(const TDictionary& lines, std::optional<Client>& dictionary) {
    ASSERT_TRUE(SaveDictionary(project + "/Dico.lng", lines));
    std::optional<Client> main;
    ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
    ASSERT_TRUE(x.HasKeys(main->id));
    ASSERT_TRUE(x.Key("alt+u"));  // the menu "Utilities"
    ASSERT_TRUE(x.Key("d"));      // its item "Dictionary"
    dictionary = x.Shown("kalbench", "Text Translation");
    ASSERT_TRUE(dictionary) << "the dictionary shows";
    ASSERT_TRUE(x.HasKeys(dictionary->id));
  }
  // Whether the run-time's status window is minimised, or is within a minute.
  bool StatusMinimised() {
    return WaitFor([&] {
      for (const Client& c : x.Clients())
        if (c.program == "cyclor" && c.iconic) return true;
      return false;
    }, 60s);
  }
  void TearDown() override {
    ShowFailure({kalbench});
    if (kalbench > 0) {
      kill(kalbench, SIGTERM);  // the session's end: the run-time it started stops with it
      platform::waitProcess(kalbench);
    }
    for (pid_t runtime : runtimes) platform::stopProcess(runtime);
    XDesktopTest::TearDown();
    if (!saved.empty()) std::filesystem::current_path(saved);
  }

  // The debugger's key bubble: the window of Kalbench's in the shape of its picture Bulle (not another
  // of its windows, such as the about box shown at start-up, which a loaded machine may leave up).
  std::optional<Client> Bubble() {
    const Glyph bulle = ReadGlyph(std::string(KPLC_BITMAPS) + "/Bulle.xpm");
    std::optional<Client> found;
    WaitFor([&] {
      for (const Client& c : x.Clients())
        if (c.program == "kalbench" && c.viewable && c.width == bulle.width && c.height == bulle.height) found = c;
      return found.has_value();
    }, 60s);
    return found;
  }
  // The program Beat, found in the project tree by the keyboard and opened with Ctrl+O.
  void OpenBeat(const Client& main) { OpenFirstOfGroup(main, "p"); }
  // The first entry of the tree's group whose name begins with the letter (its first), found by the
  // keyboard and opened with Ctrl+O (the keys, not a double click: on a loaded machine the second click
  // of xdotool's double click may never reach the program).
  void OpenFirstOfGroup(const Client& main, const char* letter) {
    const int treeX = main.x + 150;
    ASSERT_TRUE(x.Click(main.x + 100, main.y + main.height * 2 / 3));
    ASSERT_TRUE(x.HasKeys(main.id)) << "the click gave the main window the keys";
    ASSERT_TRUE(x.Key(letter));
    int programs = -1;
    ASSERT_TRUE(WaitFor([&] { return (programs = SelectedRow(x.Grab(), treeX, main.y, main.y + main.height)) > 0; }, 60s))
        << "the group of programs is selected";
    ASSERT_TRUE(x.Key("Right"));
    ASSERT_TRUE(x.Key("Down"));
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(x.Grab(), treeX, main.y, main.y + main.height) > programs; }, 60s))
        << "the program under it is selected";
    ASSERT_TRUE(x.Key("ctrl+o"));
  }
  // Ctrl+N typed in the main window, and the choice made in the box that asks what to create (0 a
  // ladder, 1 a grafcet, 2 a program, none above the last one made) with the keys: the box shows the
  // last choice checked, Down moves to the next one, Space checks it, Enter takes it. The keys are the
  // main window's again once the box has gone.
  void New(unsigned long main, int choice) {
    ASSERT_GE(choice, lastChoice);
    ASSERT_TRUE(x.Key("ctrl+n"));
    const std::optional<Client> kind = x.Shown("kalbench", "New Program");
    ASSERT_TRUE(kind) << "Ctrl+N asks what to create";
    ASSERT_TRUE(x.HasKeys(kind->id)) << "the box has the keys";
    for (; lastChoice < choice; ++lastChoice) ASSERT_TRUE(x.Key("Down"));
    ASSERT_TRUE(x.Key("space"));
    ASSERT_TRUE(x.Key("Return"));
    ASSERT_TRUE(x.HasKeys(main)) << "the box gave the keys back";
  }
  // Kalbench's watch page, opened from the first item of the menu "Views" with the keys.
  std::optional<Client> WatchPage(const Client& main) {
    if (!x.Click(main.x + 173, main.y + 10) || !x.Key("Down") || !x.Key("Return")) return {};
    return x.Shown("kalbench", "Live Variable Watch");
  }
  // Kalbench's run-time status window, opened from the second item of the menu "Views" with the keys.
  std::optional<Client> RunTimeStatus(const Client& main) {
    if (!x.Click(main.x + 173, main.y + 10) || !x.Key("Down") || !x.Key("Down") || !x.Key("Return")) return {};
    return x.Shown("kalbench", "Run-time Status");
  }
  // How the window manager holds the window: "minimised", "shown", "hidden" or "gone".
  std::string State(unsigned long id) {
    for (const Client& c : x.Clients())
      if (c.id == id) return c.iconic ? "minimised" : c.viewable ? "shown" : "hidden";
    return "gone";
  }
  // The main window minimised takes the window along, and brings it back once activated.
  void GoesWithTheMainWindow(unsigned long main, unsigned long window) {
    ASSERT_TRUE(x.Minimise(main));
    EXPECT_TRUE(WaitFor([&] { return State(window) == "minimised"; }, 60s))
        << "the window goes with the main window: " << State(window);
    ASSERT_TRUE(x.Activate(main));
    EXPECT_TRUE(WaitFor([&] { return State(window) == "shown"; }, 60s)) << "and comes back with it: " << State(window);
  }
  // Whether the window manager stacks the window upper above the window lower.
  bool Above(unsigned long upper, unsigned long lower) {
    const std::vector<unsigned long> stack = x.Stacking();
    const auto u = std::find(stack.begin(), stack.end(), upper), l = std::find(stack.begin(), stack.end(), lower);
    return u != stack.end() && l != stack.end() && u > l;
  }
  // A point found on the screen once it shows.
  Point OnScreen(const std::function<Point(const Picture&)>& find) {
    Point point;
    WaitFor([&] { return (point = find(x.Grab())).Found(); }, 60s);
    return point;
  }

  QTemporaryDir folder;
  std::string project;
  std::filesystem::path saved;
  pid_t kalbench = -1;
  std::vector<pid_t> runtimes;
  int lastChoice = 0;  // what the box of Ctrl+N shows checked
};

// The top left corner of the white page below the active child window's caption (whose close box is
// given): a grafcet's drawing area.
Point WhitePage(const Picture& picture, const Point& closeBox) {
  auto white = [&](int x, int y) { return picture.At(x, y) == 0xFFFFFF; };
  const int x = closeBox.x - 100;
  int y = closeBox.y + 60;
  if (!closeBox.Found() || !white(x, y)) return {};
  while (y > 0 && white(x, y - 1)) --y;
  int left = x;
  while (left > 0 && white(left - 1, y + 2)) --left;
  return {left, y};
}

// The white page of the main window's active child window (a diagram's drawing area) in the picture.
Point PageIn(const Picture& picture, const XSession::Client& main) {
  return WhitePage(picture, ActiveChildCloseBox(picture, main.x + 230, main.y + 60));  // right of the tree, below the tool bar
}

// That page, once it shows; not found when it does not within a minute.
Point ActivePage(XSession& x, const XSession::Client& main) {
  Point page;
  WaitFor([&] { return (page = PageIn(x.Grab(), main)).Found(); }, 60s);
  return page;
}

// Clicks the grafcet's cell at (dx, dy) from the active page's top left corner until the cell shows that
// it is the current one (its blue marker under the click). The child window may still move to its place
// after its page first shows: where the page has moved since the click, the click goes again, there.
// The page where the click took; not found when it did not within a minute.
Point ClickCell(XSession& x, const XSession::Client& main, int dx, int dy) {
  constexpr uint32_t Marker = 0x0000FF;
  for (Point page = ActivePage(x, main); page.Found();) {
    if (!x.Click(page.x + dx, page.y + dy)) return {};
    bool current = false;
    Point now;
    if (!WaitFor([&] {
          const Picture picture = x.Grab();
          current = picture.At(page.x + dx, page.y + dy) == Marker;
          now = PageIn(picture, main);
          return current || (now.Found() && (now.x != page.x || now.y != page.y));
        }, 60s))
      return {};
    if (current) return page;
    page = now;
  }
  return {};
}

// How many segment labels a ladder's page shows (its top left corner given): the bands of rows that the
// labels' colour crosses at the page's left (a row through a label's text still shows its colour beside
// the letters).
int SegmentLabels(const Picture& picture, const Point& page) {
  constexpr uint32_t Label = 0xFFD1BB;
  auto label = [&](int y) {
    for (int x = page.x; x < page.x + 100; ++x)
      if (picture.At(x, y) == Label) return true;
    return false;
  };
  int labels = 0;
  for (int y = page.y; y < picture.height; ++y)
    if (label(y) && !label(y - 1)) ++labels;
  return labels;
}

// The grafcet the X tests edit: an initial step, a transition and a step down the first column.
bool WriteChart(const std::string& path) {
  TCadreGraf grid;
  grid.NewGrafcet();
  const uint8_t kinds[] = {gkInitialStep, gkTransition, gkStep};
  for (int row = 0; row < 3; ++row)
    if (!grid.PlaceCell(kinds[row], grid.CellAt(row, 0), false)) return false;
  grid.FileName = path;
  return SaveGrafcet(grid, path);
}

// The texts of the first column's cells of a saved grafcet; empty when it does not load.
std::vector<std::string> ChartTexts(const std::string& path) {
  TCadreGraf grid;
  std::vector<std::string> texts;
  if (!LoadGrafcet(grid, path)) return texts;
  for (int row = 0; row < 3; ++row) texts.push_back(grid.CellAt(row, 0) ? grid.CellAt(row, 0)->Text : "");
  return texts;
}

// Under a window manager without a tray, the run-time's status window is minimised, off the project
// tree. A program is opened from the tree, compiled and loaded; a breakpoint set in the gutter stops
// it; one F9 leaves the stop and one F7 steps, each pressed once as a quick tap; a quick Alt+Q quits.
TEST_F(KalbenchOnAnXServer, OneF9LeavesABreakpointStopAndOneF7Steps) {
  StartKalbench();
  ASSERT_TRUE(WaitFor(RuntimeConnected, 90s)) << "the run-time Kalbench starts answers";
  runtimes = Children(kalbench);
  const std::optional<Client> main = x.Shown("kalbench", "Kalvero PLC");
  ASSERT_TRUE(main) << "the main window shows";
  std::optional<Client> status;
  EXPECT_TRUE(WaitFor([&] {
    for (const Client& c : x.Clients())
      if (c.program == "cyclor") status = c;
    return status && status->iconic;
  }, 60s)) << "the run-time's status window is minimised";

  ASSERT_NO_FATAL_FAILURE(OpenBeat(*main));

  // Compiled and loaded from the tool bar, whose button works once the program's window is active.
  const Glyph compileAndLoad = ReadGlyph(std::string(KPLC_BITMAPS) + "/TBCOMPLD.xpm");
  ASSERT_GT(compileAndLoad.width, 0);
  const Point button = OnScreen([&](const Picture& p) { return FindGlyph(p, compileAndLoad); });
  ASSERT_TRUE(button.Found()) << "the compile-and-load button is enabled";
  ASSERT_TRUE(x.Click(button.x, button.y));
  // (The test only reads the image: a command of its own on the link would cross Kalbench's.)
  ASSERT_TRUE(WaitFor([] { return GetVarLong("COUNT") > 0; }, 60s)) << "the run-time runs the program";

  // A click on the first line's mark sets its breakpoint: the program stops there and the bubble shows.
  std::vector<Point> marks;
  ASSERT_TRUE(WaitFor([&] { return (marks = CodeMarks(x.Grab(), main->x + 230)).size() >= 2; }, 60s))
      << "the lines with code are marked";
  ASSERT_TRUE(x.Click(marks[0].x, marks[0].y));
  const std::optional<Client> bubble = Bubble();
  ASSERT_TRUE(bubble) << "the stop shows the key bubble";
  ASSERT_TRUE(x.HasKeys(main->id)) << "and the keys stay with the program's window";
  int count = GetVarLong("COUNT"), steps = GetVarLong("STEPS"), stops = x.Showings(bubble->id);
  // One key, then the next stop shown and the program held there with the counts it expects; false
  // when no next stop shows.
  auto press = [&](const char* key, int counted, int stepped, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(x.Key(key));
    EXPECT_TRUE(WaitFor([&] { return GetVarLong("COUNT") == counted && GetVarLong("STEPS") == stepped; }, 60s))
        << "COUNT " << GetVarLong("COUNT") << ", STEPS " << GetVarLong("STEPS");
    const bool stopped = WaitFor([&] { return x.Showings(bubble->id) == stops + 1; }, 60s);
    EXPECT_TRUE(stopped) << "the next stop shows";
    EXPECT_EQ(GetVarLong("COUNT"), counted) << "held there";
    EXPECT_EQ(GetVarLong("STEPS"), stepped) << "held there";
    ++stops;
    count = counted;
    steps = stepped;
    return stopped;
  };
  // Each tap acts at every stop, one after the other.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(press("F9", count + 1, steps + 1, "one F9 ran the scan up to the breakpoint in the next"));
    ASSERT_TRUE(press("F7", count + 1, steps, "one F7 ran the line and stopped at the next"));
    ASSERT_TRUE(press("F9", count, steps + 1, "one F9 ran on from the step's stop"));
  }

  // A quick Alt+Q quits, asking first whether to stop the run-time it started.
  ASSERT_TRUE(x.Key("alt+q"));
  const std::optional<Client> question = x.Shown("kalbench", "Stop CYCLOR");
  ASSERT_TRUE(question) << "Alt+Q asks to stop the run-time";
  ASSERT_TRUE(x.Activate(question->id));
  ASSERT_TRUE(x.HasKeys(question->id));
  ASSERT_TRUE(x.Key("Return"));  // No, the default: the run-time goes on
  EXPECT_EQ(platform::waitProcess(kalbench), 0) << "Kalbench ends";
  kalbench = -1;
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("COUNT") > count; }, 60s)) << "the run-time runs on, let go";
}

// A window opened from the tool bar takes the keyboard, though the window manager leaves tool windows
// unfocused when they show: Enter typed next acts in the print preview, not in the ladder behind it.
TEST_F(KalbenchOnAnXServer, ThePreviewOpenedFromTheToolBarTakesTheKeys) {
  StartKalbench();
  const std::optional<Client> main = x.Shown("kalbench", "Kalvero PLC");
  ASSERT_TRUE(main) << "the main window shows";
  ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));
  ASSERT_TRUE(x.HasKeys(main->id));
  ASSERT_NO_FATAL_FAILURE(New(main->id, 0));

  const Glyph preview = ReadGlyph(std::string(KPLC_BITMAPS) + "/TBPREVW.xpm");
  ASSERT_GT(preview.width, 0);
  const Point button = OnScreen([&](const Picture& p) { return FindGlyph(p, preview); });
  ASSERT_TRUE(button.Found()) << "the preview button is enabled over the new ladder";
  ASSERT_TRUE(x.Click(button.x, button.y));
  const std::optional<Client> pages = x.Shown("kalbench", "Preview");
  ASSERT_TRUE(pages) << "the preview shows";
  EXPECT_TRUE(WaitFor([&] { return x.Active() == pages->id; }, 60s)) << "and is the active window";
  ASSERT_TRUE(x.Key("Return"));
  const std::optional<Client> goTo = x.Shown("kalbench", "Go to page");
  ASSERT_TRUE(goTo) << "Enter acts in the preview";
  ASSERT_TRUE(x.HasKeys(goTo->id));
  ASSERT_TRUE(x.Key("Escape"));

  // The box that says where the print went gives the keys back to the preview when Enter closes it.
  ASSERT_TRUE(WaitFor([&] { return x.Active() == pages->id; }, 60s)) << "the preview has the keys again";
  ASSERT_TRUE(x.Key("ctrl+i"));
  const std::optional<Client> printed = x.Shown("kalbench", "Printing");
  ASSERT_TRUE(printed) << "Ctrl+I prints";
  ASSERT_TRUE(x.HasKeys(printed->id));
  ASSERT_TRUE(x.Key("Return"));
  EXPECT_TRUE(WaitFor([&] { return x.Active() == pages->id; }, 60s)) << "the preview has the keys again";
}

// Keys typed into Kalbench while it starts its run-time all arrive: the run-time's status window shows
// and goes out of the way without taking the keyboard from Kalbench's main window. From the moment the
// main window has the keys: a click in the project tree, P (the programs), Right (opened) and Down past
// the last program, onto the tree's last entry.
TEST_F(KalbenchOnAnXServer, KeysTypedWhileTheRunTimeStartsAllArrive) {
  constexpr int Programs = 32;  // Beat, MVARGLOB and thirty more
  for (int i = 0; i < Programs - 2; ++i)
    std::ofstream(project + "/Walk" + std::to_string(10 + i) + ".Pas", std::ios::binary) << Beat;
  StartKalbench();
  const std::optional<Client> main = x.Shown("kalbench", "Kalvero PLC");
  ASSERT_TRUE(main) << "the main window shows";
  ASSERT_TRUE(x.HasKeys(main->id));
  ASSERT_EQ(x.KeysLost(main->id), 0);  // watched from here on
  ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));
  ASSERT_TRUE(x.Key("p"));
  ASSERT_TRUE(x.Key("Right"));
  for (int i = 0; i <= Programs; ++i) ASSERT_TRUE(x.Key("Down"));

  ASSERT_TRUE(WaitFor(RuntimeConnected, 90s)) << "the run-time Kalbench starts answers";
  runtimes = Children(kalbench);
  ASSERT_TRUE(StatusMinimised()) << "the run-time's status window is out of the way";
  EXPECT_EQ(x.KeysLost(main->id), 0) << "the run-time's status window took the keyboard";
  // The selected entry is the tree's last once the keys are handled, which a loaded machine does well
  // after they were typed: no text (dark pixels) below it, down the tree.
  const int treeX = main->x + 150, bottom = main->y + main->height - 60;
  int selected = -1, text = -1;
  EXPECT_TRUE(WaitFor([&] {
    const Picture picture = x.Grab();
    selected = SelectedRow(picture, treeX, main->y, bottom);
    text = -1;
    for (int y = selected + 12; selected > 0 && y < bottom && text < 0; ++y)
      for (int column = main->x + 20; column < treeX + 30; ++column)
        if ((picture.At(column, y) & 0xFF) < 0x60) text = y;
    return selected > 0 && text < 0;
  }, 60s)) << "entries below the one the keys reached (selected at " << selected << ", text at " << text
           << "): keys were lost";
}

// As in any MDI application, the active window that closes hands the activation and the keys to the
// one behind it: a new ladder opened over a program and closed by its close box, Ctrl+S saves and
// compiles the program.
TEST_F(KalbenchOnAnXServer, AWindowClosedHandsTheKeysToTheOneBehind) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_NO_FATAL_FAILURE(OpenBeat(*main));
  const int left = main->x + 230, top = main->y + 60;  // right of the tree, below the tool bar
  const Point program = OnScreen([&](const Picture& p) { return ActiveChildCloseBox(p, left, top); });
  ASSERT_TRUE(program.Found()) << "the program's window is active";

  ASSERT_TRUE(x.HasKeys(main->id));
  ASSERT_NO_FATAL_FAILURE(New(main->id, 0));
  Point ladder;
  ASSERT_TRUE(WaitFor([&] {
    ladder = ActiveChildCloseBox(x.Grab(), left, top);
    return ladder.Found() && ladder.y != program.y;
  }, 60s)) << "the new ladder is the active window";
  ASSERT_TRUE(x.Click(ladder.x, ladder.y));
  EXPECT_TRUE(WaitFor([&] { return ActiveChildCloseBox(x.Grab(), left, top).y == program.y; }, 60s))
      << "the program's window is active again";
  ASSERT_TRUE(x.HasKeys(main->id));

  ASSERT_FALSE(std::filesystem::exists(project + "/Beat.KPU"));
  ASSERT_TRUE(x.Key("ctrl+s"));
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(project + "/Beat.KPU"); }, 60s))
      << "Ctrl+S saved and compiled the program";
}

// Every click on the close box of a changed window asks its save question, also the click that comes
// once the question was closed by Escape with the pointer still on the close box (the question took the
// pointer from the window's frame, and no move brought it back); the question answered No closes the
// window. A grafcet, the program and the global variables, one after the other, opened from the project
// tree (the grafcet first: the wait for its entry reads the tree's selection, which an earlier opening
// would leave below its group).
TEST_F(KalbenchOnAnXServer, EveryClickOnAChangedWindowsCloseBoxAsks) {
  ASSERT_TRUE(WriteChart(project + "/Cycle.Gr7"));
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  const int left = main->x + 230, top = main->y + 60;  // right of the tree, below the tool bar
  auto closeBox = [&] { return OnScreen([&](const Picture& p) { return ActiveChildCloseBox(p, left, top); }); };
  // Text typed into the active window's editor, below its caption.
  auto typeText = [&] {
    const Point box = closeBox();
    ASSERT_TRUE(box.Found()) << "the window is active";
    ASSERT_TRUE(x.Click(box.x - 200, box.y + 80));
    ASSERT_TRUE(x.Type("{x}"));
  };
  const struct {
    const char* window;
    std::function<void()> openAndChange;
    const char* question;
  } cases[] = {
      {"grafcet",
       [&] {
         ASSERT_NO_FATAL_FAILURE(OpenFirstOfGroup(*main, "g"));
         ASSERT_TRUE(ClickCell(x, *main, 21, 51).Found()) << "a click in the grafcet";
         ASSERT_TRUE(x.Key("Insert"));  // a row
       },
       "Cycle"},
      {"program",
       [&] {
         ASSERT_NO_FATAL_FAILURE(OpenBeat(*main));
         typeText();
       },
       "Program Beat Modified"},
      {"global variables",
       [&] {
         const int treeX = main->x + 150;
         ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));
         ASSERT_TRUE(x.Key("v"));
         ASSERT_TRUE(WaitFor([&] { return SelectedRow(x.Grab(), treeX, main->y, main->y + main->height) > 0; }, 60s))
             << "the variables are selected in the tree";
         ASSERT_TRUE(x.Key("ctrl+o"));
         typeText();
       },
       "Variables Modified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    ASSERT_NO_FATAL_FAILURE(c.openAndChange());
    const Point box = closeBox();
    ASSERT_TRUE(box.Found()) << "the changed window is active";
    for (const char* answer : {"Escape", "n"}) {
      // A person's next click comes later than the toolkit's double-click time (400 ms), in which two
      // presses at one point are one double click: the second would not be a click of its own.
      if (answer[0] == 'n') std::this_thread::sleep_for(600ms);
      ASSERT_TRUE(x.Click(box.x, box.y));
      const std::optional<Client> question = x.Shown("kalbench", c.question);
      ASSERT_TRUE(question) << "the click on the close box before " << answer << " asks";
      ASSERT_TRUE(x.HasKeys(question->id));
      ASSERT_TRUE(x.Key(answer));
      ASSERT_TRUE(WaitFor([&] { return !x.Find(question->id); }, 60s)) << answer << " closed the question";
    }
    EXPECT_TRUE(WaitFor([&] { return !ActiveChildCloseBox(x.Grab(), left, top).Found(); }, 60s))
        << "No closed the window";
  }
}

// The first click on a window's close box after a question that another writer's change brought closes
// the window, or asks its save question, as every click does, also with the pointer resting on the close
// box all along, the question answered by the keys: the change kept (No), the click asks; the file
// reloaded (Yes), the click closes. The program and the global variables.
TEST_F(KalbenchOnAnXServer, TheFirstClickOnTheCloseBoxAfterAReloadQuestionActs) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  const int left = main->x + 230, top = main->y + 60;  // right of the tree, below the tool bar
  auto closeBox = [&] { return OnScreen([&](const Picture& p) { return ActiveChildCloseBox(p, left, top); }); };
  const struct {
    const char* window;
    std::function<void()> open;
    const char* file;
    std::string rewritten;  // by another program
    const char* reload;     // the caption of the reload question
    const char* question;   // of the save question
  } cases[] = {
      {"program", [&] { ASSERT_NO_FATAL_FAILURE(OpenBeat(*main)); }, "Beat.Pas", Beat, "Program file has changed",
       "Program Beat Modified"},
      {"global variables",
       [&] {
         const int treeX = main->x + 150;
         ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));
         ASSERT_TRUE(x.Key("v"));
         ASSERT_TRUE(WaitFor([&] { return SelectedRow(x.Grab(), treeX, main->y, main->y + main->height) > 0; }, 60s))
             << "the variables are selected in the tree";
         ASSERT_TRUE(x.Key("ctrl+o"));
       },
       "MVarglob.pas", "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer;\r\n STEPS : Integer;\r\nBEGIN\r\nEND.\r\n",
       "File MVarglob has changed", "Variables Modified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    ASSERT_NO_FATAL_FAILURE(c.open());
    const Point box = closeBox();
    ASSERT_TRUE(box.Found()) << "the window is active";
    ASSERT_TRUE(x.Click(box.x - 200, box.y + 80));
    ASSERT_TRUE(x.Type("{x}"));
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string("the reload question answered ") + answer);
      // The pointer rests on the close box while the question shows: the question takes it from the
      // window's frame, and no move tells the frame it is back before the click.
      ASSERT_TRUE(x.Move(box.x, box.y));
      std::ofstream(project + "/" + c.file, std::ios::binary) << c.rewritten;
      const std::optional<Client> reload = x.Shown("kalbench", c.reload);
      ASSERT_TRUE(reload) << "another program's change is asked about";
      ASSERT_TRUE(x.HasKeys(reload->id));
      ASSERT_TRUE(x.Key(answer));
      ASSERT_TRUE(WaitFor([&] { return !x.Find(reload->id); }, 60s));
      ASSERT_TRUE(x.Click(box.x, box.y));
      if (answer[0] == 'y') break;
      const std::optional<Client> question = x.Shown("kalbench", c.question);
      ASSERT_TRUE(question) << "the first click on the close box asks about the change kept";
      ASSERT_TRUE(x.HasKeys(question->id));
      ASSERT_TRUE(x.Key("Escape"));  // the window stays, with its change
      ASSERT_TRUE(WaitFor([&] { return !x.Find(question->id); }, 60s));
    }
    EXPECT_TRUE(WaitFor([&] { return !ActiveChildCloseBox(x.Grab(), left, top).Found(); }, 60s))
        << "the first click on the close box closed the window reloaded";
  }
}

// A grafcet key that its grammar refuses shows the refusal for a moment, and the keys stay with the
// grafcet meanwhile: Ctrl+Tab typed while the refusal shows brings the ladder behind it in front.
TEST_F(KalbenchOnAnXServer, AGrafcetKeyRefusedLeavesTheKeysWithTheGrafcet) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));
  ASSERT_TRUE(x.HasKeys(main->id));
  const int left = main->x + 230, top = main->y + 60;  // right of the tree, below the tool bar

  ASSERT_NO_FATAL_FAILURE(New(main->id, 0));
  const Point ladder = OnScreen([&](const Picture& p) { return ActiveChildCloseBox(p, left, top); });
  ASSERT_TRUE(ladder.Found()) << "the new ladder is the active window";
  ASSERT_NO_FATAL_FAILURE(New(main->id, 1));
  ASSERT_TRUE(WaitFor([&] {
    const Point grafcet = ActiveChildCloseBox(x.Grab(), left, top);
    return grafcet.Found() && grafcet.y != ladder.y;
  }, 60s)) << "the new grafcet is the active window";

  ASSERT_TRUE(x.Key("F2"));  // a transition, refused on the first row
  ASSERT_TRUE(x.Shown("kalbench", "Error")) << "the refusal shows";
  ASSERT_TRUE(x.Key("ctrl+Tab"));
  EXPECT_TRUE(WaitFor([&] { return ActiveChildCloseBox(x.Grab(), left, top).y == ladder.y; }, 60s))
      << "Ctrl+Tab acted in the grafcet: the ladder is the active window";
}

// Started where its lock folder is not private, Kalbench says why in a box before it ends.
TEST_F(KalbenchOnAnXServer, ALockFolderNotPrivateIsRefusedInABox) {
  const std::string shared = project + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  const std::string own = std::getenv("KPLC_LOCK_FOLDER");
  setenv("KPLC_LOCK_FOLDER", shared.c_str(), 1);
  StartKalbench();
  setenv("KPLC_LOCK_FOLDER", own.c_str(), 1);
  const std::optional<Client> box = x.Shown("kalbench");
  ASSERT_TRUE(box) << "a box shows";
  EXPECT_EQ(box->title, "Error");
  ASSERT_TRUE(x.HasKeys(box->id));
  ASSERT_TRUE(x.Key("Return"));
  EXPECT_EQ(platform::waitProcess(kalbench), 1) << "then Kalbench ends";
  kalbench = -1;
  EXPECT_FALSE(RuntimeConnected()) << "no run-time was started";
}

// A name dragged from the variable list onto a transition of the grafcet: the grafcet's window becomes
// the active one, so the keys typed next are the grafcet's. Down moves to the step below, MARCHE typed
// there opens the cell's text editor with every letter, beside the step it edits, and Ctrl+S saves the
// name dropped and the text typed.
TEST_F(KalbenchOnAnXServer, ADropHandsTheKeysToTheGrafcetAndItsEditorKeepsEveryLetter) {
  ASSERT_TRUE(WriteChart(project + "/Cycle.Gr7"));
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_NO_FATAL_FAILURE(OpenFirstOfGroup(*main, "g"));
  const Point page = ClickCell(x, *main, 21, 51);
  ASSERT_TRUE(page.Found()) << "the grafcet's window is active and a click makes its transition the current cell";
  const Point transition{page.x + 21, page.y + 51}, step{page.x + 21, page.y + 81};

  const Glyph variables = ReadGlyph(std::string(KPLC_BITMAPS) + "/TBVARS.xpm");
  const Point button = OnScreen([&](const Picture& p) { return FindGlyph(p, variables); });
  ASSERT_TRUE(button.Found()) << "the variable list's button";
  ASSERT_TRUE(x.Click(button.x, button.y));
  std::optional<Client> list = x.Shown("kalbench", "Variable List");
  ASSERT_TRUE(list) << "the variable list shows";
  // Set aside by its caption, off the grafcet.
  const int shift = 900 - list->x;
  ASSERT_TRUE(x.Drag(list->x + 100, list->y - 10, list->x + 100 + shift, list->y - 10));
  ASSERT_TRUE(WaitFor([&] { return (list = x.Shown("kalbench", "Variable List")) && list->x >= 850; }, 60s))
      << "the variable list moved aside";
  ASSERT_TRUE(x.HasKeys(list->id)) << "and has the keys";
  ASSERT_TRUE(x.Drag(list->x + 30, list->y + 42, transition.x, transition.y));  // RUN, the first boolean
  ASSERT_TRUE(x.HasKeys(main->id)) << "the drop gave the grafcet's window the keys";

  ASSERT_TRUE(x.Key("Down"));
  ASSERT_TRUE(x.Type("MARCHE"));
  const std::optional<Client> editor = x.Shown("kalbench", "Program Editor");
  ASSERT_TRUE(editor) << "typing opened the cell's text editor";
  EXPECT_FALSE(step.x >= editor->x && step.x < editor->x + editor->width && step.y >= editor->y - 30 &&
               step.y < editor->y + editor->height)
      << "the editor hides the step it edits";
  ASSERT_TRUE(x.HasKeys(editor->id)) << "the editor has the keys";
  ASSERT_TRUE(x.Key("Escape"));
  ASSERT_TRUE(x.HasKeys(main->id)) << "Escape closed the editor";
  ASSERT_TRUE(x.Key("ctrl+s"));
  std::vector<std::string> texts;
  EXPECT_TRUE(WaitFor([&] { return (texts = ChartTexts(project + "/Cycle.Gr7")).size() == 3 && texts[1] == "RUN"; }, 60s))
      << "the name dropped is saved";
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2], "MARCHE") << "the text typed on the step";
}

// The key typed on a jump that opens its input box is the first of the target: 1 opens the box, which
// shows it; 2 typed once the box has the keys follows it, and Return makes 12 the target.
TEST_F(KalbenchOnAnXServer, TheKeyThatOpensTheJumpsBoxIsKept) {
  {
    TCadreGraf grid;
    grid.NewGrafcet();
    const uint8_t kinds[] = {gkInitialStep, gkTransition, gkStep, gkTransition, gkJump};
    for (int row = 0; row < 5; ++row) ASSERT_TRUE(grid.PlaceCell(kinds[row], grid.CellAt(row, 0), false));
    grid.FileName = project + "/Cycle.Gr7";
    ASSERT_TRUE(SaveGrafcet(grid, grid.FileName));
  }
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_NO_FATAL_FAILURE(OpenFirstOfGroup(*main, "g"));
  ASSERT_TRUE(ClickCell(x, *main, 21, 141).Found())  // the jump, in the fifth row
      << "the grafcet's window is active and a click makes its jump the current cell";

  ASSERT_TRUE(x.Type("1"));
  const std::optional<Client> box = x.Shown("kalbench", "Jump to Step");
  ASSERT_TRUE(box) << "typing opened the jump's box";
  ASSERT_TRUE(x.HasKeys(box->id));
  ASSERT_TRUE(x.Type("2"));
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(x.HasKeys(main->id)) << "Return closed the box";
  ASSERT_TRUE(x.Key("ctrl+s"));
  std::string target;
  EXPECT_TRUE(WaitFor([&] {
    TCadreGraf grid;
    if (LoadGrafcet(grid, project + "/Cycle.Gr7") && grid.RowCount > 4) target = grid.CellAt(4, 0)->Text;
    return target != "0" && !target.empty();
  }, 60s)) << "the target is saved";
  EXPECT_EQ(target, "12");
}

// A click on a tool-bar button leaves the keys with the ladder: F1 after "Nouveau Segment" places a
// contact in the new segment; Right and F2 after the module choice closed with Escape place a closed
// contact beside it.
TEST_F(KalbenchOnAnXServer, KeysAfterAToolBarButtonGoToTheLadder) {
  {
    TCadreLad ladder;
    ladder.NewLadder();
    ASSERT_TRUE(ladder.PlaceElement(lk::OpenContact, ladder.Current, true));
    ladder.Current->Operand = "RUN";
    ladder.FileName = project + "/Motor.Lad";
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  const std::string file = project + "/Motor.Lad";
  const auto written = std::filesystem::last_write_time(file) - std::chrono::hours(1);
  std::filesystem::last_write_time(file, written);
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_NO_FATAL_FAILURE(OpenFirstOfGroup(*main, "l"));
  const Point page = ActivePage(x, *main);
  ASSERT_TRUE(page.Found()) << "the ladder's window is active";
  ASSERT_TRUE(x.Click(page.x + 15, page.y + 15));  // the first segment's label

  const Glyph segment = ReadGlyph(std::string(KPLC_BITMAPS) + "/LDSEGM.xpm"),
              modules = ReadGlyph(std::string(KPLC_BITMAPS) + "/LDBLOCK.xpm");
  const Point newSegment = OnScreen([&](const Picture& p) { return FindGlyph(p, segment); });
  const Point chooser = OnScreen([&](const Picture& p) { return FindGlyph(p, modules); });
  ASSERT_TRUE(newSegment.Found() && chooser.Found()) << "the ladder's tool bar";
  ASSERT_TRUE(x.Click(newSegment.x, newSegment.y));
  // The button acts in the form's next pass, which a loaded machine may hold back behind a key typed at
  // once: the key is typed once the new segment shows, as a person does.
  ASSERT_TRUE(WaitFor([&] { return SegmentLabels(x.Grab(), page) == 2; }, 60s)) << "a new segment shows";
  ASSERT_TRUE(x.Key("F1"));
  ASSERT_TRUE(x.Click(chooser.x, chooser.y));
  const std::optional<Client> choice = x.Shown("kalbench", "Choose a Function Module");
  ASSERT_TRUE(choice) << "the module choice shows";
  ASSERT_TRUE(x.HasKeys(choice->id));
  ASSERT_TRUE(x.Key("Escape"));
  ASSERT_TRUE(x.HasKeys(main->id)) << "Escape closed the module choice";
  ASSERT_TRUE(x.Key("Right"));
  ASSERT_TRUE(x.Key("F2"));
  ASSERT_TRUE(x.Key("ctrl+s"));
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::last_write_time(file) != written; }, 60s)) << "Ctrl+S saved";
  TCadreLad saved;
  ASSERT_TRUE(saved.LoadLadder(file));
  const int row = saved.RowCount - 1;  // the second segment's row
  ASSERT_GE(row, 3);
  EXPECT_EQ(saved.CellAt(row, 0)->Kind, lk::OpenContact) << "F1 after Nouveau Segment";
  EXPECT_EQ(saved.CellAt(row, 1)->Kind, lk::ClosedContact) << "Right and F2 after the module choice";
}

// The watch page's minimise button minimises it alone: the main window stays, and keeps the keys.
// The main window minimised takes the watch page along, and brings it back.
TEST_F(KalbenchOnAnXServer, TheWatchPageMinimisesAlone) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_TRUE(x.HasKeys(main->id));
  const std::optional<Client> watch = WatchPage(*main);
  ASSERT_TRUE(watch) << "the watch page shows";

  ASSERT_TRUE(x.Minimise(watch->id));
  EXPECT_TRUE(WaitFor([&] { return State(watch->id) == "minimised"; }, 60s)) << State(watch->id);
  EXPECT_EQ(State(main->id), "shown") << "the main window went with the watch page";

  ASSERT_TRUE(x.Activate(watch->id));
  ASSERT_TRUE(WaitFor([&] { return State(watch->id) == "shown"; }, 60s)) << "the watch page back";
  GoesWithTheMainWindow(main->id, watch->id);
}

// A program made by Ctrl+N typed in the watch page takes the keys: what is typed next is the program's,
// not the watch page's cell's, and Ctrl+S saves it.
TEST_F(KalbenchOnAnXServer, ANewProgramAskedFromTheWatchPageTakesTheKeys) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_TRUE(x.HasKeys(main->id));
  const std::optional<Client> watch = WatchPage(*main);
  ASSERT_TRUE(watch) << "the watch page shows";
  ASSERT_TRUE(x.HasKeys(watch->id));

  ASSERT_NO_FATAL_FAILURE(New(main->id, 2));
  ASSERT_TRUE(x.Type("{typed}"));
  ASSERT_TRUE(x.Key("ctrl+s"));
  std::string text;
  EXPECT_TRUE(WaitFor([&] {
    std::ifstream in(project + "/Noname.Pas", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return text.find("{typed}") != std::string::npos;
  }, 60s)) << "the new program saved: " << text;
}

// The dictionary's wide cell editor stays open while its replace dialog has the keys: "Replace All"
// replaces in the cell and gives the keys back to it, Return keeps the text and "Save" writes it.
TEST_F(KalbenchOnAnXServer, TheDictionarysReplaceDialogActsOnTheCellBeingTyped) {
  std::optional<Client> dictionary;
  ASSERT_NO_FATAL_FAILURE(OpenTheDictionary({{{u"abc abc ABC", u"dog"}}}, dictionary));
  ASSERT_TRUE(x.Click(dictionary->x + 52, dictionary->y + 63));  // the first row's French text
  ASSERT_TRUE(x.Key("Return"));                                    // its editor opens
  ASSERT_TRUE(x.Key("Home"));
  ASSERT_TRUE(x.Key("ctrl+r"));
  const std::optional<Client> dialog = x.Shown("kalbench", "Replace");
  ASSERT_TRUE(dialog) << "Ctrl+R shows the replace dialog";
  ASSERT_TRUE(x.HasKeys(dialog->id));
  // "abc", the word at the caret, is found; "x" typed over the replacement, then "Replace All", three
  // fields on, pressed.
  ASSERT_TRUE(x.Key("Tab"));
  ASSERT_TRUE(x.Key("ctrl+a"));
  ASSERT_TRUE(x.Type("x"));
  for (int field = 0; field < 3; ++field) ASSERT_TRUE(x.Key("Tab"));
  ASSERT_TRUE(x.Key("space"));
  ASSERT_TRUE(x.HasKeys(dictionary->id)) << "the keys are the cell's again";
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(x.Click(dictionary->x + 47, dictionary->y + 17));  // "Save"
  TDictionary saved;
  EXPECT_TRUE(WaitFor([&] {
    return LoadDictionary(project + "/Dico.lng", saved) && saved.size() == 1 && saved[0].Columns[0] == u"x x x";
  }, 60s)) << "the cell saved with every match replaced";
}

// In the dictionary's wide cell editor Escape drops what was typed; and a line deleted with Alt+Delete
// while one of its cells is being typed goes whole: the box that asks takes the keys, which closes the
// cell's editor, and nothing it held is written back into the line.
TEST_F(KalbenchOnAnXServer, TheDictionarysLineDeletedWhileItsCellIsTypedGoesWhole) {
  std::optional<Client> dictionary;
  ASSERT_NO_FATAL_FAILURE(OpenTheDictionary(
      {{{u"Pompe", u"Pump"}}, {{u"Moteur", u"Motor"}}, {{u"Vanne", u"Valve"}}, {{u"Capteur", u"Sensor"}}}, dictionary));
  constexpr int French = 52, English = 95, FirstRow = 63, SecondRow = 81;
  ASSERT_TRUE(x.Click(dictionary->x + English, dictionary->y + FirstRow));  // "Pump"
  ASSERT_TRUE(x.Type("X"));      // its editor opens with the X
  ASSERT_TRUE(x.Key("Escape"));  // and closes, the X dropped
  ASSERT_TRUE(x.Click(dictionary->x + French, dictionary->y + SecondRow));  // "Moteur"
  ASSERT_TRUE(x.Key("Escape"));  // its editor opens, as Enter opens it
  ASSERT_TRUE(x.Type("s"));
  ASSERT_TRUE(x.Key("alt+Delete"));
  const std::optional<Client> box = x.Shown("kalbench", "Delete Row");
  ASSERT_TRUE(box) << "Alt+Delete asks";
  ASSERT_TRUE(x.HasKeys(box->id));
  ASSERT_TRUE(x.Key("y"));  // "Yes"
  ASSERT_TRUE(x.HasKeys(dictionary->id));
  // The French and English texts of each line of the file.
  auto lines = [&] {
    TDictionary saved;
    std::vector<std::u16string> read;
    if (LoadDictionary(project + "/Dico.lng", saved))
      for (const TMotsDico& item : saved) read.push_back(item.Columns[0] + u"\t" + item.Columns[1]);
    return read;
  };
  const std::vector<std::u16string> before = lines();
  ASSERT_EQ(before.size(), 4u);
  ASSERT_TRUE(x.Click(dictionary->x + 47, dictionary->y + 17));  // "Save"
  ASSERT_TRUE(WaitFor([&] { return lines() != before; }, 60s)) << "the save is written";
  EXPECT_EQ(lines(), (std::vector<std::u16string>{u"Capteur\tSensor", u"Pompe\tPump", u"Vanne\tValve"}));
}

// "Save" clicked while a cell of the dictionary is still being typed in the wide editor: the file holds
// what was typed.
TEST_F(KalbenchOnAnXServer, TheDictionarysSaveWritesTheCellBeingTyped) {
  std::optional<Client> dictionary;
  ASSERT_NO_FATAL_FAILURE(OpenTheDictionary({{{u"cheval", u"horse"}}}, dictionary));
  ASSERT_TRUE(x.Click(dictionary->x + 95, dictionary->y + 63));  // "horse"
  ASSERT_TRUE(x.Type("pony"));                                    // its editor opens with the p
  ASSERT_TRUE(x.Click(dictionary->x + 47, dictionary->y + 17));  // "Save"
  TDictionary saved;
  EXPECT_TRUE(WaitFor([&] {
    return LoadDictionary(project + "/Dico.lng", saved) && saved.size() == 1 && saved[0].Columns[1] == u"pony";
  }, 60s)) << "the typed text saved";
}

// A box shows above every window of the program, whichever window asked: the run-time status window's
// question after its file dialog, and the quit question of the main window with the status window over it.
TEST_F(KalbenchOnAnXServer, ABoxShowsAboveTheRunTimeStatusWindow) {
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Beat.Pas")) << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  std::ofstream(project + "/Prog.Plc", std::ios::binary) << "BEAT\r\n";
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_TRUE(x.HasKeys(main->id));
  const std::optional<Client> status = RunTimeStatus(*main);
  ASSERT_TRUE(status) << "the run-time status window shows";
  auto above = [&](unsigned long box) { return Above(box, status->id); };

  ASSERT_TRUE(x.HasKeys(status->id));
  ASSERT_TRUE(x.Click(status->x + 96, status->y + 324));  // its open button
  const std::optional<Client> dialog = x.Shown("kalbench", "Load a Configuration File");
  ASSERT_TRUE(dialog) << "the file dialog shows";
  ASSERT_TRUE(x.HasKeys(dialog->id));
  ASSERT_TRUE(x.Key("Return"));  // Prog.Plc, proposed
  const std::optional<Client> confirm = x.Shown("kalbench", "Change of Configuration");
  ASSERT_TRUE(confirm) << "the question shows";
  EXPECT_TRUE(above(confirm->id)) << "the question shows under the status window";
  ASSERT_TRUE(x.HasKeys(confirm->id));
  ASSERT_TRUE(x.Key("Return"));  // Yes
  ASSERT_TRUE(WaitFor([&] { return x.Active() == status->id; }, 60s)) << "the status window has the keys back";

  ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));  // the tree, beside the status window
  ASSERT_TRUE(x.HasKeys(main->id));
  ASSERT_TRUE(x.Key("alt+q"));
  const std::optional<Client> quit = x.Shown("kalbench", "Stop CYCLOR");
  ASSERT_TRUE(quit) << "the quit question shows";
  EXPECT_TRUE(above(quit->id)) << "the quit question shows under the status window";
}

// While a box is up the windows kept above the main window are the main window's own, so that the box
// shows above them; once it has closed they are the group's again, and minimise alone: the run-time
// status window's file dialog cancelled, the status window's minimise button leaves the main window
// shown.
TEST_F(KalbenchOnAnXServer, AWindowMinimisesAloneAgainOnceABoxHasClosed) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_TRUE(x.HasKeys(main->id));
  const std::optional<Client> status = RunTimeStatus(*main);
  ASSERT_TRUE(status) << "the run-time status window shows";
  ASSERT_TRUE(x.HasKeys(status->id));
  ASSERT_TRUE(x.Click(status->x + 96, status->y + 324));  // its open button
  const std::optional<Client> dialog = x.Shown("kalbench", "Load a Configuration File");
  ASSERT_TRUE(dialog) << "the file dialog shows";
  ASSERT_TRUE(x.HasKeys(dialog->id));
  ASSERT_TRUE(x.Key("Escape"));
  ASSERT_TRUE(x.HasKeys(status->id)) << "the file dialog closed gives the status window the keys back";
  // The windows are the group's again as the box goes, once its window is destroyed; the window
  // manager takes the keys from it as soon as it is hidden.
  ASSERT_TRUE(WaitFor([&] { return !x.Exists(dialog->id); }, 60s)) << "the file dialog is gone";

  ASSERT_TRUE(x.Minimise(status->id));
  EXPECT_TRUE(WaitFor([&] { return State(status->id) == "minimised"; }, 60s)) << State(status->id);
  EXPECT_EQ(State(main->id), "shown") << "the main window went with the status window";
}

// The dialogs of the editors show above the windows kept above the main window too: the program's find
// dialog above the watch page, the print preview (a modal dialog) above both; the find dialog goes with
// the main window when that one is minimised, and comes back with it.
TEST_F(KalbenchOnAnXServer, TheFindDialogAndThePreviewShowAboveTheWatchPage) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_NO_FATAL_FAILURE(OpenBeat(*main));
  const Glyph find = ReadGlyph(std::string(KPLC_BITMAPS) + "/TBFIND.xpm"),
              preview = ReadGlyph(std::string(KPLC_BITMAPS) + "/TBPREVW.xpm");
  ASSERT_GT(find.width, 0);
  ASSERT_GT(preview.width, 0);
  const Point findButton = OnScreen([&](const Picture& p) { return FindGlyph(p, find); });
  const Point previewButton = OnScreen([&](const Picture& p) { return FindGlyph(p, preview); });
  ASSERT_TRUE(findButton.Found() && previewButton.Found()) << "the find and preview buttons are enabled over the program";

  const std::optional<Client> watch = WatchPage(*main);
  ASSERT_TRUE(watch) << "the watch page shows";

  ASSERT_TRUE(x.Click(findButton.x, findButton.y));
  const std::optional<Client> dialog = x.Shown("kalbench", "Find");
  ASSERT_TRUE(dialog) << "the find dialog shows";
  ASSERT_TRUE(x.HasKeys(dialog->id));
  EXPECT_TRUE(Above(dialog->id, watch->id)) << "the find dialog has the keys under the watch page";

  ASSERT_TRUE(x.Click(previewButton.x, previewButton.y));
  unsigned long pages = 0;
  ASSERT_TRUE(WaitFor([&] {
    pages = x.Active();
    return pages && pages != main->id && pages != watch->id && pages != dialog->id;
  }, 60s)) << "the preview shows and has the keys";
  EXPECT_TRUE(Above(pages, watch->id)) << "the preview shows under the watch page";
  EXPECT_TRUE(Above(pages, dialog->id)) << "the preview shows under the find dialog";
  ASSERT_TRUE(x.Key("Escape"));
  ASSERT_TRUE(x.HasKeys(main->id)) << "the preview closed gives the keys back";

  GoesWithTheMainWindow(main->id, dialog->id);
}

// Ctrl+Tab goes from the active window to the one after it in the list of windows, from the last to the
// first: with a ladder, a grafcet and a program open, three Ctrl+Tab visit every window in turn and come
// back, never back and forth between two.
TEST_F(KalbenchOnAnXServer, CtrlTabGoesRoundEveryWindow) {
  std::optional<Client> main;
  ASSERT_NO_FATAL_FAILURE(StartWithTheStatusMinimised(main));
  ASSERT_TRUE(x.Click(main->x + 100, main->y + main->height * 2 / 3));
  ASSERT_TRUE(x.HasKeys(main->id));
  const int left = main->x + 230, top = main->y + 60;  // right of the tree, below the tool bar
  // The windows by the height of their captions (each opens at a place of its own): the active one's,
  // as one of those opened (a pixel either way), or -1.
  std::vector<int> opened;
  auto active = [&] {
    const int caption = ActiveChildCloseBox(x.Grab(), left, top).y;
    for (int y : opened)
      if (std::abs(y - caption) <= 3) return y;
    return caption < 0 ? -1 : caption;
  };
  for (int choice : {0, 1, 2}) {  // a ladder, a grafcet, a program
    SCOPED_TRACE(choice);
    ASSERT_NO_FATAL_FAILURE(New(main->id, choice));
    int caption = -1;
    ASSERT_TRUE(WaitFor([&] {
      return (caption = active()) >= 0 && std::find(opened.begin(), opened.end(), caption) == opened.end();
    }, 60s)) << "the new window is the active one";
    opened.push_back(caption);
  }

  std::vector<int> visited = {active()};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(x.Key("ctrl+Tab"));
    int caption = -1;
    EXPECT_TRUE(WaitFor([&] { return (caption = active()) >= 0 && caption != visited.back(); }, 60s))
        << "Ctrl+Tab " << i + 1 << " changed the active window";
    visited.push_back(caption);
  }
  EXPECT_EQ(visited.front(), visited.back()) << "round to the first";
  EXPECT_EQ(std::set<int>(visited.begin(), visited.end()), std::set<int>(opened.begin(), opened.end()))
      << "every window in turn";
}

}  // namespace

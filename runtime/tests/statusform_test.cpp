// The run-time's status window on the form engine, offscreen: its start-up (the task list loaded by
// the command thread), the units it lists, the engine LED, the quit password and the closing pass.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "pascal/link/runtimelink.h"
#include "platform/codepage.h"
#include "platform/tests/nofreedescriptor.h"
#include "runtime/commandthread.h"
#include "runtime/statusform.h"
#include "runtime/tests/runtimekit.h"
#include "unit32/bonus/localthread.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/runvisu/runvisu.h"
#include "unit32/timer/raptimer.h"

namespace {

using namespace std::chrono_literals;

// While it lives, this process may not raise a thread to real-time scheduling: no real-time allowance,
// and CAP_SYS_NICE out of its effective set (a root's test run holds it).
class WithoutRealTime {
public:
  WithoutRealTime() {
    getrlimit(RLIMIT_RTPRIO, &limit_);
    rlimit none{0, limit_.rlim_max};
    setrlimit(RLIMIT_RTPRIO, &none);
    syscall(SYS_capget, &header_, caps_);
    __user_cap_data_struct dropped[2] = {caps_[0], caps_[1]};
    dropped[0].effective &= ~(1u << CAP_SYS_NICE);
    syscall(SYS_capset, &header_, dropped);
  }
  ~WithoutRealTime() {
    syscall(SYS_capset, &header_, caps_);
    setrlimit(RLIMIT_RTPRIO, &limit_);
  }

private:
  rlimit limit_{};
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps_[2]{};
};

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

class StatusFormTest : public RuntimeTest {
protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    App();
    SetEngineClock(&clock);
    ClearPromptLog();
    Write(Globals());
    Write(Library("TOOLS"));
    Write(Program("ONE"));
    Write(Program("TWO"));
    std::ofstream(folder_ / "Prog.plc") << "ONE\nTOOLS\nTWO\n";
    ASSERT_TRUE(InitStatusForm(ParseCyclorCommandLine("")));
    form = StatusForm();
    ApplicationRunning = true;  // as RunApplication does: the form shows, and its passes go on
    form->show();
    form->activateWindow();
  }
  void TearDown() override {
    SetPromptResponder(nullptr);
    StopCommandThread();
    ShutdownEngine();
    FreeStatusForm();
    SetEngineClock(nullptr);
    RuntimeTest::TearDown();
  }

  // Idle steps of the engine (10 ms of its clock each) until the condition holds; false after 10 s.
  template <class Condition>
  bool StepUntil(Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      IdleStep();
      if (condition()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) IdleStep();
  }
  // The start-up has loaded the task list and the window shows the units.
  void StartUp() {
    ASSERT_TRUE(StepUntil([this] { return Items("ListBox1").size() == 2; }));
  }
  // The window back from the tray, active: its displays follow again.
  void Restore() {
    form->showNormal();
    form->activateWindow();
    ASSERT_TRUE(StepUntil([this] { return form->isActiveWindow(); }));
  }
  // The window back from the tray, shown, and another program's window the active one.
  void ShowBehindAnother() {
    Restore();
    other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    ASSERT_TRUE(StepUntil([this] { return other->isActiveWindow() && !form->isActiveWindow() && form->isVisible(); }));
  }
  HmiObject* Object(const char* name) { return FindFormComponent(form, name); }
  // The object's text, its lines joined again.
  static std::u16string OneLine(std::u16string text) {
    std::replace(text.begin(), text.end(), u'\n', u' ');
    return text;
  }
  // The text figure lies within the window and above the next text.
  bool Fits(const char* name, const char* next = nullptr) {
    const QRect shown = Object(name)->Widget()->geometry();
    return form->rect().contains(shown) && (!next || shown.bottom() < Object(next)->Widget()->y());
  }
  std::vector<std::u16string> Items(const char* name) {
    CurrentForm = form;
    std::vector<std::u16string> items;
    if (!SelectFormObject(name)) return items;
    for (int i = 0; i < GetObjectItemCount(); ++i) items.push_back(GetObjectItemText(i));
    return items;
  }
  std::u16string Text(const char* name) {
    CurrentForm = form;
    return SelectFormObject(name) ? GetFigureText() : u"?";
  }
  // The grid's rows below its titles: period, name and state of each program unit.
  std::vector<std::vector<std::u16string>> ProgramRows() {
    CurrentForm = form;
    std::vector<std::vector<std::u16string>> rows;
    if (!SelectFormObject("Window1")) return rows;
    for (int row = 1; row < GridRowCount(); ++row)
      rows.push_back({GetCellText(1, row), GetCellText(2, row), GetCellText(3, row)});
    return rows;
  }
  static std::u16string PeriodOf(const char* program) {
    return platform::utf8ToWide(std::to_string(FindProgram(program)->Period.load()));
  }
  QColor LedColour() {
    QImage led = Object("Bmp2")->Widget()->grab().toImage();
    return led.pixelColor(9, 10);
  }
  void ClickQuit() {
    QTest::mouseClick(Object("Bmp1")->Widget(), Qt::LeftButton);
    Steps(1);
  }

  FakeClock clock;
  HmiForm* form = nullptr;
  std::unique_ptr<QWidget> other;
};

TEST_F(StatusFormTest, StartsUpLoadsTheTaskListAndListsTheLibraryUnits) {
  EXPECT_EQ(LinkText(LCYCLOR), "") << "not present before its start-up programs are loaded";
  EXPECT_TRUE(Items("ListBox1").empty());
  StartUp();
  EXPECT_TRUE(StepUntil([] { return LinkText(LCYCLOR) == RuntimeLoadedStatus; })) << "then present";
  EXPECT_EQ(Items("ListBox1"), (std::vector<std::u16string>{u"MVARGLOB", u"TOOLS"}));
  EXPECT_TRUE(FindLocalThread(CommandLoop)) << "the command thread serves the link";
  EXPECT_TRUE(form->isVisible() && form->isMinimized()) << "without a tray the window is minimised, not hidden";

  Restore();
  Steps(120);
  EXPECT_FALSE(form->isMinimized()) << "shown again by the user, it stays";
  EXPECT_EQ(Text("Text4"), u"Version 7.04");
  EXPECT_EQ(Text("Text6"), u"Engine Run");
  EXPECT_EQ(Text("Text5"), folder_.u16string());
  EXPECT_EQ(Text("Text3"), u"");

  // A unit loaded through the link reaches the window once the UI thread takes the refresh.
  Write(Library("EXTRA"));
  SetLinkText(LCHARGEKPU, "EXTRA");
  ASSERT_TRUE(StepUntil([] { return LinkText(LCHARGEKPU).empty(); }));
  ASSERT_TRUE(StepUntil([this] { return Items("ListBox1").size() == 3; }));
  EXPECT_EQ(Items("ListBox1").back(), u"EXTRA");
  SetLinkText(LCHARGEKPU, "MISSING");
  ASSERT_TRUE(StepUntil([this] { return !Text("Text3").empty(); }));
  EXPECT_EQ(Text("Text3"), u"File Not Found MISSING.Kpu");

  // The tray button sends the window away again.
  QTest::mouseClick(Object("Button1")->Widget(), Qt::LeftButton);
  Steps(1);
  EXPECT_TRUE(form->isMinimized());
}

// A start-up that loads few units of a long task list names every one it lost, with its error, in the
// window's load error line (cut at 255 characters as in the link), which shows it whole.
TEST_F(StatusFormTest, TheLoadErrorLineNamesEveryUnitTheStartUpLostAndShowsItWhole) {
  std::ofstream list(folder_ / "Prog.plc");  // read by the start-up, on the pass after the first
  std::string all;
  list << "ONE\n";
  for (int n = 1; n <= 8; ++n) {
    const std::string unit = "MISSINGUNIT" + std::to_string(n);
    list << unit << "\n";
    all += (n > 1 ? "; " : "") + unit + ": File Not Found " + unit + ".KPU";
  }
  list.close();
  ASSERT_GT(all.size(), 255u);
  EXPECT_TRUE(StepUntil([&] { return LinkText(LERRORLOAD) == all.substr(0, 255); })) << LinkText(LERRORLOAD);
  Restore();
  EXPECT_TRUE(StepUntil([&] { return OneLine(Text("Text3")) == platform::utf8ToWide(all.substr(0, 255)); }))
      << platform::wideToUtf8(Text("Text3"));
  EXPECT_TRUE(Fits("Text3", "Text8")) << "every unit shows";
  EXPECT_EQ(ProgramRows().size(), 1u) << "ONE runs";
}

// A user who starts the run-time from the environment never sees its log: the window says it too.
TEST_F(StatusFormTest, ATickWithoutRealTimePrioritySaysSoInTheWindow) {
  {
    WithoutRealTime refused;  // the tests tick the engine by hand: a timer of the run-time meets the refusal
    StopPeriodicTimer(StartPeriodicTimer(1, [] {}));
  }
  StartUp();
  Restore();
  EXPECT_TRUE(StepUntil([this] {
    return Text("Text8") == u"Sans priorité temps réel : des cycles de 1 ms peuvent être manqués";
  })) << platform::wideToUtf8(Text("Text8"));
}

// A program that has used up the descriptors does not take the run-time down with it: the toolkit's
// drawing helper thread started with the window (a thread started later needs a descriptor, and the
// toolkit ends the program without one). The window, painted for the first time only then, draws its
// grid, and a load says why it failed.
TEST_F(StatusFormTest, WithEveryDescriptorInUseTheWindowStillPaintsAndALoadSaysWhyItFailed) {
  CurrentForm = form;
  ASSERT_TRUE(SelectFormObject("Window1"));
  PaintCount painted(CurrentGrid()->viewport());
  {
    NoFreeDescriptor none;
    ASSERT_TRUE(none.Active());
    EXPECT_TRUE(StepUntil([&] { return painted.count > 0; })) << "the window paints";
    SetLinkText(LCHARGEKPU, "EXTRA");
    ASSERT_TRUE(StepUntil([] { return LinkText(LCHARGEKPU).empty(); }));
  }
  Restore();
  EXPECT_TRUE(StepUntil([this] { return Text("Text3") == u"Too Many Open Files EXTRA.Kpu"; }))
      << platform::wideToUtf8(Text("Text3"));
}

// The window minimised, then shown while another is the active one: each line follows as it changes,
// read at each step (they followed only once the window was clicked: a load error stayed after a good
// load).
TEST_F(StatusFormTest, EveryLineFollowsWhileAnotherWindowIsTheActiveOne) {
  StartUp();
  ASSERT_TRUE(form->isMinimized());
  auto request = [this](int32_t command) {
    SetLinkInt(LKPUCOMMANDE, command);
    return StepUntil([] { return LinkInt(LKPUCOMMANDE) == CmdNone; });
  };
  auto load = [this](const char* unit) {
    SetLinkText(LCHARGEKPU, unit);
    return StepUntil([] { return LinkText(LCHARGEKPU).empty(); });
  };

  ASSERT_TRUE(load("NOSUCH"));
  ASSERT_TRUE(StepUntil([this] { return Text("Text3") == u"File Not Found NOSUCH.Kpu"; }))
      << "a load that failed, the window minimised: " << platform::wideToUtf8(Text("Text3"));
  ASSERT_NO_FATAL_FAILURE(ShowBehindAnother());
  Write(Library("EXTRA"));
  ASSERT_TRUE(load("EXTRA"));
  EXPECT_TRUE(StepUntil([this] { return Text("Text3").empty(); })) << "a good load: " << platform::wideToUtf8(Text("Text3"));
  EXPECT_TRUE(StepUntil([this] { return Items("ListBox1").size() == 3; }));

  ASSERT_TRUE(request(CmdStopEngine));
  EXPECT_TRUE(StepUntil([this] { return Text("Text6") == u"Engine Stop"; }));
  const QColor red(0xE0, 0x00, 0x00), grey(0x80, 0x80, 0x80);
  EXPECT_TRUE(StepUntil([&] { return LedColour() == red || LedColour() == grey; })) << "the LED says stopped";
  ASSERT_TRUE(request(CmdStartEngine));
  EXPECT_TRUE(StepUntil([this] { return Text("Text6") == u"Engine Run"; }));
  EXPECT_TRUE(StepUntil([&] { return LedColour() == QColor(0x00, 0xC0, 0x00); }));

  const std::filesystem::path elsewhere = folder_ / "Line2";
  std::filesystem::create_directory(elsewhere);
  SetLinkText(LNOMKPU, elsewhere.string());
  ASSERT_TRUE(request(CmdSetProjectFolder));
  EXPECT_TRUE(StepUntil([&] { return Text("Text5") == std::filesystem::canonical(elsewhere).u16string(); }))
      << platform::wideToUtf8(Text("Text5"));
  EXPECT_FALSE(form->isActiveWindow()) << "read while another window stays the active one";
}

TEST_F(StatusFormTest, TheGridTakesThePlaceOfWindow1AndListsTheProgramUnits) {
  CurrentForm = form;
  ASSERT_TRUE(SelectFormObject("Window1"));
  TQlGrid* grid = CurrentGrid();
  ASSERT_TRUE(grid);
  EXPECT_EQ(CurrentObject->Widget(), grid) << "the grid took the placeholder's name";
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  for (int col = 0; col < 4; ++col) EXPECT_EQ(grid->ColWidth(col), (std::array{9, 90, 135, 38}[col])) << col;
  for (int row = 0; row < 10; ++row) EXPECT_EQ(grid->RowHeight(row), 14) << row;
  EXPECT_EQ(grid->Options(), 143 | 2048) << "the options, read-only";
  EXPECT_EQ(GetCellText(1, 0), u"Appels (ms)");
  EXPECT_EQ(GetCellText(2, 0), u"Programme");
  EXPECT_EQ(GetCellText(3, 0), u"Statuts");

  StartUp();
  using Rows = std::vector<std::vector<std::u16string>>;
  EXPECT_EQ(ProgramRows(), (Rows{{PeriodOf("ONE"), u"ONE", u"Run"}, {PeriodOf("TWO"), u"TWO", u"Run"}}));

  // A program stopped through the link.
  SetLinkText(LNOMKPU, "TWO");
  SetLinkInt(LAUX, 1);
  SetLinkInt(LKPUCOMMANDE, CmdSetProgramRunning);
  ASSERT_TRUE(StepUntil([&] { return ProgramRows().size() == 2 && ProgramRows()[1][2] == u"Stop"; }));
  EXPECT_EQ(ProgramRows()[0][2], u"Run");
  CurrentForm = form;
  ASSERT_TRUE(SelectFormObject("Window1"));
  EXPECT_EQ(GetCellText(2, 0), u"Programme") << "the titles stay";

  // Everything unloaded: one empty row is left below the titles.
  SetLinkInt(LKPUCOMMANDE, CmdUnloadAll);
  ASSERT_TRUE(StepUntil([&] { return Items("ListBox1").empty(); }));
  EXPECT_EQ(ProgramRows(), (Rows{{u"", u"", u""}}));
}

TEST_F(StatusFormTest, TheLedIsGreenWhileTheEngineRunsAndBlinksRedAndGreyWhileItIsStopped) {
  StartUp();
  Restore();
  Steps(60);
  EXPECT_EQ(LedColour(), QColor(0x00, 0xC0, 0x00));
  StopScanTimer();
  std::vector<QColor> seen;
  for (int tick = 0; tick < 4; ++tick) {
    Steps(50);
    seen.push_back(LedColour());
  }
  QColor red(0xE0, 0x00, 0x00), grey(0x80, 0x80, 0x80);
  ASSERT_TRUE(seen[0] == red || seen[0] == grey) << seen[0].name().toStdString();
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] == red ? grey : red) << i;
  StartEngine();
  Steps(50);
  EXPECT_EQ(LedColour(), QColor(0x00, 0xC0, 0x00));
}

TEST_F(StatusFormTest, QuitAsksForAPasswordAndOnlyTheRightOneRunsTheClosingPass) {
  StartUp();
  Restore();
  Steps(2);
  QueuePromptAnswer({AnswerOk, "quartzz", 0});
  ClickQuit();
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].kind, PromptKind::Password);
  EXPECT_EQ(PromptLog()[0].caption, "Mot de Passe pour Quitter");
  EXPECT_EQ(PromptLog()[0].text, "Mot de Passe :");
  QueuePromptAnswer({AnswerCancel, "quartz", 0});
  ClickQuit();
  Steps(5);
  EXPECT_FALSE(ApplicationTerminated) << "a wrong or cancelled answer is ignored";
  EXPECT_TRUE(IsEngineRunning());
  EXPECT_TRUE(FindLocalThread(CommandLoop));

  QueuePromptAnswer({AnswerOk, " \tquartz  ", 0});
  ClickQuit();
  EXPECT_FALSE(IsEngineRunning());
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  EXPECT_EQ(PromptLog().size(), 3u);
  EXPECT_FALSE(FindLocalThread(CommandLoop)) << "the closing pass freed the command thread";
  EXPECT_EQ(LinkText(LCYCLOR), "");
}

TEST_F(StatusFormTest, AQuitRequestFromAnotherThreadRunsTheSameClosingPass) {
  StartUp();
  std::thread([] { PostQuitRequest(); }).join();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  EXPECT_FALSE(FindLocalThread(CommandLoop));
  EXPECT_EQ(LinkText(LCYCLOR), "");
  EXPECT_FALSE(IsEngineRunning());
  EXPECT_TRUE(PromptLog().empty());
}

}  // namespace

#if defined(__i386__)

namespace {

// A cycle that holds the scan is named in a line of the window while it holds it, and the line clears
// once the call returns, also while another window is the active one. (Unit code runs in the i386 build.)
TEST_F(StatusFormTest, ACycleThatHoldsTheScanIsNamedInTheWindowWhileItHoldsIt) {
  StartUp();
  ASSERT_NO_FATAL_FAILURE(ShowBehindAnother());
  HandUnit hold;
  hold.name = "HOLD";
  hold.vars = {Var("HOLDING", pt::Integer, 4, "1")};
  hold.cycle = 0;
  hold.period = 1;
  hold.code.loadEax("HOLDING").b({0x85, 0xC0, 0x75, 0xF7}).ret();  // TEST EAX,EAX; JNZ back: until HOLDING = 0
  Write(hold);
  SetLinkText(LCHARGEKPU, "HOLD");
  ASSERT_TRUE(StepUntil([] { return LinkText(LCHARGEKPU).empty(); }));
  ASSERT_TRUE(FindRunVar("HOLDING")) << LinkText(LERRORLOAD);
  EXPECT_EQ(Text("Text9"), u"");

  std::thread tick([] { ScanTickAt(1); });
  const std::u16string held = platform::utf8ToWide(ScanHeldText("HOLD"));
  EXPECT_TRUE(StepUntil([&] { return OneLine(Text("Text9")) == held; })) << platform::wideToUtf8(Text("Text9"));
  EXPECT_TRUE(Fits("Text9")) << "the line and its way out show whole";
  const int32_t zero = 0;
  std::memcpy(FindRunVar("HOLDING")->Address, &zero, 4);
  tick.join();
  EXPECT_TRUE(StepUntil([this] { return Text("Text9").empty(); })) << platform::wideToUtf8(Text("Text9"));
}

}  // namespace

#endif

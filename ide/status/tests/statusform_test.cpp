// The engine status window offscreen against the real run-time, started with '\Editor' and moved to a
// copy of the demo project: what it shows, the period and status edits reaching the compiled files and the
// running programs, Delete and drops, the task list files, and the window without a run-time.
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "ide/builder/exebuilderform.h"
#include "ide/status/statusform.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/components/bmpbut.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"
#include "unit32/varkpu/varkpu.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A run-time that, its link variables set as at its start, never answers but notes each request made
// of it: a command, taken away so that the same one sent again counts again, and a unit list index,
// likewise.
class SilentRuntime {
 public:
  SilentRuntime() {
    SetLinkInt(LKPUCOMMANDE, CmdNone);
    SetLinkInt(LKPUNUMBER, -1);
    watcher_ = std::thread([this] { Watch(); });
  }
  ~SilentRuntime() {
    stop_ = true;
    watcher_.join();
  }
  Names Requests() {
    std::lock_guard g(lock_);
    return requests_;
  }

 private:
  static constexpr int32_t Taken = -2;  // neither CmdNone nor -1 (no index asked): still waiting
  void Watch() {
    while (!stop_) {
      if (const int32_t code = LinkInt(LKPUCOMMANDE); code != CmdNone && code != Taken) {
        Note("command " + std::to_string(code));
        SetLinkInt(LKPUCOMMANDE, Taken);
      }
      if (const int32_t index = LinkInt(LKPUNUMBER); index >= 0) {
        Note("unit " + std::to_string(index));
        SetLinkInt(LKPUNUMBER, Taken);
      }
      std::this_thread::sleep_for(1ms);
    }
  }
  void Note(const std::string& request) {
    std::lock_guard g(lock_);
    requests_.push_back(request);
  }

  std::mutex lock_;
  Names requests_;
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

// A run-time that serves the unit list and the command codes 1 to 11 as their link table has them, for
// a program table of its own (each unit named with how it is held), every program running and the
// engine started, and notes each request made of it: "unit" for a list index, "command <code>" for a
// code (counted once while it stays pending). With answersLibraries it also answers code 12, for one
// unit or for the whole table; without, it leaves code 12 pending, as a run-time that does not know it.
class TableRuntime {
 public:
  struct Unit {
    std::string name;
    bool library;
  };
  TableRuntime(std::vector<Unit> table, bool answersLibraries) : table_(std::move(table)), answers12_(answersLibraries) {
    SetLinkInt(LKPUCOMMANDE, CmdNone);
    SetLinkInt(LKPUNUMBER, -1);
    watcher_ = std::thread([this] { Watch(); });
  }
  ~TableRuntime() {
    stop_ = true;
    watcher_.join();
  }
  Names Requests() {
    std::lock_guard g(lock_);
    return requests_;
  }
  int Count(const std::string& request) {
    const Names requests = Requests();
    return int(std::count(requests.begin(), requests.end(), request));
  }
  void ClearRequests() {
    std::lock_guard g(lock_);
    requests_.clear();
  }

 private:
  const Unit* Find(const std::string& name) const {
    for (const Unit& unit : table_)
      if (unit.name == name) return &unit;
    return nullptr;
  }
  void Serve(int32_t code) {
    const std::string name = LinkText(LNOMKPU);
    switch (code) {
      case CmdIsEngineRunning:
        SetLinkText(LNOMKPU, "Run");
        break;
      case CmdIsProgramRunning:
        if (Find(name)) SetLinkText(LNOMKPU, "Run");
        break;
      case CmdIsProgramLoaded:
        SetLinkInt(LAUX, Find(name) ? 1 : 0);
        break;
      case CmdIsLibraryLoaded:
        if (!answers12_) return;
        if (name.empty()) {
          std::string flags;
          for (const Unit& unit : table_) flags += unit.library ? '1' : '0';
          SetLinkText(LNOMKPU, flags);
          SetLinkInt(LAUX, int32_t(table_.size()));
        } else {
          SetLinkInt(LAUX, Find(name) && Find(name)->library ? 1 : 0);
        }
        break;
      case CmdSetProgramRunning:  // its programs all run
      case CmdGetCodeAddress:
        return;
    }
    SetLinkInt(LKPUCOMMANDE, CmdNone);
  }
  void Watch() {
    int32_t pending = CmdNone;
    while (!stop_) {
      SetLinkText(LCYCLOR, RuntimeLoadedStatus);
      const int32_t code = LinkInt(LKPUCOMMANDE);
      if (const int32_t index = LinkInt(LKPUNUMBER); index >= 0) {
        Note("unit");
        SetLinkText(LKPULOADED, size_t(index) < table_.size() ? table_[size_t(index)].name : "");
        SetLinkInt(LKPUNUMBER, -1);
      } else if (code != CmdNone) {
        if (code != pending) Note("command " + std::to_string(code));
        Serve(code);
      }
      pending = LinkInt(LKPUCOMMANDE);
      std::this_thread::sleep_for(1ms);
    }
  }
  void Note(const std::string& request) {
    std::lock_guard g(lock_);
    requests_.push_back(request);
  }

  const std::vector<Unit> table_;
  const bool answers12_;
  std::mutex lock_;
  Names requests_;
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

class StatusTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/cyclor").c_str(), X_OK), 0) << "not built";
    project = project_.path().toStdString();
    for (const char* source : {"MVarGlob.pas", "Scale.pas", "Counter.pas", "Blink.pas", "Tank.pas", "Prog.plc"})
      fs::copy_file(fs::path(KPLC_DEMO) / source, fs::path(project) / source);
    for (const char* source : {"MVarGlob.pas", "Scale.pas", "Counter.pas", "Blink.pas", "Tank.pas"}) {
      Compiler c;
      ASSERT_TRUE(c.CompileFile(project + "/" + source)) << source << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    ProjectFolder = project;
    ProgramFolder = KPLC_BIN;
    ModulesFolder = ProgramFolder + "/Modules";
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkText(LCYCLOR, "");
    fs::current_path(project);
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeStatusForm();
    if (cyclor > 0) platform::stopProcess(cyclor);
    fs::current_path("/");
    DriverTest::TearDown();
  }

  void StartRuntime() {
    cyclor = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
    ASSERT_GT(cyclor, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected)) << "the run-time answers";
    // As the environment does: the run-time moves to the project and loads its task list.
    SetRuntimeProjectFolder(project);
    LoadRuntimeProgramList("Prog.plc");
    InitVarKpu();
    ASSERT_TRUE(WaitFor([] { return GetVarLong("TENTHS") > 2; })) << "the programs are scanned";
  }
  void Open() {
    ASSERT_TRUE(InitStatusForm());
    form = StatusForm();
    ShowFormByName("StatusMo");  // the name the main menu shows it by
    ASSERT_TRUE(form->isVisible());
    QApplication::setActiveWindow(form);
    Steps(1);
    changes = LinkByte(LREFRESH);
  }
  // The window's passes until the run-time's change has reached the grid.
  void Refresh() {
    ASSERT_TRUE(WaitFor([this] { return LinkByte(LREFRESH) != changes; }, 10s)) << "the run-time counts the change";
    changes = LinkByte(LREFRESH);
    Steps(2);
  }

  TQlGrid* Grid() { return dynamic_cast<TQlGrid*>(FindFormComponent(form, "Window1")); }
  void Select(const char* name) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(name));
  }
  std::string Cell(int col, int row) {
    Select("Window1");
    return platform::wideToUtf8(GetCellText(col, row));
  }
  // The program names of the task grid, from row 1 down.
  Names Programs() {
    Names names;
    for (int row = 1; row < Grid()->RowCount(); ++row)
      if (!Cell(2, row).empty()) names.push_back(Cell(2, row));
    return names;
  }
  int RowOf(const std::string& program) {
    for (int row = 1; row < Grid()->RowCount(); ++row)
      if (Cell(2, row) == program) return row;
    ADD_FAILURE() << program << " is not on the grid";
    return 1;
  }
  Names Items(const char* list) {
    Select(list);
    Names items;
    for (int i = 0; i < GetObjectItemCount(); ++i) items.push_back(platform::wideToUtf8(GetObjectItemText(i)));
    return items;
  }
  // A cell typed and committed, then the window's pass.
  void Type(int col, int row, const std::string& text) {
    Select("Window1");
    SetCellText(col, row, platform::utf8ToWide(text));
    Steps(1);
  }
  void Click(const char* name) {
    QTest::mouseClick(FindFormComponent(form, name)->Widget(), Qt::LeftButton);
    Steps(1);
  }
  // Delete pressed while the object has the focus.
  void Delete(const char* name) {
    QWidget* w = FindFormComponent(form, name)->Widget();
    w->setFocus();
    QTest::keyPress(w, Qt::Key_Delete);
    Steps(1);
    QTest::keyRelease(w, Qt::Key_Delete);
  }
  // A program dragged with the mouse from the list of unloaded programs and dropped on the task grid:
  // the moves and the release go to the list, which holds the mouse while the button is down.
  void Drag(const std::string& program) {
    auto* list = qobject_cast<QListWidget*>(FindFormComponent(form, "ListBox2")->Widget());
    ASSERT_TRUE(list);
    auto found = list->findItems(QString::fromStdString(program), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << program << " is offered";
    list->scrollToItem(found[0]);
    QWidget* view = list->viewport();
    const QPoint at = list->visualItemRect(found[0]).center();
    QWidget* grid = Grid()->viewport();
    const QPoint over = view->mapFromGlobal(grid->mapToGlobal(grid->rect().center()));
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    Steps(1);
    for (QPoint to : {at + QPoint(8, 8), over}) {
      QTest::mouseMove(view, to);
      Steps(1);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, over);
    Steps(1);
  }
  std::string EngineCaption() {
    Select("Button4");
    return platform::wideToUtf8(GetObjectText());
  }
  static std::string File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The command the window sent has been served.
  static void Served() { ASSERT_TRUE(WaitFor([] { return LinkInt(LKPUCOMMANDE) == 0; })); }
  static bool Counting() {
    const int32_t tenths = GetVarLong("TENTHS");
    return WaitFor([&] { return GetVarLong("TENTHS") > tenths; }, 5s);
  }
  static void AnswerFile(const std::string& path) { QueuePromptAnswer({AnswerOk, QString::fromStdString(path), 0}); }

  QTemporaryDir project_;
  std::string project;
  pid_t cyclor = 0;
  HmiForm* form = nullptr;
  uint8_t changes = 0;  // LREFRESH as the last refresh left it
};

TEST_F(StatusTest, ShowsTheRuntimesProgramsAndLibrariesAndFillsTheBuilderList) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Programs(), (Names{"COUNTER", "BLINK", "TANK"}));
  EXPECT_EQ(Items("ListBox1"), (Names{"MVARGLOB", "SCALE"}));
  EXPECT_EQ(Cell(1, 0), "Appels (ms)");
  EXPECT_EQ(Cell(1, 1), "10");
  EXPECT_EQ(Cell(3, 1), "Run");
  EXPECT_EQ(EngineCaption(), "Moteur en Run");
  EXPECT_TRUE(PromptLog().empty());
  for (const char* unit : {"MVARGLOB", "COUNTER", "BLINK", "SCALE", "TANK"})
    EXPECT_NE(std::find(BuilderUnitList.begin(), BuilderUnitList.end(), unit), BuilderUnitList.end()) << unit;
  Names offered = Items("ListBox2");
  EXPECT_NE(std::find(offered.begin(), offered.end(), "SYSPLC"), offered.end()) << "the Modules folder's units";
  for (const char* loaded : {"COUNTER", "MVARGLOB"})
    EXPECT_EQ(std::find(offered.begin(), offered.end(), loaded), offered.end()) << loaded;
  // The program folder holds the i386 run-time: the builder's button is enabled.
  auto* builder = dynamic_cast<BmpBut*>(FindFormComponent(form, "Button5")->RunObject.get());
  ASSERT_TRUE(builder);
  EXPECT_TRUE(builder->ButtonEnabled);
  // It opens the builder, loaded hidden at start-up, as a modal window.
  ASSERT_TRUE(InitExeBuilder());
  HmiForm* builderForm = ExeBuilderForm();
  EXPECT_FALSE(builderForm->isVisible());
  bool modal = false;
  EXPECT_TRUE(Run(Script()
                      .Until([&] { return Opened(builderForm); })
                      .Then([&] { modal = builderForm->isModal(); })
                      .Then([&] { builderForm->close(); }),
                  [&] { Click("Button5"); }));
  EXPECT_TRUE(modal) << "the builder opens from here, modally";
  EXPECT_FALSE(builderForm->isVisible());
  FreeExeBuilder();

  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/statusmo.png");
  // The name cell of the first program holds dark text on white.
  TQlGrid* grid = Grid();
  const QRect cell = grid->CellRect(2, 1).translated(grid->viewport()->mapTo(form, QPoint(0, 0)));
  int dark = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 10);
}

TEST_F(StatusTest, PeriodAndStatusEditsReachTheCompiledFileAndTheRuntime) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(Open());
  const int row = RowOf("COUNTER");
  const std::string kpu = project + "/COUNTER.KPU";
  for (auto [typed, period] : std::vector<std::pair<const char*, int32_t>>{{"0", 1}, {"10", 10}, {"99", 90}, {"125", 120}}) {
    Type(1, row, typed);
    EXPECT_EQ(Cell(1, row), std::to_string(period)) << typed;
    EXPECT_EQ(ReadKpuPeriod(kpu), period) << typed;
    ASSERT_TRUE(WaitFor([] { return LinkInt(LFORCETICK) == 0; })) << "the run-time took the period " << period;
  }
  // A one-second period: the counter sees one 100 ms pulse a call.
  Type(1, row, "1000");
  ASSERT_TRUE(WaitFor([] { return LinkInt(LFORCETICK) == 0; }));
  int32_t tenths = GetVarLong("TENTHS");
  std::this_thread::sleep_for(2500ms);
  EXPECT_LE(GetVarLong("TENTHS") - tenths, 3);
  Type(1, row, "10");

  const struct {
    const char* typed;
    const char* shown;
  } statuses[] = {{"s", "Stop"}, {"x", "Run"}, {"stop", "Stop"}, {"marche", "Run"}, {"", "Stop"}};
  for (const auto& s : statuses) {
    Type(3, row, s.typed);
    EXPECT_EQ(Cell(3, row), s.shown) << '"' << s.typed << '"';
    ASSERT_NO_FATAL_FAILURE(Served());
    const bool run = std::string(s.shown) == "Run";
    EXPECT_EQ(IsProgramRunning("COUNTER"), run) << '"' << s.typed << '"';
    EXPECT_EQ(Counting(), run) << '"' << s.typed << '"';
  }
  EXPECT_EQ(Cell(2, row), "COUNTER") << "the name is not an edit";
}

// A cell typed into as soon as it is clicked, before the window's next pass (a quick hand, or any on a
// busy machine), follows the clicked cell's rule: a period clicked from the name takes every key, and the
// name clicked from a period takes none.
TEST_F(StatusTest, ACellTypedAsSoonAsClickedFollowsItsOwnRule) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(Open());
  const int row = RowOf("COUNTER");
  ClickCell(Grid(), 2, row);
  TypeAsSoonAsClicked(Grid(), 1, row, "20");
  Steps(1);
  EXPECT_EQ(Cell(1, row), "20");
  EXPECT_EQ(ReadKpuPeriod(project + "/COUNTER.KPU"), 20);
  TypeAsSoonAsClicked(Grid(), 2, row, "X");
  Steps(1);
  EXPECT_EQ(Cell(2, row), "COUNTER");
}

TEST_F(StatusTest, DeleteUnloadsADropLoadsAndTheEngineButtonStopsAndStarts) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(Open());
  LoadedVarCache.Add("TENTHS", TVarRun{});
  Select("Window1");
  SetCurrentRow(RowOf("BLINK"));
  SetCurrentCol(2);
  Delete("Window1");
  EXPECT_EQ(LoadedVarCache.Count(), 0u) << "the live views look their variables up again";
  ASSERT_TRUE(WaitFor([] { return !IsProgramLoaded("BLINK"); }));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  EXPECT_EQ(Programs(), (Names{"COUNTER", "TANK"}));

  ASSERT_NO_FATAL_FAILURE(Drag("BLINK"));
  EXPECT_TRUE(IsProgramLoaded("BLINK"));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  EXPECT_EQ(Programs(), (Names{"COUNTER", "TANK", "BLINK"}));
  Names offered = Items("ListBox2");
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "BLINK"), offered.end());

  Click("Button4");
  EXPECT_EQ(EngineCaption(), "Moteur en Stop");
  EXPECT_FALSE(IsRuntimeRunning());
  EXPECT_FALSE(Counting());
  Click("Button4");
  EXPECT_EQ(EngineCaption(), "Moteur en Run");
  EXPECT_TRUE(IsRuntimeRunning());
  EXPECT_TRUE(Counting());

  // Delete on a library unit unloads it and the program that uses it.
  Steps(1);  // the refresh the engine button asked for
  Names libraries = Items("ListBox1");
  Select("ListBox1");
  SetObjectItemIndex(int(std::find(libraries.begin(), libraries.end(), "SCALE") - libraries.begin()));
  Delete("ListBox1");
  ASSERT_TRUE(WaitFor([] { return !IsProgramLoaded("SCALE") && !IsProgramLoaded("TANK"); }));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  EXPECT_EQ(Items("ListBox1"), Names{"MVARGLOB"});
  EXPECT_EQ(Programs(), (Names{"COUNTER", "BLINK"}));
}

TEST_F(StatusTest, ASavedTaskListLoadsBackInItsOrderWithTheEngineStopped) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(Open());
  QueuePromptAnswer({AnswerYes, {}, 0});
  Click("Button2");
  ASSERT_TRUE(WaitFor([] { return !IsProgramLoaded("COUNTER") && !IsProgramLoaded("TANK"); }));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  EXPECT_EQ(Programs(), Names{});
  // With nothing loaded the list is deleted and nothing is written, without a question. The dialog
  // proposes the project's own Prog.Plc, under the name it has on disk.
  const std::string list = project + "/Mine.Plc";
  std::ofstream(list) << "KEEP\r\n";
  AnswerFile(project + "/Mine.plc");
  ClearPromptLog();
  Click("Button1");
  EXPECT_FALSE(fs::exists(list));
  ASSERT_EQ(PromptLog().size(), 1u) << "the file dialog only";
  EXPECT_EQ(PromptLog()[0].value.toStdString(), project + "/Prog.plc");

  ASSERT_NO_FATAL_FAILURE(Drag("TANK"));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  ASSERT_NO_FATAL_FAILURE(Drag("COUNTER"));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  ASSERT_EQ(Programs(), (Names{"TANK", "COUNTER"}));
  AnswerFile(project + "/Mine.xyz.Plc");
  Click("Button1");
  EXPECT_EQ(File(list), "TANK\r\nCOUNTER\r\n");

  QueuePromptAnswer({AnswerYes, {}, 0});
  Click("Button2");
  ASSERT_TRUE(WaitFor([] { return !IsProgramLoaded("COUNTER"); }));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  EXPECT_EQ(Programs(), Names{});

  AnswerFile(project + "/Mine.Plc");
  QueuePromptAnswer({AnswerYes, {}, 0});
  Click("Button3");
  ASSERT_TRUE(WaitFor([] { return IsProgramLoaded("TANK") && IsProgramLoaded("COUNTER"); }));
  ASSERT_NO_FATAL_FAILURE(Refresh());
  EXPECT_EQ(Programs(), (Names{"TANK", "COUNTER"}));
  EXPECT_FALSE(IsRuntimeRunning());
  EXPECT_EQ(EngineCaption(), "Moteur en Stop");
  EXPECT_EQ(Cell(3, 1), "Stop");
  EXPECT_FALSE(Counting());
}

// The demo project's units as its files have them, BLINK held as a library by the run-time that says so.
std::vector<TableRuntime::Unit> DemoTable(bool blinkHeldAsLibrary = false) {
  return {{"MVARGLOB", true}, {"SCALE", true}, {"COUNTER", false}, {"BLINK", blinkHeldAsLibrary}, {"TANK", false}};
}

// Against a run-time that answers codes 1 to 11 only, the units' files tell programs from libraries,
// every program shows its run state and the run-time stays present. Code 12, left unanswered at the
// opening, is not asked again while the window is open: a refresh waits for nothing.
TEST_F(StatusTest, ARuntimeWithoutCode12IsShownFromTheUnitsFiles) {
  TableRuntime runtime(DemoTable(), false);
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Programs(), (Names{"COUNTER", "BLINK", "TANK"}));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Cell(3, row), "Run") << Cell(2, row);
  EXPECT_EQ(Items("ListBox1"), (Names{"MVARGLOB", "SCALE"}));
  EXPECT_EQ(EngineCaption(), "Moteur en Run");
  EXPECT_TRUE(PromptLog().empty()) << "no run-time reported absent";
  EXPECT_EQ(runtime.Count("command 12"), 1);

  runtime.ClearRequests();
  SetRefreshFlag();
  ASSERT_TRUE(StepUntil([&] { return runtime.Count("command 5") == 3; })) << "refreshed";
  EXPECT_EQ(runtime.Count("command 12"), 0) << "not asked again";
  EXPECT_EQ(Programs(), (Names{"COUNTER", "BLINK", "TANK"}));
  EXPECT_EQ(Items("ListBox1"), (Names{"MVARGLOB", "SCALE"}));
}

// A run-time that answers code 12 is asked once a refresh, whatever the number of units, and the window
// shows the units as it holds them.
TEST_F(StatusTest, ARefreshAsksHowTheUnitsAreHeldOnceForAll) {
  TableRuntime runtime(DemoTable(true), true);
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Programs(), (Names{"COUNTER", "TANK"}));
  EXPECT_EQ(Items("ListBox1"), (Names{"MVARGLOB", "SCALE", "BLINK"})) << "as the run-time holds it";
  EXPECT_EQ(runtime.Count("command 12"), 1);

  runtime.ClearRequests();
  SetRefreshFlag();
  ASSERT_TRUE(StepUntil([&] { return runtime.Count("command 5") == 2; })) << "refreshed";
  EXPECT_EQ(runtime.Requests(), (Names{"command 4", "unit", "unit", "unit", "unit", "unit", "unit", "command 12",
                                       "command 5", "command 5"}));
}

TEST_F(StatusTest, WithoutARuntimeTheAbsenceIsReportedWithinOneTimeout) {
  QTemporaryDir programFolder;  // holds no i386 run-time
  ProgramFolder = programFolder.path().toStdString();
  SilentRuntime silent;
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(silent.Requests(), Names{"command " + std::to_string(CmdIsEngineRunning)})
      << "the engine state asked once, and nothing after it timed out: one timeout, not two";
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Erreur");
  EXPECT_EQ(PromptLog()[0].text, "Moteur CYCLOR Absent");
  EXPECT_EQ(Programs(), Names{});
  EXPECT_EQ(EngineCaption(), "Moteur en Stop");
  auto* builder = dynamic_cast<BmpBut*>(FindFormComponent(form, "Button5")->RunObject.get());
  ASSERT_TRUE(builder);
  EXPECT_FALSE(builder->ButtonEnabled);
  form->grab().save(QString(SCREENSHOT_DIR) + "/statusmo_absent.png");
}

}  // namespace

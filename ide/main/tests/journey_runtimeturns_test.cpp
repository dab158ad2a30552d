// The task window and the watch page follow the run-time: when it ends (killed, or closed) they say at
// once that it is gone and show nothing of it as current, and the run-time started here is reaped; when
// another starts by hand they show that one. A watcher beside the environment takes no change from the
// task window. Programs commanding the run-time at once each get their own answers.
#include <sys/wait.h>

#include <optional>

#include <QListWidget>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sstream>

#include "ide/main/tests/kalbenchdriver.h"
#include "platform/tests/processorlock.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class RuntimeTurnsJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n HOLDMS : Integer;\r\n"; }
  void TearDown() override {
    for (pid_t pid : byHand_) platform::stopProcess(pid);
    KalbenchDriver::TearDown();
  }

  void Compile(const std::string& name, const std::string& body) {
    Write(name + ".pas", "PROGRAM " + name + ";\r\nUSES MVarglob;\r\n" + body);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + name + ".pas") && compiler.WriteKpuFile()) << compiler.errorText;
  }
  // COUNTER counts; each cycle of LOOPRUN runs for HOLDMS milliseconds.
  void CompilePrograms() {
    ASSERT_NO_FATAL_FAILURE(Compile("Counter", "BEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n"));
    ASSERT_NO_FATAL_FAILURE(Compile("LoopRun",
                                    "VAR T : REAL;\r\nBEGIN\r\n  T := NOW;\r\n"
                                    "  WHILE (NOW - T) * 86400000.0 < HOLDMS DO BEGIN END;\r\nEND.\r\n"));
  }
  // A run-time started by hand, as a person starts it from a terminal.
  pid_t StartByHand() {
    const pid_t pid = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
    EXPECT_GT(pid, 0);
    byHand_.push_back(pid);
    return pid;
  }

  static HmiForm* Tasks() { return FindFormByName("StatusMo"); }
  static std::string TasksText(const char* object) {
    return OneLine(ShownText(Tasks(), object, [] { return GetObjectText(); }));
  }
  static TQlGrid* TaskGrid() { return dynamic_cast<TQlGrid*>(FindFormComponent(Tasks(), "Window1")); }
  static std::string Cell(TQlGrid* grid, int col, int row) { return platform::wideToUtf8(grid->CellText(col, row)); }
  // The task grid's rows as "NAME Status".
  static std::vector<std::string> TaskRows() {
    std::vector<std::string> rows;
    TQlGrid* grid = TaskGrid();
    for (int row = 1; grid && row < grid->RowCount(); ++row)
      if (!Cell(grid, 2, row).empty()) rows.push_back(Cell(grid, 2, row) + " " + Cell(grid, 3, row));
    return rows;
  }
  static std::string Tr(const char16_t* french) { return platform::wideToUtf8(TranslateAlways(french)); }
  // What the task window and the status line show.
  static std::string TasksShown() {
    return ::testing::PrintToString(TaskRows()) + ", load error line \"" + TasksText("Text3") + "\", line \"" +
           TasksText("Text4") + "\", engine \"" + TasksText("Button4") + "\", status line \"" + StatusLine() +
           "\", run-time gone " + std::to_string(RuntimeGone) + ", turn refused " + std::to_string(LinkTurnRefused());
  }
  // The task window's line while it cannot read the run-time.
  static std::string Unknown() {
    return Tr(u"Etat des tâches inconnu : la liaison au moteur CYCLOR est tenue par un autre programme ; il est "
              u"relu dès qu'elle est libre");
  }
  QListWidget* Programs() { return qobject_cast<QListWidget*>(Widget(Tasks(), "ListBox2")); }
  // A program of the task window's list dragged onto its grid.
  void DropOnGrid(const QString& name) {
    ASSERT_TRUE(StepUntil([&] { return !Programs()->findItems(name, Qt::MatchExactly).empty(); }))
        << name.toStdString() << " offered";
    QListWidgetItem* item = Programs()->findItems(name, Qt::MatchExactly)[0];
    QWidget* grid = TaskGrid()->viewport();
    Drag(Programs()->viewport(), Programs()->visualItemRect(item).center(), grid, grid->rect().center());
  }
  // The same, and loaded there.
  void DragToGrid(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(DropOnGrid(name));
    ASSERT_TRUE(StepUntil([&] { return IsProgramLoaded(name.toStdString()); })) << name.toStdString() << " loaded";
  }
  // The windows as they must be without a run-time: nothing of it shown as current.
  bool ShowGone(TQlGrid* watch) {
    return StepUntil([&] {
      return TaskRows().empty() && TasksText("Text3") == Tr(u"Moteur CYCLOR Absent") && TasksText("Text4").empty() &&
             TasksText("Button4") == Tr(u"Moteur en Stop") && Cell(watch, 1, 1) == Tr(u"(Moteur absent)") &&
             Cell(watch, 2, 1).empty() && Cell(watch, 3, 1).empty() &&
             Cell(watch, 1, 2) == Tr(u"(Moteur absent)");
    });
  }
  std::string Shown(TQlGrid* watch) {
    return "task rows " + std::to_string(TaskRows().size()) + ", load error line \"" + TasksText("Text3") +
           "\", held line \"" + TasksText("Text4") + "\", engine \"" + TasksText("Button4") + "\", COUNT = \"" +
           Cell(watch, 1, 1) + "\" " + Cell(watch, 2, 1) + ", status line \"" + StatusLine() + "\"";
  }
  // The watch page shows COUNT counting.
  bool Counting(TQlGrid* watch) {
    const std::string first = Cell(watch, 1, 1);
    return StepUntil([&] {
      const std::string now = Cell(watch, 1, 1);
      return now != first && !now.empty() && now.find_first_not_of("0123456789") == std::string::npos;
    });
  }
  // Ended and reaped: a zombie still takes a signal.
  static bool Reaped(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

  std::vector<pid_t> byHand_;  // the run-times this test started, stopped at its end
  // Held, until the run-times are stopped, by a test whose program holds the scan in a real-time loop.
  std::optional<ProcessorLock> processors_;
};

// A program started in a session of that language, whatever the test's own.
void InSession(QProcess& process, const char* lang) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("LC_ALL");
  environment.remove("LC_MESSAGES");
  environment.insert("LANG", lang);
  process.setProcessEnvironment(environment);
}

// Another program beside the environment, started in the project folder in an English session: what it
// printed so far.
struct Beside {
  QProcess process;
  std::string said;

  Beside(const std::string& folder, const std::string& program, const QStringList& args = {}) {
    InSession(process, "en_US.UTF-8");
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(QString::fromStdString(program), args);
  }
  ~Beside() {
    process.kill();
    process.waitForFinished();
  }
  const std::string& Said() {
    said += process.readAllStandardOutput().toStdString();
    return said;
  }
  // The lines printed that begin with head, without it.
  std::vector<std::string> Lines(const std::string& head) {
    std::vector<std::string> found;
    std::istringstream lines(Said());
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(head)) found.push_back(line.substr(head.size()));
    return found;
  }
};

// Unit names as a set: a wrong answer names a unit twice, or leaves one out.
std::vector<std::string> Sorted(const std::string& names) {
  std::vector<std::string> set;
  std::istringstream words(names);
  for (std::string word; words >> word;) set.push_back(word);
  std::sort(set.begin(), set.end());
  return set;
}

TEST_F(RuntimeTurnsJourney, TheTaskWindowAndTheWatchPageFollowTheRuntimeThroughItsEndAndAnother) {
  ASSERT_EQ(processors_.emplace().Failed(), "");
  ASSERT_NO_FATAL_FAILURE(CompilePrograms());
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  const pid_t first = StartedRuntimePid();
  Choose(29);
  ASSERT_TRUE(StepUntil([] { return Opened(Tasks()); }));
  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  Form("VisuDyn")->move(Tasks()->frameGeometry().topRight() + QPoint(10, 0));  // beside the task window
  TypeIntoCell(watch, 0, 1, "COUNT");
  TypeIntoCell(watch, 0, 2, "HOLDMS");

  // The run-time the environment started runs COUNTER, then LOOPRUN holds its scan.
  ASSERT_NO_FATAL_FAILURE(DragToGrid("COUNTER"));
  ASSERT_NO_FATAL_FAILURE(DragToGrid("LOOPRUN"));
  ASSERT_TRUE(StepUntil([] { return TaskRows() == std::vector<std::string>{"COUNTER Run", "LOOPRUN Run"}; }));
  ASSERT_TRUE(Counting(watch)) << Shown(watch);
  TypeIntoCell(watch, 1, 2, "600000");
  const std::string held = ScanHeldText("LOOPRUN");
  ASSERT_TRUE(StepUntil([&] { return StatusLine() == held && TasksText("Text4") == held; })) << Shown(watch);

  // Killed: the windows say so within a few passes, and the environment reaps its child.
  ASSERT_EQ(kill(first, SIGKILL), 0);
  ASSERT_TRUE(ShowGone(watch)) << Shown(watch);
  EXPECT_NE(StatusLine(), held) << "the status line names no cycle of a run-time gone";
  ASSERT_TRUE(StepUntil([first] { return Reaped(first); })) << "the run-time started here is no zombie";
  EXPECT_EQ(StartedRuntimePid(), -1);
  Picture(Tasks(), "journey_runtime_gone_tasks.png");
  Picture(Form("VisuDyn"), "journey_runtime_gone_watch.png");

  // Another started by hand: the windows show that one, empty, then what is loaded into it.
  const pid_t second = StartByHand();
  ASSERT_TRUE(StepUntil([&] { return TasksText("Text3").empty() && Cell(watch, 1, 1) == "0"; }))
      << "the new run-time's values (it zeroed the image): " << Shown(watch);
  EXPECT_TRUE(TaskRows().empty()) << TaskRows().front();
  ASSERT_NO_FATAL_FAILURE(DragToGrid("COUNTER"));
  ASSERT_TRUE(StepUntil([] { return TaskRows() == std::vector<std::string>{"COUNTER Run"}; }));
  EXPECT_EQ(TasksText("Button4"), Tr(u"Moteur en Run"));
  ASSERT_TRUE(Counting(watch)) << Shown(watch);
  EXPECT_TRUE(StepUntil([&] { return !Cell(watch, 2, 1).empty(); })) << "its notations shown again";

  // Closed (SIGTERM takes its quit road): gone again. A run-time the environment did not start is not
  // its child to reap: this test started it and reaps it.
  ASSERT_EQ(kill(second, SIGTERM), 0);
  EXPECT_TRUE(ShowGone(watch)) << Shown(watch);
  int status = 0;
  EXPECT_EQ(waitpid(second, &status, 0), second) << "left to its parent";
  byHand_.clear();
}

// A load made by another program through the link (a tool loading its driver) while the demo's watcher
// runs beside the environment: both see it, the watcher first, and the task window's grid shows it.
TEST_F(RuntimeTurnsJourney, AWatcherBesideTheEnvironmentTakesNoChangeFromTheTaskWindow) {
  ASSERT_NO_FATAL_FAILURE(CompilePrograms());
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  ASSERT_TRUE(StepUntil([] { return Opened(Tasks()); }));

  QProcess watcher;
  InSession(watcher, "en_US.UTF-8");
  watcher.setWorkingDirectory(QString::fromStdString(project));
  watcher.setProcessChannelMode(QProcess::MergedChannels);
  watcher.start(QString::fromStdString(std::string(KPLC_BIN) + "/demowatch"), {});
  ASSERT_TRUE(watcher.waitForStarted());
  std::string said;
  auto watcherSays = [&](const std::string& text) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         said.find(text) == std::string::npos && std::chrono::steady_clock::now() < end;)
      if (watcher.waitForReadyRead(200)) said += watcher.readAll().toStdString();
    return said.find(text) != std::string::npos;
  };
  ASSERT_TRUE(watcherSays("units loaded:\n")) << "none yet: " << said;

  ReloadAfterCompile("Counter");
  ASSERT_TRUE(watcherSays("units loaded: MVARGLOB COUNTER\n")) << "the watcher saw the change: " << said;
  ASSERT_TRUE(StepUntil([] { return TaskRows() == std::vector<std::string>{"COUNTER Run"}; }))
      << "the task window saw it too";

  // The run-time killed: the watcher sees it gone, though LCYCLOR was left saying loaded.
  ASSERT_EQ(kill(StartedRuntimePid(), SIGKILL), 0);
  ASSERT_TRUE(watcherSays("run-time: gone")) << said;
  EXPECT_TRUE(watcher.waitForFinished(20000));
  EXPECT_EQ(watcher.exitCode(), 0);
}

// The watcher speaks the language of its session, as the environment does: refused the link by a program
// that keeps it, it says so on its output and on stderr in that language.
TEST_F(RuntimeTurnsJourney, AWatcherSaysThatTheLinkIsKeptInTheLanguageOfItsSession) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Beside holder(project, LINKTURN_PEER, {"hold"});
  ASSERT_TRUE(StepUntil([&] { return holder.Said() == "held\n"; })) << holder.Said();
  struct Session {
    const char* lang;
    std::vector<std::string> lines;  // the watcher's line, then the one on stderr
  };
  const Session sessions[] = {
      {"en_US.UTF-8",
       {"run-time: the link is held by another program", "kplc: Link to the CYCLOR run-time held by another program"}},
      {"fr_FR.UTF-8",
       {"moteur : la liaison est tenue par un autre programme",
        "kplc: Liaison au moteur CYCLOR tenue par un autre programme"}},
  };
  std::vector<std::unique_ptr<QProcess>> watchers;
  for (const Session& session : sessions) {
    auto& watcher = watchers.emplace_back(std::make_unique<QProcess>());
    InSession(*watcher, session.lang);
    watcher->setWorkingDirectory(QString::fromStdString(project));
    watcher->start(QString::fromStdString(std::string(KPLC_BIN) + "/demowatch"), {});
    ASSERT_TRUE(watcher->waitForStarted());
  }
  for (size_t i = 0; i < watchers.size(); ++i) {
    SCOPED_TRACE(sessions[i].lang);
    std::string out, err;
    auto saidAll = [&] {
      out += watchers[i]->readAllStandardOutput().toStdString();
      err += watchers[i]->readAllStandardError().toStdString();
      return out.find(sessions[i].lines[0] + "\n") != std::string::npos &&
             err.find(sessions[i].lines[1] + "\n") != std::string::npos;
    };
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !saidAll() && std::chrono::steady_clock::now() < end;)
      watchers[i]->waitForReadyRead(200);
    EXPECT_TRUE(saidAll()) << "output: " << out << "stderr: " << err;
    watchers[i]->kill();
    watchers[i]->waitForFinished();
  }
}

// Two watchers beside the environment's task window while another program (a tool loading its driver)
// loads a unit again and again: each load makes all three list the run-time's units at once, and every
// list each of them shows is the run-time's set.
TEST_F(RuntimeTurnsJourney, TwoWatchersAndTheTaskWindowEachListTheRuntimesUnitsWhileAnotherProgramLoads) {
  const std::vector<std::string> programs = {"Alpha", "Bravo", "Charlie", "Delta"};
  for (const std::string& name : programs)
    ASSERT_NO_FATAL_FAILURE(Compile(name, "BEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  for (const std::string& name : programs) ASSERT_EQ(LoadRuntimeUnit(name), "") << name;
  const std::vector<std::string> rows = {"ALPHA Run", "BRAVO Run", "CHARLIE Run", "DELTA Run"};
  const std::vector<std::string> units = Sorted("MVARGLOB ALPHA BRAVO CHARLIE DELTA");
  Choose(29);
  ASSERT_TRUE(StepUntil([&] { return Opened(Tasks()) && TaskRows() == rows; }));

  const std::string head = "run-time: engine running, units loaded:";
  Beside first(project, std::string(KPLC_BIN) + "/demowatch"), second(project, std::string(KPLC_BIN) + "/demowatch");
  ASSERT_TRUE(StepUntil([&] { return first.Lines(head).size() == 1 && second.Lines(head).size() == 1; }))
      << first.Said() << second.Said();
  Beside loader(project, LINKTURN_PEER, {"load", "Alpha"});
  ASSERT_TRUE(StepUntil([&] { return loader.Said() == "ready\n"; })) << loader.Said();

  // Loads one after the other, until each watcher has listed five times more; the task window is looked
  // at between the environment's passes.
  std::vector<std::string> shownRows;
  size_t loads = 0;
  const auto listedEnough = [&] { return first.Lines(head).size() > 5 && second.Lines(head).size() > 5; };
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !listedEnough() && std::chrono::steady_clock::now() < until;) {
    loader.process.write("go\n");
    ++loads;
    ASSERT_TRUE(StepUntil([&] {
      if (TaskRows() != rows) shownRows.push_back(::testing::PrintToString(TaskRows()));
      return loader.Lines("loaded ").size() == loads;
    })) << loader.Said();
  }
  EXPECT_TRUE(listedEnough()) << "after " << loads << " loads: " << ::testing::PrintToString(first.Lines("run-time: "))
                              << ::testing::PrintToString(second.Lines("run-time: "));
  for (const std::string& refusal : loader.Lines("loaded ")) EXPECT_EQ(refusal, "") << "a load refused";
  EXPECT_EQ(shownRows, std::vector<std::string>{}) << "the task window showed another set";
  for (Beside* watcher : {&first, &second}) {
    for (const std::string& listed : watcher->Lines(head)) EXPECT_EQ(Sorted(listed), units) << listed;
    EXPECT_EQ(watcher->Lines("run-time: the ").size(), 0u) << "a list unanswered: " << watcher->Said();
  }
}

// A tool's program loads its driver while the environment loads a program, at the same moment: both are
// loaded, each load told of its own outcome.
TEST_F(RuntimeTurnsJourney, TwoProgramsLoadingAtOnceBothLoad) {
  ASSERT_NO_FATAL_FAILURE(Compile("Alpha", "BEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(Compile("Bravo", "BEGIN\r\n  COUNT := COUNT + 2;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Beside tool(project, LINKTURN_PEER, {"load", "Alpha"});
  ASSERT_TRUE(StepUntil([&] { return tool.Said() == "ready\n"; })) << tool.Said();
  for (size_t round = 1; round <= 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const char* name : {"ALPHA", "BRAVO"}) {
      RequestUnitErase(name);
      ASSERT_TRUE(StepUntil([name] { return !IsProgramLoaded(name); })) << name << " unloaded first";
    }
    tool.process.write("go\n");
    tool.process.waitForBytesWritten();
    EXPECT_EQ(LoadRuntimeUnit("Bravo"), "");
    ASSERT_TRUE(StepUntil([&] { return tool.Lines("loaded ").size() == round; })) << tool.Said();
    EXPECT_EQ(tool.Lines("loaded ").back(), "") << "the tool's load refused";
    EXPECT_TRUE(IsProgramLoaded("ALPHA")) << "the tool's load";
    EXPECT_TRUE(IsProgramLoaded("BRAVO")) << "the environment's load";
  }
}

// A program that keeps the link (stopped while it held it): the environment's load waits for it no
// longer than LinkTurnWaitMs and the status line says why; the task window keeps what it showed and
// says that it no longer knows. Once that program has ended both catch up by themselves: the task window
// reads the run-time again and the status line's link text goes; the next load goes through.
TEST_F(RuntimeTurnsJourney, AProgramThatKeepsTheLinkLeavesTheTaskWindowAsItWasAndTheLoadSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(Compile("Alpha", "BEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(Compile("Bravo", "BEGIN\r\n  COUNT := COUNT + 2;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_EQ(LoadRuntimeUnit("Alpha"), "");
  Choose(29);
  ASSERT_TRUE(StepUntil([] { return Opened(Tasks()) && TaskRows() == std::vector<std::string>{"ALPHA Run"}; }));

  auto holder = std::make_unique<Beside>(project, LINKTURN_PEER, QStringList{"hold"});
  ASSERT_TRUE(StepUntil([&] { return holder->Said() == "held\n"; })) << holder->Said();
  ASSERT_NO_FATAL_FAILURE(DropOnGrid("BRAVO"));
  const std::string busy = TranslateUtf8(LinkBusyText);
  ASSERT_TRUE(StepUntil([&] { return StatusLine() == busy && TasksText("Text4") == Unknown(); }))
      << StatusLine() << " / " << TasksText("Text4");
  Steps(3);
  EXPECT_EQ(TaskRows(), std::vector<std::string>{"ALPHA Run"}) << "kept: " << TasksShown();
  EXPECT_EQ(TasksText("Button4"), Tr(u"Moteur en Run"));
  Picture(Tasks(), "journey_link_held_tasks.png");

  holder.reset();  // killed
  ASSERT_TRUE(StepUntil([&] { return TasksText("Text4").empty() && StatusLine() != busy; }, 3000))
      << "caught up without another change: " << StatusLine() << " / " << TasksText("Text4");
  EXPECT_EQ(TaskRows(), std::vector<std::string>{"ALPHA Run"});
  ASSERT_NO_FATAL_FAILURE(DragToGrid("BRAVO"));
  EXPECT_TRUE(StepUntil([] { return TaskRows() == std::vector<std::string>{"ALPHA Run", "BRAVO Run"}; }));
  EXPECT_NE(StatusLine(), busy);
}

// A change the run-time reports while another program keeps the link: the task window cannot read it
// and says so; once the link is free it shows the run-time's programs as they are, with no further
// change to wake it.
TEST_F(RuntimeTurnsJourney, TheTaskWindowCatchesUpWithAChangeItCouldNotReadWhileTheLinkWasKept) {
  for (const char* name : {"Alpha", "Bravo", "Charlie"})
    ASSERT_NO_FATAL_FAILURE(Compile(name, "BEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  for (const char* name : {"Alpha", "Bravo", "Charlie"}) ASSERT_EQ(LoadRuntimeUnit(name), "") << name;
  Choose(29);
  const std::vector<std::string> all = {"ALPHA Run", "BRAVO Run", "CHARLIE Run"};
  ASSERT_TRUE(StepUntil([&] { return Opened(Tasks()) && TaskRows() == all; }));

  // Between two passes of the environment: CHARLIE unloaded and BRAVO stopped, then the link kept.
  RequestUnitErase("Charlie");
  SetProgramRunning("Bravo", false);
  Beside holder(project, LINKTURN_PEER, {"hold"});
  while (holder.Said().empty() && holder.process.waitForReadyRead(20000)) {
  }
  ASSERT_EQ(holder.Said(), "held\n");
  ASSERT_TRUE(StepUntil([&] { return TasksText("Text4") == Unknown(); })) << TasksText("Text4");
  EXPECT_EQ(TaskRows(), all) << "what it showed, said to be unknown now";

  holder.process.kill();
  holder.process.waitForFinished();
  ASSERT_TRUE(StepUntil(
      [&] { return TaskRows() == std::vector<std::string>{"ALPHA Run", "BRAVO Stop"} && TasksText("Text4").empty(); },
      3000))
      << ::testing::PrintToString(TaskRows()) << " / " << TasksText("Text4");
  Steps(20);
  EXPECT_EQ(TaskRows(), (std::vector<std::string>{"ALPHA Run", "BRAVO Stop"})) << "and stays true: " << TasksShown();
}

}  // namespace

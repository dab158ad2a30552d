// The main window's status line and the task window say what the run-time does now: a run-time started
// by hand while the environment is open names there every unit its task list lost, whole in the task
// window; a good load takes the error away; a run-time killed is said gone, and one started again is no
// longer.
#include <signal.h>

#include <QListWidget>

#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class StatusLineJourney : public KalbenchDriver {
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
  // A run-time started from a terminal, with that argument.
  void StartByHand(const std::string& argument) {
    const pid_t pid = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", argument});
    ASSERT_GT(pid, 0);
    byHand_.push_back(pid);
  }

  static HmiForm* Tasks() { return FindFormByName("StatusMo"); }
  static std::string TasksLine(const char* object) {
    return OneLine(ShownText(Tasks(), object, [] { return GetObjectText(); }));
  }
  // The text shows whole: inside the window, and above the task window's next text.
  static bool Whole(const char* object, const char* next = nullptr) {
    auto at = [](const char* name) {
      QWidget* shown = Widget(Tasks(), name);
      return QRect(shown->mapTo(Tasks(), QPoint(0, 0)), shown->size());
    };
    return Tasks()->rect().contains(at(object)) && (!next || at(object).bottom() < at(next).y());
  }
  // A program of the task window's list dragged onto its grid, and loaded there.
  void DragToGrid(const QString& name) {
    auto* list = qobject_cast<QListWidget*>(Widget(Tasks(), "ListBox2"));
    ASSERT_TRUE(StepUntil([&] { return !list->findItems(name, Qt::MatchExactly).empty(); })) << name.toStdString();
    QWidget* grid = dynamic_cast<TQlGrid*>(FindFormComponent(Tasks(), "Window1"))->viewport();
    Drag(list->viewport(), list->visualItemRect(list->findItems(name, Qt::MatchExactly)[0]).center(), grid,
         grid->rect().center());
    ASSERT_TRUE(StepUntil([&] { return IsProgramLoaded(name.toStdString()); })) << name.toStdString();
  }
  std::string Said() { return "status line \"" + StatusLine() + "\", task window \"" + TasksLine("Text3") + "\""; }

  std::vector<pid_t> byHand_;  // the run-times this test started, stopped at its end
};

TEST_F(StatusLineJourney, TheStatusLineFollowsTheRuntimeThroughItsStartsItsLoadsAndItsEnd) {
  ASSERT_NO_FATAL_FAILURE(Compile("Counter", "BEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n"));
  ASSERT_NO_FATAL_FAILURE(Compile("Bump", "BEGIN\r\n  HOLDMS := 0;\r\nEND.\r\n"));
  // One program that loads and three that are not there: their error is wider than the task window.
  Write("Prog.Plc", "Counter\r\nConveyorInfeedMissing\r\nConveyorOutfeedMissing\r\nPalletiserMissing\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  ASSERT_TRUE(StepUntil([] { return Opened(Tasks()); }));
  EXPECT_EQ(StatusLine(), "") << "the run-time started here loads nothing and says nothing";
  const std::string absent = TranslateUtf8(RuntimeAbsentText);

  // Killed: gone.
  ASSERT_EQ(kill(StartedRuntimePid(), SIGKILL), 0);
  ASSERT_TRUE(StepUntil([&] { return StatusLine() == absent && TasksLine("Text3") == absent; })) << Said();

  // Started by hand on its task list: every unit it lost, on the status line and whole in the task window.
  ASSERT_NO_FATAL_FAILURE(StartByHand("Prog"));
  const std::string lost = "CONVEYORINFEEDMISSING: File Not Found ConveyorInfeedMissing.KPU; "
                           "CONVEYOROUTFEEDMISSING: File Not Found ConveyorOutfeedMissing.KPU; "
                           "PALLETISERMISSING: File Not Found PalletiserMissing.KPU";
  ASSERT_TRUE(StepUntil([&] { return StatusLine() == lost && TasksLine("Text3") == lost; })) << Said();
  EXPECT_TRUE(Whole("Text3", "Text4")) << "every unit lost shows in the task window";
  EXPECT_TRUE(IsProgramLoaded("COUNTER"));
  Picture(MainForm(), "journey_statusline_lost.png");
  Picture(Tasks(), "journey_statusline_lost_tasks.png");

  // A good load: the error goes.
  ASSERT_NO_FATAL_FAILURE(DragToGrid("BUMP"));
  EXPECT_TRUE(StepUntil([&] { return StatusLine().empty() && TasksLine("Text3").empty(); })) << Said();

  // Killed: gone; another started: no longer.
  ASSERT_EQ(kill(byHand_.back(), SIGKILL), 0);
  ASSERT_TRUE(StepUntil([&] { return StatusLine() == absent; })) << Said();
  ASSERT_NO_FATAL_FAILURE(StartByHand("\\Editor"));
  EXPECT_TRUE(StepUntil([&] { return StatusLine().empty() && TasksLine("Text3").empty(); })) << Said();
}

}  // namespace

// The task window inside the environment: a program compiled while it is open joins its list, and a drag
// from that list or from the project tree onto the task grid loads the program into the run-time, also
// after the list was clicked before. The window stays above the main window. The engine button shows the
// run-time's state after every change the run-time reports, and a click does what its caption offers.
#include <signal.h>

#include <QListWidget>
#include <filesystem>
#include <QTreeWidget>
#include <QWindow>

#include "ide/main/tests/kalbenchdriver.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/files/textlines.h"
#include "unit32/runvisu/runvisu.h"
#include "unit32/grid/tqlgrid.h"

namespace {

class TasksJourney : public KalbenchDriver {
 protected:
  void Compile(const std::string& name) {
    Write(name + ".pas", "Unit " + name + ";\r\nInterface\r\nUses MVarglob;\r\nImplementation\r\nBegin\r\n  COUNT:=COUNT+1;\r\nEnd.\r\n");
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + name + ".pas")) << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile());
  }
  QListWidget* Programs() { return qobject_cast<QListWidget*>(Widget(Form("StatusMo"), "ListBox2")); }
  QWidget* TaskGrid() {
    auto* grid = dynamic_cast<TQlGrid*>(FindFormComponent(Form("StatusMo"), "Window1"));
    return grid ? grid->viewport() : nullptr;
  }
  QListWidgetItem* Offered(const QString& name) {
    auto found = Programs()->findItems(name, Qt::MatchExactly);
    return found.size() == 1 ? found[0] : nullptr;
  }
  // A program of the list dragged onto the task grid, and loaded there.
  void DragToGrid(const QString& name) {
    ASSERT_TRUE(StepUntil([&] { return Offered(name) != nullptr; })) << name.toStdString();
    QWidget* list = Programs()->viewport();
    Drag(list, Programs()->visualItemRect(Offered(name)).center(), TaskGrid(), TaskGrid()->rect().center());
    ASSERT_TRUE(StepUntil([&] { return IsProgramLoaded(name.toStdString()); })) << name.toStdString();
  }
  static std::string EngineCaption() {
    HmiForm* saved = CurrentForm;
    CurrentForm = FindFormByName("StatusMo");
    SelectFormObject("Button4");
    const std::u16string caption = GetObjectText();
    CurrentForm = saved;
    return platform::wideToUtf8(caption);
  }
  static std::string Caption(bool running) {
    return platform::wideToUtf8(TranslateAlways(running ? u"Moteur en Run" : u"Moteur en Stop"));
  }
  // The button shows the run-time's state once the window has taken the change it reported.
  bool ButtonShows(bool running) {
    return StepUntil([running] { return IsRuntimeRunning() == running && EngineCaption() == Caption(running); });
  }
};

TEST_F(TasksJourney, ProgramsDraggedFromTheListAndTheTreeAreLoaded) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  HmiForm* status = Form("StatusMo");
  ASSERT_TRUE(StepUntil([status] { return status->isVisible(); }));
  ASSERT_TRUE(status->windowHandle());
  EXPECT_EQ(status->windowHandle()->transientParent(), MainForm()->windowHandle())
      << "the task window stays above the main window";

  // Compiled after the window opened: the list shows it without reopening.
  ASSERT_NO_FATAL_FAILURE(Compile("Bump"));
  ASSERT_TRUE(StepUntil([this] { return Offered("BUMP") != nullptr; })) << "the list follows compilations";

  // A click on the item first, then the drag: the drag still starts.
  QListWidget* list = Programs();
  const QPoint at = list->visualItemRect(Offered("BUMP")).center();
  Click(list->viewport(), at);
  Steps(3);
  Drag(list->viewport(), at, TaskGrid(), TaskGrid()->rect().center());
  EXPECT_TRUE(StepUntil([] { return IsProgramLoaded("BUMP"); })) << "dropped from the list";

  // From the project tree, with the task window open beside it.
  ASSERT_NO_FATAL_FAILURE(Compile("Other"));
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  ASSERT_TRUE(tree);
  ProjectTreeChanged = true;  // the tree lists the new source
  ASSERT_TRUE(StepUntil([tree] { return !tree->findItems("OTHER", Qt::MatchExactly | Qt::MatchRecursive).empty(); }));
  QTreeWidgetItem* node = tree->findItems("OTHER", Qt::MatchExactly | Qt::MatchRecursive)[0];
  tree->scrollToItem(node);
  Drag(tree->viewport(), tree->visualItemRect(node).center(), TaskGrid(), TaskGrid()->rect().center());
  EXPECT_TRUE(StepUntil([] { return IsProgramLoaded("OTHER"); })) << "dropped from the tree";
  EXPECT_TRUE(status->isVisible());
  Picture(status, "journey_tasks.png");
}

// Loaded from a task list, the programs wait for the engine; a program dropped next is loaded by a
// command that starts the engine: the button says so, and its next click stops the engine.
TEST_F(TasksJourney, TheEngineButtonShowsTheRuntimesStateAfterADrop) {
  ASSERT_NO_FATAL_FAILURE(Compile("Bump"));
  ASSERT_NO_FATAL_FAILURE(Compile("Other"));
  Write("Prog.Plc", "BUMP\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  HmiForm* status = Form("StatusMo");
  ASSERT_TRUE(StepUntil([status] { return Opened(status); }));

  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Prog.Plc"), 0});
  QueuePromptAnswer({AnswerYes, {}, 0});
  Click(status, "Button3");  // "Chargement Dernière Configuration"
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("BUMP"); }));
  EXPECT_TRUE(ButtonShows(false)) << "the list is loaded with the engine stopped";

  ASSERT_NO_FATAL_FAILURE(DragToGrid("OTHER"));
  EXPECT_TRUE(ButtonShows(true)) << "the drop started the engine";
  Click(status, "Button4");
  EXPECT_TRUE(ButtonShows(false)) << "the click stops the engine";
  Click(status, "Button4");
  EXPECT_TRUE(ButtonShows(true)) << "the next one starts it";
  Picture(status, "journey_tasks_engine.png");
}

// A task list loaded from the task window names, on the status line and in the window's error line,
// every unit it could not load with its error, and the others run once the engine is started. A list
// that cannot be read is said and changes nothing, not even the engine's state. A program dropped while
// the run-time does not answer is said to find no run-time.
TEST_F(TasksJourney, ATaskListNamesEveryUnitItLostAndOneThatCannotBeReadChangesNothing) {
  Write("Bump.pas", "Program Bump;\r\nUses MVarglob;\r\nBegin\r\n  COUNT:=COUNT+1;\r\nEnd.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Bump.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  ASSERT_NO_FATAL_FAILURE(Compile("Other"));
  std::string bump;
  ASSERT_TRUE(ReadWholeFile(platform::resolvePath(project + "/Bump.KPU"), bump));
  Write("Broken.KPU", bump.substr(0, bump.size() / 2));  // a cut unit file
  Write("Tasks.Plc", "NoSuchA\r\nBump\r\nBroken\r\nNoSuchB\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  HmiForm* status = Form("StatusMo");
  ASSERT_TRUE(StepUntil([status] { return Opened(status); }));
  auto errorLine = [] {
    return OneLine(ShownText(FindFormByName("StatusMo"), "Text3", [] { return GetObjectText(); }));
  };

  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Tasks.Plc"), 0});
  QueuePromptAnswer({AnswerYes, {}, 0});
  Click(status, "Button3");
  const std::string first = "NOSUCHA: File Not Found NoSuchA.KPU; BROKEN: KPU File Damaged BROKEN (";
  const std::string last = "); NOSUCHB: File Not Found NoSuchB.KPU";
  auto namesAll = [&](const std::string& text) {
    return text.rfind(first, 0) == 0 && text.size() > last.size() &&
           text.compare(text.size() - last.size(), last.size(), last) == 0;
  };
  EXPECT_TRUE(StepUntil([&] { return namesAll(StatusLine()); })) << StatusLine();
  EXPECT_TRUE(StepUntil([&] { return errorLine() == StatusLine(); })) << errorLine();
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("BUMP"); }));
  EXPECT_TRUE(ButtonShows(false)) << "the list is loaded with the engine stopped";
  Click(status, "Button4");
  ASSERT_TRUE(ButtonShows(true));
  const int32_t count = LoadedInteger("COUNT");
  EXPECT_TRUE(StepUntil([count] { return LoadedInteger("COUNT") > count + 3; })) << "BUMP runs";

  std::filesystem::create_directory(platform::resolvePath(project) + "/Folder.Plc");  // cannot be read
  ClearPromptLog();
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Folder.Plc"), 0});
  Click(status, "Button3");
  EXPECT_TRUE(StepUntil([] { return StatusLine() == "File Not Readable Folder.PLC"; })) << StatusLine();
  EXPECT_EQ(PromptLog().size(), 1u) << "only the file was asked";
  EXPECT_TRUE(IsRuntimeRunning()) << "the engine runs on";
  EXPECT_TRUE(IsProgramLoaded("BUMP"));
  const int32_t now = LoadedInteger("COUNT");
  EXPECT_TRUE(StepUntil([now] { return LoadedInteger("COUNT") > now + 3; })) << "BUMP runs on";

  // A run-time that does not answer: stopped, it still reads as present.
  const pid_t runtime = StartedRuntimePid();
  ASSERT_EQ(kill(runtime, SIGSTOP), 0);
  ASSERT_TRUE(StepUntil([&] { return Offered("OTHER") != nullptr; }));
  Drag(Programs()->viewport(), Programs()->visualItemRect(Offered("OTHER")).center(), TaskGrid(),
       TaskGrid()->rect().center());
  const std::string absent = TranslateUtf8("Moteur CYCLOR Absent");
  EXPECT_TRUE(StepUntil([&] { return StatusLine() == absent; })) << StatusLine();
  ASSERT_EQ(kill(runtime, SIGCONT), 0);
}

}  // namespace

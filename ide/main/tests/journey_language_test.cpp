// Another language chosen while diagrams are open: the environment ends to start again in that language,
// and only a diagram changed since its save asks to be saved.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/dictionary/dictionaryforms.h"
#include "ide/main/mainform.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "platform/tests/children.h"
#include "unit32/engine/engine.h"

namespace {

class LanguageJourney : public KalbenchDriver {
 protected:
  void SetUp() override {
    KalbenchDriver::SetUp();
    // The choice is written where the program starts again, and the restart runs nothing.
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(project.c_str()), 0);
    RestartProgram = "/bin/true";
  }
  void TearDown() override {
    if (kept > 0) platform::stopProcess(kept);
    KalbenchDriver::TearDown();
    RestartProgram.clear();
    EXPECT_EQ(chdir(cwd_), 0);
  }
  void SaveLadder(const std::string& file) {
    TCadreLad saved;
    saved.NewLadder();
    ASSERT_TRUE(saved.PlaceElement(lk::OpenContact, saved.Current, false));
    saved.FileName = project + "/" + file;
    ASSERT_TRUE(saved.SaveLadder(saved.FileName));
  }
  void OpenLadder(const QString& name, const std::string& form) {
    ASSERT_TRUE(OpenFromTree(name));
    HmiForm* ladder = Form(form);
    ASSERT_TRUE(StepUntil([ladder] { return ladder->isVisible(); })) << "the ladder opens";
  }
  // "Langue" from the menu, another language than the current one checked, OK.
  void ChooseAnotherLanguage() {
    Choose(43);
    HmiForm* choice = Form("CHANGELANG");
    ASSERT_TRUE(StepUntil([choice] { return Opened(choice); })) << "the language choice opens";
    Click(Widget(choice, "Switch" + std::to_string(Other())));
    Click(Widget(choice, "Button1"));
  }

  static int Other() { return LanguageColumn == 1 ? 2 : 1; }
  pid_t kept = -1;  // a run-time kept running across the restart
  static std::string AskedCaptions() {
    std::string asked;
    for (const PromptRequest& r : PromptLog()) asked += r.caption.toStdString() + ": " + r.text.toStdString() + "; ";
    return asked;
  }
  static QPoint CellCentre(GrafcetView* view, int row, int column) {
    const grafcet::Cellule* c = view->Grid().CellAt(row, column);
    return {c->Left + c->Width / 2 - view->Grid().ScrollX, c->Top + c->Height / 2 - view->Grid().ScrollY};
  }

 private:
  char cwd_[4096] = {};
};

TEST_F(LanguageJourney, OnlyAChangedDiagramAsksToBeSavedBeforeTheRestart) {
  SaveLadder("Motor.Lad");
  SaveLadder("Pump.Lad");
  StartKalbench();
  OpenLadder("MOTOR", "LAD1");
  OpenLadder("PUMP", "LAD2");
  Click(LadderGrids[1]);
  Key(Qt::Key_Insert);  // a new row: this diagram is changed
  ASSERT_TRUE(LadderGrids[1]->Grid().Modified);
  ASSERT_FALSE(LadderGrids[0]->Grid().Modified);
  Answer("", AnswerNo);

  ChooseAnotherLanguage();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends to start again";
  EXPECT_EQ(Read("ForceLang.txt"), std::to_string(Other()) + "\r\n");
  // The questions name the diagram as its file is named.
  EXPECT_EQ(Asked("Pump"), 1) << "the changed diagram asks: " << AskedCaptions();
  EXPECT_EQ(Asked("Motor"), 0) << "the diagram unchanged since its save does not: " << AskedCaptions();
}

// The restart refused: the changed diagram's question closed without an answer keeps the diagram and the
// environment. A later quit is a quit: the program is not started again.
TEST_F(LanguageJourney, ARefusedRestartIsNoRestartAtTheNextQuit) {
  SaveLadder("Pump.Lad");
  // A restart would be a child of this program, still running when looked for.
  Write("restart.sh", "#!/bin/sh\nexec sleep 60\n");
  std::filesystem::permissions(project + "/restart.sh", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  RestartProgram = project + "/restart.sh";
  StartKalbench();
  OpenLadder("PUMP", "LAD1");
  Click(LadderGrids[0]);
  Key(Qt::Key_Insert);
  ASSERT_TRUE(LadderGrids[0]->Grid().Modified);
  CloseUnanswered("Pump");
  ClearPromptLog();
  ChooseAnotherLanguage();
  Steps(6);
  ASSERT_EQ(Asked("Pump"), 1) << AskedCaptions();
  ASSERT_FALSE(ApplicationTerminated) << "the restart is refused";
  ASSERT_TRUE(LadderGrids[0]->Grid().Modified);

  Answer("", AnswerNo);
  Key(Qt::Key_Q, Qt::AltModifier);
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "Alt+Q quits";
  // The program's end starts the program again there and then, if at all.
  const std::vector<pid_t> before = Children(getpid());
  EndKalbench();
  for (pid_t child : Children(getpid())) {
    if (std::find(before.begin(), before.end(), child) != before.end()) continue;
    ADD_FAILURE() << "the program was started again";
    platform::stopProcess(child);
  }
}

// A grafcet looked at, moved about in, previewed and printed is not changed: it does not ask.
TEST_F(LanguageJourney, AGrafcetOnlyLookedAtAndPrintedDoesNotAsk) {
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7", {"", "", "COUNT := 1;"}));
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("CYCLE"));
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));
  GrafcetView* view = CurrentGrafcet;
  TCadreGraf& grid = view->Grid();
  ASSERT_FALSE(grid.Modified);

  // Clicks on its cells and below its last row, the arrows past its end.
  for (int row : {0, 2}) Click(view, CellCentre(view, row, 0));
  Click(view, QPoint(CellCentre(view, 0, 1).x(), view->height() - 30));
  for (int i = 0; i < 8; ++i) Key(Qt::Key_Down);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_FALSE(grid.Modified) << "looked at";
  // The preview and its print.
  Click(MainObject("Button35"));
  HmiForm* preview = Form("APERCU");
  ASSERT_TRUE(StepUntil([preview] { return Opened(preview); })) << "the preview opens";
  Click(Widget(preview, "Button1"));
  EXPECT_FALSE(grid.Modified) << "printed";
  Click(view, CellCentre(view, 1, 0));
  Answer("", AnswerNo);

  ChooseAnotherLanguage();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends to start again";
  EXPECT_EQ(AskedCaptions().find("Voulez vous sauvegarder"), std::string::npos) << AskedCaptions();
}

// The same for a ladder: looked at, previewed, printed, the print's box closed with Enter.
TEST_F(LanguageJourney, ALadderOnlyLookedAtAndPrintedDoesNotAsk) {
  SaveLadder("Motor.Lad");
  StartKalbench();
  OpenLadder("MOTOR", "LAD1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* view = CurrentLadder;
  TCadreLad& grid = view->Grid();
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  Key(Qt::Key_Right);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_FALSE(grid.Modified) << "looked at";

  Click(MainObject("Button35"));
  HmiForm* preview = Form("APERCU");
  ASSERT_TRUE(StepUntil([preview] { return Opened(preview); })) << "the preview opens";
  PressInNextBox("", Qt::Key_Return);
  Click(Widget(preview, "Button1"));
  ASSERT_TRUE(StepUntil([this] { return !BoxButtons.isEmpty(); })) << "the print's box came";
  Steps(3);
  EXPECT_FALSE(grid.Modified) << "printed";
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  Answer("", AnswerNo);

  ChooseAnotherLanguage();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends to start again";
  EXPECT_EQ(AskedCaptions().find("Voulez vous sauvegarder"), std::string::npos) << AskedCaptions();
}

// A dictionary change answered No when its window closed is not asked about again at the restart, and
// the file keeps what it held.
TEST_F(LanguageJourney, ADictionaryChangeAnsweredNoIsNotAskedAboutAgain) {
  Write("Dico.lng", "cheval\thorse\t\t\t\t\r\n");
  StartKalbench();
  Choose(45);  // "Dictionnaire"
  HmiForm* dictionary = Form("TRADUCT");
  ASSERT_TRUE(StepUntil([dictionary] { return Opened(dictionary); })) << "the dictionary opens";
  ASSERT_NO_FATAL_FAILURE(Type(FormGrid(dictionary, "Window2"), 2, 1, "mare"));
  Answer("", AnswerNo);
  CloseBox(dictionary);
  ASSERT_TRUE(StepUntil([dictionary] { return !dictionary->isVisible(); }));
  const QString question = QString::fromStdU16String(TranslateAlways(u"Sauvegarde Dictionnaire.."));
  ASSERT_EQ(Asked(question), 1) << "closing asks: " << AskedCaptions();

  ChooseAnotherLanguage();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends to start again";
  EXPECT_EQ(Asked(question), 1) << "answered once: " << AskedCaptions();
  EXPECT_EQ(Read("Dico.lng"), "cheval\thorse\t\t\t\t\r\n");
}

// The run-time kept running at the restart stays the environment's own: the program started again is
// told which one it is, attaches to it and offers to stop it on quit.
TEST_F(LanguageJourney, TheRuntimeKeptAtTheRestartIsOfferedForStoppingAfterIt) {
  // The program started again notes its arguments, one a line.
  const std::string restarted = project + "/restarted";
  Write("restart.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + restarted + ".part\nmv " + restarted + ".part " +
                          restarted + "\n");
  std::filesystem::permissions(project + "/restart.sh", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  RestartProgram = project + "/restart.sh";
  StartKalbench();
  const pid_t own = kept = StartedRuntimePid();
  Answer("Stop CYCLOR", AnswerNo);
  ChooseAnotherLanguage();
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends to start again";
  EXPECT_EQ(Asked("Stop CYCLOR"), 1);
  EndKalbench();
  ASSERT_TRUE(WaitFor([&] { return Exists("restarted"); })) << "the program is started again";
  std::vector<std::string> arguments;
  std::istringstream lines(Read("restarted"));
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  ASSERT_EQ(kill(own, 0), 0) << "the run-time runs on";

  ClearPromptLog();
  SetStartArguments(arguments);
  StartKalbench();
  EXPECT_EQ(StartedRuntimePid(), own) << "the environment started again owns the run-time";
  Answer("Stop CYCLOR", AnswerYes);
  Key(Qt::Key_Q, Qt::AltModifier);
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "Alt+Q quits";
  EXPECT_EQ(Asked("Stop CYCLOR"), 1) << "it offers to stop the run-time";
  EXPECT_TRUE(WaitFor([own] { return kill(own, 0) != 0; })) << "and stops it";
}

}  // namespace

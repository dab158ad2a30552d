// The editor windows among themselves, as the window manager shows them: a new program opened over a
// ladder comes in front with its skeleton, Cascade keeps the windows' sizes, a ladder tool ends with
// the element it placed, a new ladder after one closed shows no file in its caption.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <functional>
#include <set>

#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/components/bmpbut.h"

namespace {

class WindowsJourney : public KalbenchDriver {
 protected:
  static QMdiArea* Area() { return MainForm()->MdiArea(); }
  static HmiForm* ActiveChild() {
    QMdiSubWindow* sub = Area()->activeSubWindow();
    return sub ? qobject_cast<HmiForm*>(sub->widget()) : nullptr;
  }
  static bool Pressed(const char* button) { return FindFormComponent(MainForm(), button)->PressedLook; }
  static QStringList Lines(TColMemo* editor) {
    QStringList lines;
    for (int i = 0; i < editor->lines(); ++i) lines << editor->Line(i);
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }
};

// A program created while a ladder has the keys comes in front of it, named Noname with its skeleton,
// and its compile-and-load writes Noname.Pas.
TEST_F(WindowsJourney, ANewProgramOverALadderIsNonameInFront) {
  WindowManagerActivatesShownWindows();
  StartKalbench();
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; })) << "a ladder window is active";
  LadderView* ladder = CurrentLadder;
  Click(ladder, ladder->ClientRect(ladder->Grid().CellAt(1, 0)).center());
  ASSERT_TRUE(ladder->hasFocus());

  New("Switch3");
  HmiForm* program = ProgramWindowForm(1);
  ASSERT_TRUE(StepUntil([program] { return program->isVisible(); })) << "a program window opens";
  Steps(5);  // the window manager has done its part
  EXPECT_EQ(ActiveChild(), program) << "the new program is the active window";
  EXPECT_TRUE(ProgramWindowActive);
  EXPECT_EQ(program->windowTitle(), "Noname.Pas");
  EXPECT_EQ(ProgramWindowName(1), project + "/Noname");
  EXPECT_EQ(Lines(ProgramWindowEditor(1)),
            QStringList({"Unit Noname;", "Interface", "Uses MVarGlob;", "Implementation", "Begin", "End."}));
  Picture(MainForm(), "journey_windows_new_program.png");

  Click(MainObject("Button38"));  // "Compiler et Charger"
  EXPECT_TRUE(StepUntil([this] { return Exists("Noname.Pas"); })) << "the program is saved under its name";
  EXPECT_FALSE(Exists(".Pas")) << "no file without a name";
}

// The tool bar keeps its one row whichever editor is in front: a program window opened over a ladder,
// then the ladder clicked in front again, each shows its own bar beside the general one, and the tree
// does not move. The window is narrower than the general, ladder and text bars side by side.
TEST_F(WindowsJourney, TheToolBarKeepsItsRowWhicheverEditorIsInFront) {
  StartKalbench();
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* ladder = CurrentLadder;
  QWidget* tree = MainObject("Window2");
  const int top = tree->y();
  auto shown = [](const char* bar) { return MainObject(bar)->isVisible(); };
  ASSERT_TRUE(shown("Window4"));

  New("Switch3");
  HmiForm* program = ProgramWindowForm(1);
  ASSERT_TRUE(StepUntil([program] { return program->isVisible() && !LadderWindowActive; }));
  Steps(2);
  EXPECT_TRUE(shown("Window6") && !shown("Window4")) << "the text bar with the program in front";
  EXPECT_EQ(tree->y(), top) << "with the program in front";

  Click(ladder, ladder->ClientRect(ladder->Grid().CellAt(1, 0)).center());
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));
  Steps(2);
  EXPECT_TRUE(shown("Window4") && !shown("Window6")) << "the ladder bar with the ladder in front";
  EXPECT_EQ(tree->y(), top) << "with the ladder in front";
  Picture(MainForm(), "journey_windows_ladder_over_program.png");
}

// In a main window too narrow for the ladder's band beside the general one, the ladder's band takes a
// second row of the tool bar; a grafcet brought in front, whose band fits beside the general one, gives
// that row back: the hidden ladder band holds none, and the tree moves up again.
TEST_F(WindowsJourney, AHiddenBandHoldsNoRowOfTheToolBar) {
  StartKalbench();
  MainForm()->showNormal();
  MainForm()->resize(910, 700);
  Steps(2);
  QWidget* tree = MainObject("Window2");
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));
  Steps(2);
  ASSERT_GT(MainObject("Window4")->y(), MainObject("Window3")->y()) << "the ladder's band on a second row";
  const int belowTwoRows = tree->y();

  New("Switch2");
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive; }));
  Steps(2);
  ASSERT_TRUE(MainObject("Window5")->isVisible() && !MainObject("Window4")->isVisible());
  EXPECT_EQ(MainObject("Window5")->y(), MainObject("Window3")->y()) << "the grafcet's band beside the general one";
  EXPECT_LT(tree->y(), belowTwoRows) << "the bar kept the hidden ladder band's row";
  EXPECT_EQ(MainObject("Window1")->geometry().bottom() + 1, tree->y()) << "the tree right below the bar";
}

// Windows › Cascade lays the windows one below the other's caption, each keeping its size.
TEST_F(WindowsJourney, CascadeKeepsTheWindowsSizes) {
  StartKalbench();
  New("Switch3");
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));
  QList<QMdiSubWindow*> windows;  // from the bottom of the stack to the front
  std::vector<QSize> sizes;
  for (QMdiSubWindow* w : Area()->subWindowList(QMdiArea::StackingOrder)) {
    if (!w->isVisible()) continue;
    w->resize(w->width() - 40 * int(sizes.size()), w->height() - 30 * int(sizes.size()));
    windows << w;
    sizes.push_back(w->size());
  }
  ASSERT_EQ(windows.size(), 2);

  Choose(17);  // "Cascade"
  size_t i = 0;
  for (QMdiSubWindow* w : windows) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->size(), sizes[i++]);
    // The middle of its caption is its own: the window in front of it starts below.
    const QPoint caption(w->width() / 2, w->widget()->mapTo(w, QPoint(0, 0)).y() / 2);
    QWidget* seen = MainForm()->childAt(w->mapTo(MainForm(), caption));
    EXPECT_TRUE(seen == w || w->isAncestorOf(seen)) << "its caption shows";
  }
  EXPECT_EQ(windows.back(), Area()->activeSubWindow()) << "the active window stays in front";
  Picture(MainForm(), "journey_windows_cascade.png");
}

// A ladder tool places one element: then the arrow is pressed again and the next click selects.
TEST_F(WindowsJourney, ALadderToolEndsWithTheElementItPlaced) {
  StartKalbench();
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* view = CurrentLadder;
  TCadreLad& grid = view->Grid();
  Click(MainObject("Button14"));  // "Contact à Fermeture"
  ASSERT_TRUE(Pressed("Button14"));
  ASSERT_FALSE(Pressed("Button16"));
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  EXPECT_EQ(grid.CellAt(1, 0)->Kind, lk::OpenContact);
  Steps(2);
  EXPECT_FALSE(Pressed("Button14")) << "the tool is released";
  EXPECT_TRUE(Pressed("Button16")) << "the arrow is pressed";
  EXPECT_EQ(view->CursorIndex(), 0);
  Click(view, view->ClientRect(grid.CellAt(1, 1)).center());
  EXPECT_NE(grid.CellAt(1, 1)->Kind, lk::OpenContact) << "the next click places nothing";
}

// The program's end takes every program window away with its frame, open or closed: the main
// window's area keeps no empty frame, and what it still shows is a window of its own.
TEST_F(WindowsJourney, FreedProgramWindowsLeaveNoEmptyFrame) {
  StartKalbench();
  New("Switch3");
  New("Switch1");
  HmiForm* program = ProgramWindowForm(1);
  ASSERT_TRUE(StepUntil([program] { return program->isVisible() && LadderWindowActive; }));
  const qsizetype before = Area()->subWindowList().size();

  FreeProgramWindows();
  Steps(2);
  const QList<QMdiSubWindow*> left = Area()->subWindowList();
  EXPECT_EQ(left.size(), before - ProgramSlotCount) << "the program windows' frames went with them";
  for (QMdiSubWindow* sub : left) EXPECT_TRUE(sub->widget()) << "no empty frame";
  EXPECT_TRUE(ActiveChild() && ActiveChild()->isVisible()) << "the ladder is still the active window";
}

// A ladder changed, then closed with its close box and "No" to saving: a new ladder opened after it is
// an empty ladder under the window's own caption, not under the closed ladder's file.
TEST_F(WindowsJourney, ANewLadderAfterOneClosedWithNoShowsNoFileInItsCaption) {
  ASSERT_NO_FATAL_FAILURE(WriteRung("Marche.Lad", "COUNT"));
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("MARCHE"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* view = CurrentLadder;
  HmiForm* window = ActiveChild();
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->windowTitle().endsWith("Marche.Lad")) << window->windowTitle().toStdString();
  Click(view, view->ClientRect(view->Grid().CellAt(1, 0)).center());
  Key(Qt::Key_Delete);  // the rung's row goes
  ASSERT_TRUE(view->Grid().Modified);

  Answer("Marche", AnswerNo);
  ClearPromptLog();
  CloseChild(window);
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); })) << "the ladder closes";
  EXPECT_EQ(PromptLog().size(), 1u) << "the save question";

  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  HmiForm* fresh = ActiveChild();
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(CurrentLadder->Grid().FileName.empty());
  EXPECT_EQ(fresh->windowTitle().toStdString(), "Ladder");
  EXPECT_EQ(Area()->activeSubWindow()->windowTitle().toStdString(), "Ladder") << "the frame shows it";
}

// Windows › Next window and Ctrl+Tab each go from the active window to the one after it in the list of
// windows, from the last to the first: with a ladder, a grafcet and a program open, three in a row visit
// every window and come back, never back and forth between two.
TEST_F(WindowsJourney, NextWindowGoesRoundEveryWindow) {
  StartKalbench();
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));
  New("Switch2");
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive; }));
  New("Switch3");
  ASSERT_TRUE(StepUntil([] { return ProgramWindowActive && !GrafcetWindowActive; }));
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Windows menu", [this] { Choose(23); }},
      {"Ctrl+Tab", [this] { Key(Qt::Key_Tab, Qt::ControlModifier); }},
  };
  for (const auto& [way, next] : ways) {
    SCOPED_TRACE(way);
    std::vector<HmiForm*> visited = {ActiveChild()};
    for (int i = 0; i < 3; ++i) {
      next();
      Steps(2);
      visited.push_back(ActiveChild());
    }
    EXPECT_EQ(visited.front(), visited.back()) << "round to the first";
    EXPECT_EQ(std::set<HmiForm*>(visited.begin(), visited.end()).size(), 3u) << "every window in turn";
  }
}

}  // namespace

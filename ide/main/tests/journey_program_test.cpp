// A Pascal program's road through the environment, by mouse and keyboard: opened from the project tree,
// its compile error shown at its line and mended there, compiled and loaded from the tool bar while the
// focus is elsewhere, stopped at a gutter breakpoint in the running run-time, stepped with F7 and run on
// with F9. Beside it, what the program windows do with the clipboard and the completion list.
#include <signal.h>

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

#include "editors/source/colmemo.h"
#include "editors/source/window/programdebug.h"
#include "editors/source/window/programwindow.h"
#include "editors/uniedit/finddialogs.h"
#include "editors/uniedit/unitexts.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "pascal/debugger/debugger.h"
#include "pascal/scan/heldcall.h"
#include "platform/paths.h"
#include "tools/shared/mpopup.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/runvisu/objecttext.h"

namespace {

// Line numbers matter: the journeys stop at them.
const char* const Counter =
    "Program Ticker;\r\n"      // 1
    "Uses MVarGlob;\r\n"       // 2
    "Var Hits : Integer;\r\n"  // 3
    "Begin\r\n"                // 4
    "  Hits := Hits + 1;\r\n"  // 5
    "  COUNT := Hits;\r\n"     // 6
    "End.\r\n";                // 7

const char* const Ticker =
    "Program Ticker;\r\n"      // 1
    "Uses MVarGlob;\r\n"       // 2
    "Var Hits : Integer;\r\n"  // 3
    "Begin\r\n"                // 4
    "  Hits := Hits + 1;\r\n"  // 5
    "  COUNT := Hitz;\r\n"     // 6: Hitz is no variable
    "End.\r\n";                // 7

class ProgramJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n LAMP : Boolean;\r\n STEPS : Integer;\r\n"; }
  // Opens the program with a double click on its name in the project tree (which shows it in capitals);
  // returns the window's slot.
  int OpenFromTree(const QString& name) {
    if (!KalbenchDriver::OpenFromTree(name)) return 0;
    int holder = 0;
    StepUntil([&] {
      for (int n = 1; n <= ProgramSlotCount && !holder; ++n)
        if (QString::fromStdString(ProgramWindowName(n)).endsWith(name, Qt::CaseInsensitive)) holder = n;
      return holder != 0;
    }, 3000);
    EXPECT_GT(holder, 0) << "no program window holds " << name.toStdString();
    return holder;
  }
  static QPoint LinePoint(TColMemo* editor, int line, int x) {
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    const int y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
    return {x, y + int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1)) / 2};
  }
  // A click in the text of the line, after its last character.
  void ClickLine(TColMemo* editor, int line) { Click(editor->viewport(), LinePoint(editor, line, editor->viewport()->width() - 10)); }
  void ClickGutter(TColMemo* editor, int line) { Click(editor->viewport(), LinePoint(editor, line, 8)); }
  // A tool-bar button, after a click on the project tree took the keyboard focus away from the editor.
  void ToolBarWithFocusOnTree(const char* button) {
    QWidget* tree = Widget(MainForm(), "Window2");
    Click(tree, QPoint(tree->width() / 2, tree->height() - 5));
    ASSERT_FALSE(QApplication::focusWidget() && qobject_cast<TColMemo*>(QApplication::focusWidget()));
    Click(MainObject(button));
    Steps(2);
  }
  // A caption as the environment shows it in its language.
  static QString Translated(const char* french) { return QString::fromStdString(TranslateUtf8(french)); }
  static int CaretLine(TColMemo* editor) {
    int line, column;
    editor->getCursorPosition(&line, &column);
    return line + 1;
  }
  bool StopsAt(TColMemo* editor, int line) {
    return StepUntil([&] { return Stopped && StoppedEditor == editor && (editor->LineFlags(line) & TColMemo::ExecutionPoint); });
  }
  // Ticker without its error, opened from the tree, compiled and loaded: its counter moves.
  TColMemo* RunningCounter() {
    Write("Ticker.Pas", Counter);
    StartKalbench();
    const int n = OpenFromTree("Ticker");
    EXPECT_GT(n, 0);
    if (n == 0) return nullptr;
    ToolBarWithFocusOnTree("Button38");
    EXPECT_TRUE(StepUntil([] { return IsProgramLoaded("TICKER") && LoadedInteger("COUNT") > 3; }))
        << "the program runs";
    return ProgramWindowEditor(n);
  }
  static bool BubbleShown() {
    HmiForm* bubble = FindFormByName("AIDEBP");
    return bubble && bubble->isVisible();
  }
  // Runs on from a stop: the window's breakpoint taken away, F9.
  void RunOn(TColMemo* editor, int line) {
    ClickGutter(editor, line);
    Key(Qt::Key_F9);
    EXPECT_TRUE(StepUntil([] { return !Stopped; }));
  }
};

TEST_F(ProgramJourney, ErrorFixedCompiledFromTheToolBarStoppedSteppedAndRunOn) {
  Write("Ticker.Pas", Ticker);
  StartKalbench();
  Answer(Translated("Erreur"), AnswerOk);
  const int n = OpenFromTree("Ticker");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  ASSERT_EQ(editor->Line(5), "  COUNT := Hitz;");

  // The tool bar's compile-and-load with the focus on the tree: the error is shown at its line.
  ToolBarWithFocusOnTree("Button38");
  ASSERT_EQ(Asked(Translated("Erreur")), 1) << "the compile error is shown";
  EXPECT_EQ(CaretLine(editor), 6);
  EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(project + "/Ticker.Kpu")));
  EXPECT_FALSE(IsProgramLoaded("TICKER"));

  // Mended on its line by keys, then compiled and loaded again from the tool bar.
  ClickLine(editor, 6);
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Type("COUNT := Hits;");  // Home stops at the indentation
  ASSERT_EQ(editor->Line(5), "  COUNT := Hits;");
  ToolBarWithFocusOnTree("Button38");
  EXPECT_EQ(Asked(Translated("Erreur")), 1) << "no second error";
  EXPECT_NE(Read("Ticker.Pas").find("COUNT := Hits;"), std::string::npos) << "saved";
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("TICKER"); })) << "the run-time loaded the program";
  ASSERT_TRUE(StepUntil([] { return LoadedInteger("COUNT") > 3; })) << "the program runs: its counter moves";

  // A gutter click on line 5 stops the running program there, with the key panel.
  ClickGutter(editor, 5);
  ASSERT_TRUE(editor->LineHasBreakpoint(5)) << "the breakpoint is planted";
  ASSERT_TRUE(StopsAt(editor, 5));
  HmiForm* panel = Form("AIDEBP");
  EXPECT_TRUE(panel && panel->isVisible()) << "the key panel appears";
  Picture(MainForm(), "journey_program_stopped.png");
  const int32_t held = LoadedInteger("COUNT");
  Steps(20);
  EXPECT_EQ(LoadedInteger("COUNT"), held) << "the program is held";

  // F7 steps to the next line, whose statement then runs.
  Key(Qt::Key_F7);
  ASSERT_TRUE(StopsAt(editor, 6));
  EXPECT_FALSE(editor->LineFlags(5) & TColMemo::ExecutionPoint);

  // The breakpoint taken away, F9 runs on: the counter moves again.
  ClickGutter(editor, 5);
  EXPECT_FALSE(editor->LineHasBreakpoint(5));
  Key(Qt::Key_F9);
  EXPECT_TRUE(StepUntil([held] { return !Stopped && LoadedInteger("COUNT") > held + 5; })) << "the program runs again";
  EXPECT_FALSE(panel->isVisible()) << "a key closes the panel";
}

// The run-time killed while the program is held at a breakpoint: the stop shown, the key panel, the
// breakpoints and the Hexa box go with it, and a breakpoint asked then names why none is set: no
// run-time runs, and with a new one, the program is not loaded into it.
TEST_F(ProgramJourney, ARuntimeGoneTakesTheDebuggersMarksAndABreakpointNamesTheCause) {
  TColMemo* editor = RunningCounter();
  ASSERT_TRUE(editor);
  ClickGutter(editor, 5);
  ASSERT_TRUE(StopsAt(editor, 5));
  ASSERT_TRUE(StepUntil(BubbleShown));
  QWidget* hexa = MainObject("Switch2");
  ASSERT_TRUE(StepUntil([hexa] { return hexa->isVisible(); })) << "the Hexa box while the debugger is attached";

  ASSERT_EQ(kill(StartedRuntimePid(), SIGKILL), 0);
  constexpr uint32_t RunMarks = TColMemo::ExecutionPoint | TColMemo::Breakpoint;
  EXPECT_TRUE(StepUntil([&] {
    return !Stopped && !Debugging && !hexa->isVisible() && !(editor->LineFlags(5) & RunMarks);
  })) << "stopped " << Stopped << ", attached " << Debugging << ", Hexa box " << hexa->isVisible() << ", line 5 marks "
      << editor->LineFlags(5);
  EXPECT_EQ(StoppedEditor, nullptr);
  EXPECT_FALSE(BubbleShown()) << "the key panel goes: its keys have nothing left to run";
  EXPECT_TRUE(editor->IsCodeLine(6)) << "the code lines stay";
  Picture(MainForm(), "journey_program_runtime_gone.png");
  ClickGutter(editor, 6);
  EXPECT_FALSE(editor->LineHasBreakpoint(6));
  EXPECT_EQ(StatusLine(), TranslateUtf8("Point d'arrêt impossible : aucun Moteur Temps Réel ne tourne"));

  const pid_t next = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
  ASSERT_GT(next, 0);
  struct Stop {
    pid_t pid;
    ~Stop() { platform::stopProcess(pid); }
  } stop{next};
  ASSERT_TRUE(StepUntil([] { return !RuntimeGone; })) << "the new run-time is there";
  ClickGutter(editor, 6);
  EXPECT_FALSE(editor->LineHasBreakpoint(6));
  EXPECT_EQ(StatusLine(),
            TranslateUtf8("Point d'arrêt impossible : faites d'abord Compiler et Charger dans Moteur Temps Réel"));
}

// Stopped inside a routine, the hint over its Real parameter shows the value the call gave it.
TEST_F(ProgramJourney, TheHintOverARealParameterShowsTheValueTheRoutineHolds) {
  Write("Filler.Pas",
        "Program Filler;\r\n"            // 1
        "Uses MVarGlob;\r\n"             // 2
        "Var Stored : Real;\r\n"         // 3
        "Procedure Fill(V : Real);\r\n"  // 4
        "Begin\r\n"                      // 5
        "  Stored := V;\r\n"             // 6
        "End;\r\n"                       // 7
        "Begin\r\n"                      // 8
        "  Fill(COUNT + 0.25);\r\n"      // 9
        "End.\r\n");                     // 10
  StartKalbench();
  const int n = OpenFromTree("Filler");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  ToolBarWithFocusOnTree("Button38");
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("FILLER"); })) << "the run-time loaded the program";

  ClickGutter(editor, 6);
  ASSERT_TRUE(StopsAt(editor, 6));
  const long v = editor->positionFromLineIndex(5, 12);
  Play(MoveStep(editor->viewport(), LinePoint(editor, 6, int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, v)) + 2)));
  EXPECT_TRUE(StepUntil([] { return QToolTip::isVisible() && QToolTip::text() == "V = 42.25"; }))
      << "the hint shows " << ProgramWindowDebug(n)->Hint().toStdString();
  Picture(MainForm(), "journey_program_real_parameter.png");
  RunOn(editor, 6);
}

// Stopped where the run-time's BT_100 is 1, the hint over it shows 1, the run-time's value, not the
// environment's own copy; F7 into a routine stops at its heading, where its local is not known yet.
TEST_F(ProgramJourney, TheHintOverASystemVariableShowsTheRunTimesValue) {
  Write("Pulse.Pas",
        "Program Pulse;\r\n"                // 1
        "Uses MVarGlob;\r\n"                // 2
        "Procedure Note(N : Integer);\r\n"  // 3
        "Var Seen : Integer;\r\n"           // 4
        "Begin\r\n"                         // 5
        "  Seen := N;\r\n"                  // 6
        "  STEPS := STEPS + Seen;\r\n"      // 7
        "End;\r\n"                          // 8
        "Begin\r\n"                         // 9
        "  If BT_100 = 1 Then\r\n"          // 10
        "    Note(BT_100);\r\n"             // 11
        "End.\r\n");                        // 12
  StartKalbench();
  const int n = OpenFromTree("Pulse");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  ToolBarWithFocusOnTree("Button38");
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("PULSE") && LoadedInteger("STEPS") > 0; })) << "the program runs";
  auto hover = [&](int line, int column) {
    const long at = editor->positionFromLineIndex(line - 1, column);
    Play(MoveStep(editor->viewport(),
                  LinePoint(editor, line, int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, at)) + 2)));
  };
  auto hintShows = [&](const QString& text) {
    return StepUntil([text] { return QToolTip::isVisible() && QToolTip::text() == text; });
  };

  ClickGutter(editor, 11);
  ASSERT_TRUE(StopsAt(editor, 11));
  hover(10, 5);
  ASSERT_TRUE(hintShows("BT_100 = 1")) << "the hint shows " << ProgramWindowDebug(n)->Hint().toStdString();
  Picture(MainForm(), "journey_program_system_variable.png");

  ClickGutter(editor, 11);
  Key(Qt::Key_F7);
  ASSERT_TRUE(StopsAt(editor, 3)) << "Note's heading";
  hover(6, 2);
  ASSERT_TRUE(hintShows("Seen = " + Translated("(pas encore connu)"))) << "the hint shows " << ProgramWindowDebug(n)->Hint().toStdString();
  Key(Qt::Key_F9);
  EXPECT_TRUE(StepUntil([] { return !Stopped; }));
}

// A compile error far down a program: when its box comes, the line stands in view with the rest of it
// selected from the unknown word, in the editor that has the focus, and the status strip tells it.
TEST_F(ProgramJourney, ACompileErrorIsSelectedInViewWhenItsBoxComes) {
  std::string text = "Program Longer;\r\nUses MVarGlob;\r\nVar Hits : Integer;\r\nBegin\r\n";
  for (int i = 5; i < 60; ++i) text += "  Hits := Hits + " + std::to_string(i) + ";\r\n";
  text += "  Hits := Hitz + 1;\r\n";  // line 60: Hitz is no variable
  for (int i = 61; i < 90; ++i) text += "  Hits := Hits - " + std::to_string(i) + ";\r\n";
  Write("Longer.Pas", text + "End.\r\n");
  StartKalbench();
  const int n = OpenFromTree("Longer");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  struct {
    int asked = 0;
    bool focused = false;
    int fromLine = -1, fromColumn = -1, toLine = -1, toColumn = -1;
    int firstShown = -1, linesShown = 0;
    QColor selected, plain;
    QString selection, strip, box;
  } seen;
  const QString error = Translated("Erreur");
  SetPromptResponder([&](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind != PromptKind::Message) return std::nullopt;
    if (r.caption == error) {
      ++seen.asked;
      seen.focused = editor->hasFocus();
      editor->getSelection(&seen.fromLine, &seen.fromColumn, &seen.toLine, &seen.toColumn);
      seen.selection = editor->selectedText();
      seen.box = r.text;
      WithFormCurrent(MainForm(), [&] {
        if (SelectFormObject("Text1")) seen.strip = QString::fromStdU16String(GetFigureText());
      });
      seen.firstShown = editor->firstVisibleLine();
      seen.linesShown = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
      // The top pixel row of the line, where no letter reaches: inside the selection, and before it.
      const QImage picture = editor->viewport()->grab().toImage();
      const int top = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0,
                                                editor->positionFromLineIndex(59, 0)));
      auto x = [&](int column) {
        return int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, editor->positionFromLineIndex(59, column)));
      };
      if (top >= 0 && top < picture.height()) {
        seen.selected = picture.pixelColor(x(seen.fromColumn) + 2, top + 1);
        seen.plain = picture.pixelColor(x(0) + 2, top + 1);
      }
    }
    PromptAnswer answer;
    answer.button = DefaultMessageBoxButton(r.flags);
    return answer;
  });

  ToolBarWithFocusOnTree("Button5");  // "Compiler"
  std::string asked;
  for (const PromptRequest& r : PromptLog()) asked += r.caption.toStdString() + ": " + r.text.toStdString() + "; ";
  ASSERT_EQ(seen.asked, 1) << "the error's box; asked: " << asked;
  EXPECT_TRUE(seen.focused) << "the editor has the focus: the caret shows";
  EXPECT_EQ(seen.fromLine, 59);
  EXPECT_EQ(seen.toLine, 59);
  EXPECT_TRUE(seen.selection.startsWith("Hitz")) << "from the unknown word: " << seen.selection.toStdString();
  EXPECT_EQ(seen.strip.toStdString(), seen.box.toStdString()) << "the status strip tells the error while its box is up";
  EXPECT_EQ(seen.toColumn, editor->Line(59).size()) << "to the end of the line";
  EXPECT_GT(59, seen.firstShown + 2) << "the line well in view";
  EXPECT_LT(59, seen.firstShown + seen.linesShown - 3) << "the line well in view";
  EXPECT_NE(seen.selected, seen.plain) << "the selection is painted";
  EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(project + "/Longer.Kpu")));
}

// With the window manager giving the activation to windows as they show, one press of F7, F8 or F9 acts
// at once, and the key bubble shows at every stop.
TEST_F(ProgramJourney, OnePressOfAKeyActsAndTheBubbleShowsAtEveryStop) {
  WindowManagerActivatesShownWindows();
  TColMemo* editor = RunningCounter();
  ASSERT_TRUE(editor);

  ClickGutter(editor, 5);
  ASSERT_TRUE(StopsAt(editor, 5));
  ASSERT_TRUE(StepUntil(BubbleShown)) << "the bubble shows at the first stop";
  Steps(3);  // the window manager has done its part
  EXPECT_TRUE(editor->hasFocus()) << "the editor keeps the keys";
  Picture(MainForm(), "journey_program_bubble.png");

  Key(Qt::Key_F7);
  ASSERT_TRUE(StopsAt(editor, 6)) << "one F7 stepped";
  EXPECT_TRUE(StepUntil(BubbleShown)) << "the bubble shows at the next stop";
  Steps(3);
  Key(Qt::Key_F9);
  // The breakpoint on line 5 holds the program again at its next scan.
  ASSERT_TRUE(StepUntil([&] { return !(editor->LineFlags(6) & TColMemo::ExecutionPoint); })) << "one F9 ran on";
  ASSERT_TRUE(StopsAt(editor, 5));
  EXPECT_TRUE(StepUntil(BubbleShown)) << "the bubble shows at every stop";
  Steps(3);
  Key(Qt::Key_F8);
  ASSERT_TRUE(StopsAt(editor, 6)) << "one F8 stepped";

  const int32_t held = LoadedInteger("COUNT");
  RunOn(editor, 5);
  EXPECT_TRUE(StepUntil([held] { return LoadedInteger("COUNT") > held + 5; })) << "the program runs again";
}

// Lines of more than one statement: an IF with the statement it guards, two assignments. Stopped at
// the breakpoint on the first, each press of F7 or F8 shows the line where the program is held, after
// the statements of the line before it ran whole.
TEST_F(ProgramJourney, EachStepFromABreakpointShowsTheLineWhereTheProgramStopped) {
  Write("Stepper.Pas",
        "Program Stepper;\r\n"                            // 1
        "Uses MVarGlob;\r\n"                              // 2
        "Begin\r\n"                                       // 3
        "  If COUNT >= 0 Then COUNT := COUNT + 1;\r\n"    // 4
        "  STEPS := STEPS + 1; LAMP := Not(LAMP);\r\n"    // 5
        "  COUNT := COUNT + 10;\r\n"                      // 6
        "End.\r\n");                                      // 7
  StartKalbench();
  const int n = OpenFromTree("Stepper");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  ToolBarWithFocusOnTree("Button38");
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("STEPPER") && LoadedInteger("COUNT") > 42 + 33; }))
      << "the program runs";
  auto steps = [] { return LoadedInteger("STEPS"); };
  auto lamp = [] { return *reinterpret_cast<uint8_t*>(FindRunVar("LAMP")->Address) != 0; };

  ClickGutter(editor, 4);
  ASSERT_TRUE(StopsAt(editor, 4));
  for (const Qt::Key key : {Qt::Key_F7, Qt::Key_F8}) {
    SCOPED_TRACE(key == Qt::Key_F7 ? "F7" : "F8");
    const int32_t count = LoadedInteger("COUNT"), stepped = steps();
    const bool lit = lamp();
    Steps(20);
    ASSERT_EQ(LoadedInteger("COUNT"), count) << "held at the breakpoint";

    Key(key);
    ASSERT_TRUE(StopsAt(editor, 5)) << "the first press shows the next line";
    EXPECT_EQ(LoadedInteger("COUNT"), count + 1) << "line 4 ran whole";
    EXPECT_EQ(steps(), stepped) << "line 5 did not run";
    Steps(20);
    EXPECT_EQ(steps(), stepped) << "held on line 5";

    Key(key);
    ASSERT_TRUE(StopsAt(editor, 6)) << "the second press shows the line after";
    EXPECT_EQ(steps(), stepped + 1);
    EXPECT_EQ(lamp(), !lit) << "both statements of line 5 ran";
    EXPECT_EQ(LoadedInteger("COUNT"), count + 1) << "line 6 did not run";

    // F9: the next scan stops at the breakpoint again.
    Key(Qt::Key_F9);
    ASSERT_TRUE(StepUntil([&] { return !(editor->LineFlags(6) & TColMemo::ExecutionPoint); }));
    ASSERT_TRUE(StopsAt(editor, 4));
    EXPECT_EQ(LoadedInteger("COUNT"), count + 11);
  }
  const int32_t held = LoadedInteger("COUNT");
  RunOn(editor, 4);
  EXPECT_TRUE(StepUntil([held] { return LoadedInteger("COUNT") > held + 50; })) << "the program runs again";
}

// A load that the run-time refuses while a breakpoint holds it is told in every window that loads.
TEST_F(ProgramJourney, ALoadRefusedWhileABreakpointHoldsTheRunTimeIsShown) {
  Write("Other.Pas", "Program Other;\r\nUses MVarGlob;\r\nBegin\r\n  LAMP := True;\r\nEnd.\r\n");
  ASSERT_NO_FATAL_FAILURE(WriteRung("Motor.Lad", "LAMP"));
  TColMemo* editor = RunningCounter();
  ASSERT_TRUE(editor);
  ClickGutter(editor, 5);
  ASSERT_TRUE(StopsAt(editor, 5));
  const QString caption = Translated("Chargement Moteur Temps Réel");
  auto refused = [&] {
    std::string all;
    for (const PromptRequest& r : PromptLog()) {
      if (r.caption == caption) return r.text.toStdString();
      all += "(" + r.caption.toStdString() + ": " + r.text.toStdString() + ")";
    }
    return all;
  };

  ASSERT_GT(OpenFromTree("Other"), 0);
  Click(MainObject("Button38"));
  EXPECT_NE(refused().find("Scan Engine Busy"), std::string::npos) << "the program window: " << refused();
  EXPECT_FALSE(IsProgramLoaded("OTHER"));

  ClearPromptLog();
  ASSERT_TRUE(KalbenchDriver::OpenFromTree("MOTOR"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));
  Click(MainObject("Button38"));
  EXPECT_NE(refused().find("Scan Engine Busy"), std::string::npos) << "the ladder window: " << refused();
  EXPECT_FALSE(IsProgramLoaded("MOTOR"));

  ShowChildForm(ProgramWindowForm(1)->Name());
  ClickLine(editor, 5);
  RunOn(editor, 5);
}

// A program held at a breakpoint for longer than a looping cycle may hold the scan is stopped by the
// debugger, not held: the run-time names no held cycle, and the status line keeps telling what the
// engineer's own commands report (here a compile error of another program).
TEST_F(ProgramJourney, AStopLongerThanTheHeldScanBoundKeepsTheStatusLineTheEngineers) {
  Write("Other.Pas", "Program Other;\r\nUses MVarGlob;\r\nBegin\r\n  LAMP := Lamp2;\r\nEnd.\r\n");
  TColMemo* editor = RunningCounter();
  ASSERT_TRUE(editor);
  Answer(Translated("Erreur"), AnswerOk);
  ClickGutter(editor, 5);
  ASSERT_TRUE(StopsAt(editor, 5));
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_GT(OpenFromTree("Other"), 0);
  Click(MainObject("Button38"));
  ASSERT_TRUE(StepUntil([] { return Asked(Translated("Erreur")) == 1; })) << "the compile error is shown";
  const std::string error = StatusLine();
  ASSERT_NE(error, "") << "the status line tells the compile error";
  // Looked at until the stop has lasted twice the bound past which a cycle counts as held.
  bool named = false;
  StepUntil([&] {
    named = named || !ScanHeldUnit().empty() || StatusLine() != error;
    return std::chrono::steady_clock::now() - stopped > std::chrono::milliseconds(2 * HeldCallLimitMs + 1000);
  }, 10000);
  EXPECT_FALSE(named) << "the status line said \"" << StatusLine() << "\"";
  EXPECT_TRUE(Stopped) << "still held at the breakpoint";
  ShowChildForm(ProgramWindowForm(1)->Name());
  ClickLine(editor, 5);
  RunOn(editor, 5);
}

// The tool bar's Save and Compile reach the active program window wherever the focus is.
TEST_F(ProgramJourney, ToolBarSaveAndCompileActOnTheActiveWindow) {
  Write("Ticker.Pas", "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  const int n = OpenFromTree("Ticker");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  ClickLine(editor, 3);
  Type(" COUNT := 9;");
  ToolBarWithFocusOnTree("Button4");
  EXPECT_NE(Read("Ticker.Pas").find("Begin COUNT := 9;"), std::string::npos) << "Enregistrer saved the text";
  EXPECT_FALSE(ProgramWindowModified(n));

  const std::string unit = platform::resolvePath(project + "/Ticker.Kpu");
  ASSERT_TRUE(std::filesystem::remove(unit));
  ToolBarWithFocusOnTree("Button5");
  EXPECT_TRUE(std::filesystem::exists(unit)) << "Compiler compiled the program";
  EXPECT_FALSE(IsProgramLoaded("TICKER")) << "without loading it";
}

// Replace all from the tool bar's Remplacer in a program window: every occurrence replaced, and one
// Ctrl+Z gives the text back whole; also where the replacement still holds what is searched.
TEST_F(ProgramJourney, ReplaceAllIsUndoneInOneStep) {
  const QString source =
      "Program Sums;\r\nUses MVarGlob;\r\nVar Total, Totals : Integer;\r\nBegin\r\n"
      "  Total := Total + 1; Totals := total;\r\n  COUNT := Total;\r\n  Total := Total * 2;\r\nEnd.\r\n";
  Write("Sums.Pas", source.toStdString());
  StartKalbench();
  const int n = OpenFromTree("Sums");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  const QString original = editor->text();
  ASSERT_EQ(original.count("Total", Qt::CaseInsensitive), 9);
  const struct {
    const char* find;
    const char* with;
  } cases[] = {{"Total", "Sum"}, {"total", "TOTAL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    ClickLine(editor, 6);
    Click(MainObject("Button11"));  // "Remplacer"
    TUniFindDialog* dialog = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      dialog = dynamic_cast<TUniFindDialog*>(editor->property("kplcReplaceDialog").value<QObject*>());
      return dialog && dialog->isVisible();
    })) << "the replace dialog opens";
    const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    TypeOver(fields[0], c.find);
    TypeOver(fields[1], c.with);
    QPushButton* all = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == UniText(u"Remplacer tout")) all = button;
    ASSERT_TRUE(all);
    Click(all);
    QString replaced = original;
    replaced.replace(c.find, c.with, Qt::CaseInsensitive);
    EXPECT_EQ(editor->text().toStdString(), replaced.toStdString()) << "every occurrence replaced once";

    ClickLine(editor, 6);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text().toStdString(), original.toStdString()) << "one Ctrl+Z undoes the Replace all";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text().toStdString(), original.toStdString()) << "nothing before it to undo";
  }
}

// A program made new in its window is written as every text file of the system, each line ended by CR
// LF, the last one too; one read from a file keeps its file's line ends: LF, and no end on its last line.
TEST_F(ProgramJourney, ProgramsAreWrittenWithTheLineEndsOfTheirFiles) {
  Write("Plain.Pas", "Program Plain;\nUses MVarGlob;\nBegin\nEnd.");
  StartKalbench();
  Answer(Translated("Erreur"), AnswerOk);
  New("Switch3", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); })) << "a program window opens";
  TColMemo* fresh = ProgramWindowEditor(1);
  ClickLine(fresh, 5);  // Begin
  Key(Qt::Key_Return);
  Type("COUNT := 1;");
  ToolBarWithFocusOnTree("Button4");
  EXPECT_EQ(Read("Noname.Pas"),
            "Unit Noname;\r\nInterface\r\nUses MVarGlob;\r\nImplementation\r\nBegin\r\nCOUNT := 1;\r\nEnd.\r\n");

  const int n = OpenFromTree("Plain");
  ASSERT_GT(n, 0);
  TColMemo* read = ProgramWindowEditor(n);
  EXPECT_EQ(read->lines(), 4) << "the file's four lines";
  ClickLine(read, 3);  // Begin
  Key(Qt::Key_Return);
  Type("COUNT := 2;");
  ToolBarWithFocusOnTree("Button4");
  EXPECT_EQ(Read("Plain.Pas"), "Program Plain;\nUses MVarGlob;\nBegin\nCOUNT := 2;\nEnd.");
  EXPECT_EQ(Asked(Translated("Erreur")), 0) << "both compile";
}

// "Couper" and "Supprimer" from the window's popup menu delete the selection; the clipboard keeps what
// was copied before.
TEST_F(ProgramJourney, CutAndDeleteLeaveTheClipboardAsItWas) {
  Write("Words.Pas", "Program Words;\r\nBegin\r\n  alpha beta gamma\r\nEnd.\r\n");
  StartKalbench();
  const int n = OpenFromTree("Words");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);
  QApplication::clipboard()->setText("copied before");
  QMenu* popup = FormPopupMenu(ProgramWindowForm(n));
  ASSERT_TRUE(popup);
  for (int id : {513, 515}) {
    SCOPED_TRACE(id);
    // The line's first word selected by a double click, the command chosen from the popup.
    DoubleClick(editor->viewport(), LinePoint(editor, 3, editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0,
                                                                                 editor->positionFromLineIndex(2, 4))));
    ASSERT_TRUE(editor->hasSelectedText());
    const QString word = editor->selectedText();
    RightClick(editor->viewport(), LinePoint(editor, 3, 30));
    ASSERT_TRUE(StepUntil([popup] { return popup->isVisible(); })) << "the popup opens";
    QAction* item = nullptr;
    for (QAction* a : popup->actions())
      if (MenuItemId(a) == id) item = a;
    ASSERT_TRUE(item && item->isEnabled());
    Click(popup, popup->actionGeometry(item).center());
    Steps(6);
    EXPECT_FALSE(editor->Line(2).contains(word)) << word.toStdString() << " deleted";
    EXPECT_EQ(QApplication::clipboard()->text(), "copied before");
  }
}

// PROG2 to PROG4: a reserved word typed in full closes the list it opened, and Enter breaks the line.
TEST_F(ProgramJourney, AReservedWordTypedInFullClosesTheList) {
  Write("First.Pas", "Program First;\r\nBegin\r\nEnd.\r\n");
  Write("Second.Pas", "Program Second;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  ASSERT_EQ(OpenFromTree("First"), 1);
  ASSERT_EQ(OpenFromTree("Second"), 2);
  TColMemo* editor = ProgramWindowEditor(2);
  auto* list = dynamic_cast<TVListBox*>(FindFormComponent(ProgramWindowForm(2), "ListBox1"));
  ASSERT_TRUE(list);
  const std::pair<const char*, const char*> words[] = {{"beg", "in"}, {"repe", "at"}};
  int line = 2;
  for (auto [start, rest] : words) {
    SCOPED_TRACE(start);
    ClickLine(editor, line);
    Key(Qt::Key_Return);
    ++line;
    Type(start);
    ASSERT_TRUE(StepUntil([list] { return list->isVisible(); })) << "the list drops down";
    Type(rest);
    EXPECT_TRUE(StepUntil([list] { return list->isHidden(); })) << "the word is complete";
    Key(Qt::Key_Return);
    EXPECT_EQ(editor->Line(line - 1), QString(start) + rest) << "the word as typed";
    EXPECT_EQ(CaretLine(editor), line + 1) << "Enter broke the line";
    ++line;
  }
}

// A program changed, then its window closed with the close box: the question is in the program's
// language, and No closes the window without saving.
TEST_F(ProgramJourney, TheCloseQuestionIsInTheProgramsLanguage) {
  Write("First.Pas", "Program First;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  ASSERT_EQ(OpenFromTree("First"), 1);
  TColMemo* editor = ProgramWindowEditor(1);
  ClickLine(editor, 2);
  Type("x");
  ASSERT_TRUE(StepUntil([] { return ProgramWindowModified(1); }));
  Answer("", AnswerNo);
  ClearPromptLog();
  CloseChild(ProgramWindowForm(1));
  ASSERT_TRUE(StepUntil([] { return !ProgramWindowForm(1)->isVisible(); })) << "the window closes";
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Program First Modified");
  EXPECT_EQ(PromptLog()[0].text.toStdString(), "Do you want to save?");
  EXPECT_EQ(Read("First.Pas"), "Program First;\r\nBegin\r\nEnd.\r\n");
}

// A Ctrl chord that means nothing in a program's editor types nothing there: Ctrl+1 and Ctrl+Shift+1 (!)
// typed inside the constant 1000 leave it as it was. The chords that mean something still act, and the
// characters that a keyboard gives with Ctrl+Alt (AltGr) are typed, though their keys are those of Alt+Q
// (quit) and Ctrl+A (an array's declaration): the saved program has them all.
TEST_F(ProgramJourney, ACtrlChordThatMeansNothingTypesNothing) {
  Write("Chords.Pas", "Program Chords;\r\nUses MVarGlob;\r\nVar Speed\r\nBegin\r\n  COUNT := 1000;\r\n  { }\r\nEnd.\r\n");
  StartKalbench();
  const int n = OpenFromTree("Chords");
  ASSERT_GT(n, 0);
  TColMemo* editor = ProgramWindowEditor(n);

  ClickLine(editor, 5);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Left);  // 10|00
  Key(Qt::Key_1, Qt::ControlModifier);
  Key(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor->Line(4).toStdString(), "  COUNT := 1000;");

  ClickLine(editor, 3);
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(editor->Line(2).toStdString(), "Var Speed : Integer;") << "Ctrl+I ends the declaration";
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->Line(2).toStdString(), "Var Speed") << "Ctrl+Z undoes it";
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(editor->Line(2).toStdString(), "Var Speed : Real;") << "Ctrl+R ends it";

  // Speed copied into the comment, after @ and á typed there with AltGr as Ctrl+Alt+Q and Ctrl+Alt+A.
  const long speed = editor->positionFromLineIndex(2, 5);
  DoubleClick(editor->viewport(), LinePoint(editor, 3, editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, speed)));
  ASSERT_EQ(editor->selectedText().toStdString(), "Speed");
  Key(Qt::Key_C, Qt::ControlModifier);
  ClickLine(editor, 6);
  Key(Qt::Key_Left);
  ClearPromptLog();
  for (auto [key, character] : {std::pair{Qt::Key_Q, u"@"}, std::pair{Qt::Key_A, u"á"}})
    Play([key, character] {
      QTest::sendKeyEvent(QTest::Click, FocusTarget(), key, QString::fromUtf16(character), Qt::ControlModifier | Qt::AltModifier);
    });
  Steps(3);
  EXPECT_TRUE(PromptLog().empty()) << "AltGr+Q asked " << PromptLog()[0].caption.toStdString();
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->Line(5).toStdString(), "  { @áSpeed}");

  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(StepUntil([this] { return Read("Chords.Pas").find("Real") != std::string::npos; })) << "Ctrl+S saves";
  EXPECT_EQ(Read("Chords.Pas"),
            "Program Chords;\r\nUses MVarGlob;\r\nVar Speed : Real;\r\nBegin\r\n  COUNT := 1000;\r\n  { @\xC3\xA1Speed}\r\nEnd.\r\n");
}

// A program window closed and opened again offers its word completion at once, as the first time: the
// list drops down within a second of the window's own time. Its delay counts ticks of the window's time
// base, which the test's clock gives pass by pass, however slowly the machine runs the passes.
TEST_F(ProgramJourney, AProgramOpenedAgainOffersItsCompletionAtOnce) {
  Write("First.Pas", "Program First;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_EQ(OpenFromTree("First"), 1);
    TColMemo* editor = ProgramWindowEditor(1);
    auto* list = dynamic_cast<TVListBox*>(FindFormComponent(ProgramWindowForm(1), "ListBox1"));
    ASSERT_TRUE(list);
    ClickLine(editor, 2);
    Key(Qt::Key_Return);
    Type("repe");
    const uint32_t typed = clock.now;
    EXPECT_TRUE(StepUntil([list] { return list->isVisible(); })) << "the list drops down";
    EXPECT_LE(clock.now - typed, 1000u) << "a second after the typing";
    Key(Qt::Key_Escape);
    Answer("", AnswerNo);
    CloseChild(ProgramWindowForm(1));
    ASSERT_TRUE(StepUntil([] { return !ProgramWindowForm(1)->isVisible(); })) << "the window closes";
  }
}

}  // namespace

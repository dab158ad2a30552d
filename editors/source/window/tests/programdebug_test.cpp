// Compiling, loading and debugging from the program windows against the real run-time: a global set
// by the loaded program, gutter breakpoints planted in the run-time's code, stops shown in the window,
// hints while stopped, F7 and F9, breakpoints lifted by a recompilation or a closing window, and the
// chain of two windows' callbacks.
#include <cstring>
#include <QCursor>
#include <QProcess>

#include "editors/source/window/tests/programkit.h"
#include "pascal/kpu/kpufile.h"

namespace {

// Line numbers matter: the tests stop at them.
const char* const Counter =
    "Program Counter;\n"         // 1
    "Uses MVarGlob;\n"           // 2
    "{ scanned by the run-time }\n"  // 3
    "Var Hits, U : Integer;\n"   // 4
    "\n"                         // 5
    "Begin\n"                    // 6
    "  Hits := Hits + 1;\n"      // 7
    "  U := Hits * 2;\n"         // 8
    "  G := 77; { EAX }\n"       // 9
    "  COUNT := U;\n"            // 10
    "End.\n";                    // 11

const char* const Other =
    "Program Other;\n"
    "Uses MVarGlob;\n"
    "Var Laps : Integer;\n"
    "Begin\n"
    "  Laps := Laps + 1;\n"
    "End.\n";

class ProgramDebugging : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    ASSERT_TRUE(panel.Load("AIDEBP"));
    StartRuntime();
  }

  // Opens the unit in the next window, compiles and loads it; returns its editor.
  TColMemo* Load(const std::string& name, const char* source, int n) {
    Write(name + ".Pas", source);
    Open(name);
    TColMemo* editor = Focus(n);
    Request(CompileLoadRequest);
    EXPECT_EQ(GetLoadError(), "");
    EXPECT_TRUE(ProgramWindowDebug(n)->Armed()) << name << " is loaded: breakpoints may be set";
    return editor;
  }
  QRect LineBand(TColMemo* editor, int line) {
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    const int y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
    const int h = editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1);
    return QRect(0, y, editor->viewport()->width(), h);
  }
  void ClickGutter(TColMemo* editor, int line) { Click(editor->viewport(), QPoint(8, LineBand(editor, line).center().y())); }
  // The mouse over the word starting at that column.
  void Hover(TColMemo* editor, int line, int column) {
    const long position = editor->positionFromLineIndex(line - 1, column);
    const int x = editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position);
    QCursor::setPos(editor->viewport()->mapToGlobal(QPoint(x + 3, LineBand(editor, line).center().y())));
    Steps(1);
  }
  // The next stop shown in the window, on that line.
  bool StopsAt(TColMemo* editor, int line) {
    return StepUntil([&] { return Stopped && StoppedEditor == editor && (editor->LineFlags(line) & TColMemo::ExecutionPoint); });
  }
  uint32_t Address(TColMemo* editor, int line) { return uint32_t(editor->CodeBase + editor->GetLineCodeOffset(line)); }
  uint8_t CodeByte(uint32_t address) {
    uint8_t byte = 0;
    uint64_t cursor = address;
    EXPECT_TRUE(ReadDebuggeeMemory(cursor, 1, &byte));
    return byte;
  }
  int32_t Global(const char* name) {
    int32_t value;
    std::memcpy(&value, FindRunVar(name)->Address, sizeof value);  // variables lie unaligned
    return value;
  }
  // Hits of the unit in window 1, read in the run-time.
  int Hits() {
    std::string text = ProgramWindowDebug(1)->ValueText("HITS");
    return text.empty() ? -1 : std::stoi(text);
  }

  FormUnit panel;
};

TEST_F(ProgramDebugging, CompileAndLoadRunsTheProgramInTheRuntime) {
  ASSERT_NE(Global("G"), 77);
  Load("Counter", Counter, 1);
  EXPECT_TRUE(IsProgramLoaded("COUNTER"));
  EXPECT_TRUE(WaitFor([&] { return Global("G") == 77; })) << "the loaded program sets G";
  EXPECT_TRUE(WaitFor([&] { return Global("COUNT") > 2; }));
}

TEST_F(ProgramDebugging, AGutterBreakpointStopsTheRuntimeWithHintsStepsAndRunOn) {
  TColMemo* editor = Load("Counter", Counter, 1);
  ClickGutter(editor, 3);
  EXPECT_FALSE(editor->LineHasBreakpoint(3)) << "no code on that line: no breakpoint";

  ClickGutter(editor, 8);
  ASSERT_TRUE(editor->LineHasBreakpoint(8));
  ASSERT_TRUE(Debugging) << "the click attached the debugger";
  const uint32_t line8 = Address(editor, 8);
  ASSERT_TRUE(StopsAt(editor, 8));
  EXPECT_TRUE(panel.form->isVisible()) << "the key panel after the first stop";
  Picture(frame, "program_stopped.png");
  Picture(panel.form, "program_panel.png");

  // Hints: a global of the project, a unit variable, a register in window 1, a word that is no variable.
  Hover(editor, 9, 2);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), "G = 77");
  Hover(editor, 10, 2);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), QString("COUNT = %1").arg(Global("COUNT")));
  const int hits = Hits();
  ASSERT_GT(hits, 0);
  Hover(editor, 8, 7);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), QString("Hits = %1").arg(hits));
  Hover(editor, 8, 2);  // U is still the last scan's, which COUNT holds in the shared image
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), QString("U = %1").arg(Global("COUNT")));
  Hover(editor, 9, 13);
  EXPECT_TRUE(ProgramWindowDebug(1)->Hint().startsWith("EAX=")) << ProgramWindowDebug(1)->Hint().toStdString();
  Hover(editor, 6, 0);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), "Begin = ");

  // F7 moves one line; F9 runs on to the breakpoint of the next scan. The key closes the panel, which
  // shows again at the next stop (that may come before the key's up).
  struct Hides : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      count += event->type() == QEvent::Hide;
      return false;
    }
    int count = 0;
  } hides;
  panel.form->installEventFilter(&hides);
  Key(Qt::Key_F7);
  EXPECT_EQ(hides.count, 1) << "a key closes the panel";
  panel.form->removeEventFilter(&hides);
  ASSERT_TRUE(StopsAt(editor, 9));
  EXPECT_FALSE(editor->LineFlags(8) & TColMemo::ExecutionPoint);
  EXPECT_EQ(CodeByte(line8), BreakpointOpcode) << "planted again after its instruction ran";
  Tap(Qt::Key_F9);  // a quick tap acts as well
  ASSERT_TRUE(StopsAt(editor, 8));
  EXPECT_EQ(Hits(), hits + 1);

  // The breakpoint taken out: F9 runs free.
  ClickGutter(editor, 8);
  EXPECT_FALSE(editor->LineHasBreakpoint(8));
  Key(Qt::Key_F9);
  EXPECT_TRUE(StepUntil([&] { return !Stopped && Hits() > hits + 5; }));
  EXPECT_NE(CodeByte(line8), BreakpointOpcode);
}

TEST_F(ProgramDebugging, ALineOfTwoStatementsStopsBeforeTheFirst) {
  const char* pair =
      "Program Pair;\n"
      "Uses MVarGlob;\n"
      "Begin\n"
      "  COUNT := 5; COUNT := COUNT + 1;\n"  // 4
      "End.\n";
  TColMemo* editor = Load("Pair", pair, 1);
  ASSERT_TRUE(WaitFor([&] { return Global("COUNT") == 6; }));
  ClickGutter(editor, 4);
  ASSERT_TRUE(StopsAt(editor, 4));
  EXPECT_EQ(Global("COUNT"), 6) << "the stop comes before the line's first statement, not its last";
  ClickGutter(editor, 4);
  Key(Qt::Key_F9);
}

TEST_F(ProgramDebugging, RecompilingLiftsBreakpointsAndACompileWithoutLoadPlantsNone) {
  TColMemo* editor = Load("Counter", Counter, 1);
  ClickGutter(editor, 7);
  ClickGutter(editor, 8);
  ASSERT_TRUE(StopsAt(editor, 7));
  editor->insertAt("{ again }", 10, 0);
  Request(CompileLoadRequest);  // while the run-time is held in this program
  EXPECT_EQ(GetLoadError(), "");
  for (int line = 1; line <= editor->LineCount(); ++line) {
    EXPECT_FALSE(editor->LineHasBreakpoint(line)) << line;
    if (editor->IsCodeLine(line)) {
      EXPECT_NE(CodeByte(Address(editor, line)), BreakpointOpcode) << "line " << line;
    }
  }
  EXPECT_TRUE(StepUntil([&] { return !Stopped; })) << "the held program ran on";
  const int hits = Hits();
  EXPECT_TRUE(StepUntil([&] { return Hits() > hits + 3; })) << "the new code runs";

  // A compilation that the run-time did not load lifts the breakpoints from the code it still runs,
  // and then plants none: its line table is not the run-time's code.
  ClickGutter(editor, 8);
  ClickGutter(editor, 10);
  const uint32_t line10 = Address(editor, 10);
  ASSERT_TRUE(StopsAt(editor, 8));
  ASSERT_EQ(CodeByte(line10), BreakpointOpcode);
  editor->insertAt("{ not loaded }", 10, 0);
  Request(SaveRequest);
  EXPECT_NE(CodeByte(line10), BreakpointOpcode);
  const int now = Hits();
  EXPECT_TRUE(StepUntil([&] { return !Stopped && Hits() > now + 3; })) << "no breakpoint left in the running code";
  EXPECT_TRUE(editor->IsCodeLine(8));
  EXPECT_FALSE(ProgramWindowDebug(1)->Armed());
  ClickGutter(editor, 8);
  EXPECT_FALSE(editor->LineHasBreakpoint(8)) << "an unplanted breakpoint leaves no mark";
  EXPECT_EQ(StatusText, "Point d'arrêt impossible : faites d'abord Compiler et Charger dans Moteur Temps Réel");
}

// A compile-and-load while another program keeps the link loads nothing and lifts nothing: the window
// keeps the marks of the code the run-time still runs, and once that program has ended a breakpoint
// set there stops the run-time without another compilation.
TEST_F(ProgramDebugging, ACompileAndLoadWhileAnotherProgramKeepsTheLinkKeepsTheMarksOfTheCodeTheRuntimeRuns) {
  TColMemo* editor = Load("Counter", Counter, 1);
  const uint32_t line8 = Address(editor, 8);
  QProcess holder;
  holder.start(LINKTURN_PEER, {"hold"});
  ASSERT_TRUE(holder.waitForReadyRead(20000));
  ASSERT_EQ(holder.readAll().toStdString(), "held\n");

  editor->insertAt("{ again }", 10, 0);
  Request(CompileLoadRequest);
  EXPECT_EQ(StatusText, "Compilation Ok") << "the unit file is written all the same";
  EXPECT_TRUE(editor->IsCodeLine(8));
  EXPECT_EQ(Address(editor, 8), line8);
  EXPECT_TRUE(ProgramWindowDebug(1)->Armed()) << "the marks still describe the code the run-time runs";

  holder.kill();
  ASSERT_TRUE(holder.waitForFinished());
  ClickGutter(editor, 8);
  ASSERT_TRUE(editor->LineHasBreakpoint(8)) << StatusText;
  ASSERT_TRUE(StopsAt(editor, 8)) << "planted at " << line8;
  ClickGutter(editor, 8);
  Key(Qt::Key_F9);
  const int hits = Hits();
  EXPECT_TRUE(StepUntil([&] { return !Stopped && Hits() > hits + 3; }));
}

// Line numbers matter: the test stops at them.
const char* const Ends =
    "Program Ends;\n"                                   // 1
    "Uses MVarGlob;\n"                                  // 2
    "Var K : Integer;\n"                                // 3
    "Procedure Note(A, B, C, D : Integer);\n"           // 4
    "Var S : Integer;\n"                                // 5
    "Begin\n"                                           // 6
    "  S := A + D;\n"                                   // 7
    "End;\n"                                            // 8
    "Function Half(X : Integer) : Integer;\n"           // 9
    "Var H : Integer;\n"                                // 10
    "Begin\n"                                           // 11
    "  H := X * 3;\n"                                   // 12
    "  Result := H;\n"                                  // 13
    "End;\n"                                            // 14
    "Function Fact(N, M, P, Q : Integer) : Integer;\n"  // 15
    "Begin\n"                                           // 16
    "  Result := Q * 2;\n"                              // 17
    "End;\n"                                            // 18
    "Begin\n"                                           // 19
    "  K := Half(10);\n"                                // 20
    "  Note(1, 2, 3, 4);\n"                             // 21
    "  G := Fact(5, 6, 7, 8);\n"                        // 22
    "End.\n";                                           // 23

// A breakpoint on a routine's END stops as that routine ends, its locals and result readable; F7 into
// the next routine stops at that routine's own heading, where the arguments on the stack show their
// values and those in registers are not known yet.
TEST_F(ProgramDebugging, TheEndOfARoutineStopsAsItEndsAndAHeadingShowsItsStackArguments) {
  TColMemo* editor = Load("Ends", Ends, 1);
  ClickGutter(editor, 14);
  ClickGutter(editor, 8);
  ASSERT_TRUE(editor->LineHasBreakpoint(14));
  ASSERT_TRUE(StopsAt(editor, 14)) << "Half's END, not Fact's heading";
  const struct {
    int line, column;
    const char* hint;
  } atHalfsEnd[] = {{12, 2, "H = 30"}, {12, 7, "X = 10"}, {13, 2, "Result = 30"}};
  for (const auto& h : atHalfsEnd) {
    Hover(editor, h.line, h.column);
    EXPECT_EQ(ProgramWindowDebug(1)->Hint(), h.hint);
  }
  ClickGutter(editor, 14);
  Key(Qt::Key_F9);
  ASSERT_TRUE(StopsAt(editor, 8)) << "Note's END";
  Hover(editor, 7, 2);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), "S = 5");

  ClickGutter(editor, 8);
  Key(Qt::Key_F7);
  ASSERT_TRUE(StopsAt(editor, 22)) << "back in the caller";
  Key(Qt::Key_F7);
  ASSERT_TRUE(StopsAt(editor, 15)) << "Fact's heading";
  Hover(editor, 15, 23);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), "Q = 8");
  Hover(editor, 15, 14);
  EXPECT_EQ(ProgramWindowDebug(1)->Hint(), "N = (pas encore connu)");
  Key(Qt::Key_F9);
  EXPECT_TRUE(StepUntil([] { return !Stopped; })) << "no breakpoint left: the program runs on";
}

TEST_F(ProgramDebugging, TheChainFindsTheWindowThatOwnsTheStop) {
  TColMemo* first = Load("Counter", Counter, 1);
  TColMemo* second = Load("Other", Other, 2);  // installed last: asked first
  ClickGutter(Focus(1), 8);
  ASSERT_TRUE(first->LineHasBreakpoint(8));
  ASSERT_TRUE(StopsAt(first, 8));
  for (int line = 1; line <= second->LineCount(); ++line)
    EXPECT_FALSE(second->LineFlags(line) & TColMemo::ExecutionPoint);
  EXPECT_EQ(qobject_cast<QMdiSubWindow*>(ProgramWindowForm(1)->parentWidget()), frame->MdiArea()->activeSubWindow())
      << "the stopped window comes to the front";
}

TEST_F(ProgramDebugging, ClosingTheWindowRestoresTheCodeAndTheProgramRunsOn) {
  TColMemo* editor = Load("Counter", Counter, 1);
  ClickGutter(editor, 7);
  ClickGutter(editor, 9);
  const uint32_t line7 = Address(editor, 7), line9 = Address(editor, 9);
  ASSERT_TRUE(StopsAt(editor, 7));
  const uint8_t saved9 = uint8_t(editor->GetLineSavedByte(9));
  ASSERT_EQ(CodeByte(line9), BreakpointOpcode);

  CurrentForm = ProgramWindowForm(1);
  CloseCurrentForm();
  Steps(1);
  EXPECT_FALSE(ProgramWindowForm(1)->isVisible());
  EXPECT_EQ(CodeByte(line9), saved9);
  EXPECT_TRUE(StepUntil([] { return !Stopped; }));
  EXPECT_NE(CodeByte(line7), BreakpointOpcode);
  const int32_t count = Global("COUNT");
  EXPECT_TRUE(StepUntil([&] { return Global("COUNT") > count + 6; })) << "the program runs on";
}

}  // namespace

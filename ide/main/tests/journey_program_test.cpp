// A Pascal program's road through the environment, by mouse and keyboard: opened from the project tree,
// its compile error shown at its line and mended there, compiled and loaded from the tool bar while the
// focus is elsewhere, stopped at a gutter breakpoint in the running run-time, stepped with F7 and run on
// with F9. Beside it, what the program windows do with the clipboard and the completion list.
#include <QClipboard>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "pascal/debugger/debugger.h"
#include "platform/paths.h"
#include "tools/shared/mpopup.h"
#include "unit32/controls/tvlistbox.h"

namespace {

// Line numbers matter: the journey stops at them.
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
  static int32_t Count() { return *reinterpret_cast<int32_t*>(FindRunVar("COUNT")->Address); }
  static int CaretLine(TColMemo* editor) {
    int line, column;
    editor->getCursorPosition(&line, &column);
    return line + 1;
  }
  bool StopsAt(TColMemo* editor, int line) {
    return StepUntil([&] { return Stopped && StoppedEditor == editor && (editor->LineFlags(line) & TColMemo::ExecutionPoint); });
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
  ASSERT_TRUE(StepUntil([] { return Count() > 3; })) << "the program runs: its counter moves";

  // A gutter click on line 5 stops the running program there, with the key panel.
  ClickGutter(editor, 5);
  ASSERT_TRUE(editor->LineHasBreakpoint(5)) << "the breakpoint is planted";
  ASSERT_TRUE(StopsAt(editor, 5));
  HmiForm* panel = Form("AIDEBP");
  EXPECT_TRUE(panel && panel->isVisible()) << "the key panel appears";
  Picture(MainForm(), "journey_program_stopped.png");
  const int32_t held = Count();
  Steps(20);
  EXPECT_EQ(Count(), held) << "the program is held";

  // F7 steps to the next line, whose statement then runs.
  Key(Qt::Key_F7);
  ASSERT_TRUE(StopsAt(editor, 6));
  EXPECT_FALSE(editor->LineFlags(5) & TColMemo::ExecutionPoint);
  EXPECT_FALSE(panel->isVisible()) << "a key closes the panel";

  // The breakpoint taken away, F9 runs on: the counter moves again.
  ClickGutter(editor, 5);
  EXPECT_FALSE(editor->LineHasBreakpoint(5));
  Key(Qt::Key_F9);
  EXPECT_TRUE(StepUntil([held] { return !Stopped && Count() > held + 5; })) << "the program runs again";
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
    ASSERT_TRUE(StepUntil([popup] { return popup->isVisible(); }, 2000)) << "the popup opens";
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
    ASSERT_TRUE(StepUntil([list] { return list->isVisible(); }, 3000)) << "the list drops down";
    Type(rest);
    EXPECT_TRUE(StepUntil([list] { return list->isHidden(); }, 3000)) << "the word is complete";
    Key(Qt::Key_Return);
    EXPECT_EQ(editor->Line(line - 1), QString(start) + rest) << "the word as typed";
    EXPECT_EQ(CaretLine(editor), line + 1) << "Enter broke the line";
    ++line;
  }
}

}  // namespace

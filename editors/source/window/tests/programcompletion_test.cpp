// Word completion in the program windows: the list under the caret after the window's delay, Enter
// putting the chosen word in place, complete words, comments, the list keys, and the two key variants.
#include <QListWidget>

#include "editors/source/window/tests/programkit.h"
#include "pascal/unittools/scantables.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/engine/hmiobject.h"

namespace {

class ProgramCompletion : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ResetCompletionWords();
    ProgramWindowTest::SetUp();
  }
  // Window n loads a one-line program, the caret at its end and the editor focused.
  TColMemo* Window(int n, const QString& line) {
    Write("P" + std::to_string(n) + ".Pas", line.toStdString());
    for (int i = 1; i < n; ++i) Open("");
    Open("P" + std::to_string(n));
    TColMemo* editor = Focus(n);
    EXPECT_EQ(editor->Line(0), line);
    editor->setCursorPosition(0, int(line.size()));
    return editor;
  }
  TVListBox* List(int n) {
    return dynamic_cast<TVListBox*>(FindFormComponent(ProgramWindowForm(n), "ListBox1"));
  }
  // Passes until the list shows, at most about two seconds of the test clock.
  bool ListShown(int n) {
    for (int i = 0; i < 200 && List(n)->isHidden(); ++i) Steps(1);
    return List(n)->isVisible();
  }
  QString Selected(int n) { return QString::fromStdU16String(List(n)->ItemText(List(n)->ItemIndex())); }
};

TEST_F(ProgramCompletion, TypedStartDropsTheListUnderTheCaretAndEnterPutsTheWord) {
  TColMemo* editor = Window(2, "  x := 1; ");
  Type("repe");
  const uint32_t typedAt = clock.now;
  ASSERT_TRUE(ListShown(2));
  EXPECT_GE(clock.now - typedAt, 500u) << "offered after the window's delay, not at once";
  EXPECT_EQ(Selected(2), "Repeat");
  EXPECT_TRUE(editor->ListOpen);

  // The list lies under the caret, inside the editor.
  const QPoint caret = editor->viewport()->mapTo(List(2)->parentWidget(), editor->CaretPixelPosition());
  EXPECT_EQ(List(2)->x(), caret.x());
  EXPECT_EQ(List(2)->y(), caret.y() + 20);
  Picture(ProgramWindowForm(2), "completion-list.png");

  Key(Qt::Key_Return);
  EXPECT_TRUE(List(2)->isHidden());
  EXPECT_FALSE(editor->ListOpen);
  EXPECT_EQ(editor->Line(0), "  x := 1; Repeat") << "the four letters replaced, no line break";
  EXPECT_TRUE(editor->hasFocus());
}

TEST_F(ProgramCompletion, CompleteWordsAndCommentsOfferNothing) {
  TColMemo* editor = Window(2, "");
  Type("Ent");
  ASSERT_TRUE(ListShown(2));
  Type("ry");
  Steps(5);
  EXPECT_TRUE(List(2)->isHidden()) << "Entry is already complete";

  editor->SetLine(0, "{ rep ");
  editor->setCursorPosition(0, 5);
  Type("e");
  EXPECT_FALSE(ListShown(2)) << "no completion inside a comment";
}

TEST_F(ProgramCompletion, ListKeysStopAtTheEndsOfTheList) {
  TColMemo* editor = Window(2, "");
  Type("Ent");
  ASSERT_TRUE(ListShown(2));
  const int last = List(2)->count() - 1;
  ASSERT_EQ(Selected(2), "Entry");
  ASSERT_EQ(List(2)->ItemIndex(), last) << "the fixed words end with Entry";
  Key(Qt::Key_Down);
  EXPECT_EQ(List(2)->ItemIndex(), last);
  Key(Qt::Key_Home);
  EXPECT_EQ(List(2)->ItemIndex(), 0);
  Key(Qt::Key_Up);
  EXPECT_EQ(List(2)->ItemIndex(), 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(List(2)->ItemIndex(), 1);
  Key(Qt::Key_End);
  EXPECT_EQ(List(2)->ItemIndex(), last);
  EXPECT_EQ(editor->Line(0), "Ent") << "the editor left the list keys alone";
  Key(Qt::Key_Escape);
  EXPECT_TRUE(List(2)->isHidden());
}

TEST_F(ProgramCompletion, OtherKeysCloseTheFirstWindowsListOnly) {
  Window(2, "");  // windows 1 and 2 open
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    TColMemo* editor = Focus(n);
    editor->SetLine(0, "");
    Type("Rec");
    ASSERT_TRUE(ListShown(n));
    Key(Qt::Key_O);
    EXPECT_EQ(List(n)->isHidden(), n == 1);
  }
}

TEST_F(ProgramCompletion, DoubleClickChoosesTheSelectedWord) {
  TColMemo* editor = Window(1, "x := ");
  Type("boo");
  ASSERT_TRUE(ListShown(1));
  TVListBox* list = List(1);
  const QPoint at = list->visualItemRect(list->item(list->ItemIndex())).center();
  DoubleClick(list->viewport(), at);
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(editor->Line(0), "x := Boolean;");
}

}  // namespace

// The grid driven as a person drives it: mouse gestures, keys, drops and the find dialog, on the
// offscreen platform, with the picture grabbed where the look matters.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/grafcet/view/grafviewsearch.h"
#include "editors/uniedit/finddialogs.h"
#include "unit32/engine/engine.h"
#include "unit32/figures/fbase.h"
#include "unit32/project/mnemonics.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/objectinput.h"

namespace {

using grafcet::Cellule;

// Sends mouse, key and drop events to a shown grid view and reads the result from the view's own
// grid, g. SetUp puts a four-symbol chart in column 0 and scrolls to the top, so that Center can
// turn a row and column into a point to click. Cells are numbered by rows of 16. A prompt opens
// inside the event that causes it, so its answer is queued before that event and PromptLog is read
// after it. The clipboard belongs to the class and not to one grid, so it is emptied around each
// test.
class GrafcetInteraction : public ::testing::Test {
 protected:
  void SetUp() override {
    TCadreGraf::ClearClipboard();
    ClearPromptLog();
    view.resize(700, 400);
    view.show();
    g.NewGrafcet();
    Place(0, 0, gkInitialStep, "Lamp:=True;");  // step 0
    Place(1, 0, gkTransition, "Go");
    Place(2, 0, gkStep, "Motor:=True;");        // step 1
    Place(3, 0, gkTransition, "Stop");
    g.ScrollTo(0, 0);
  }
  void TearDown() override { TCadreGraf::ClearClipboard(); }

  void Place(int row, int column, uint8_t kind, const std::string& text = "") {
    Cellule* c = g.CellAt(row, column);
    ASSERT_TRUE(g.PlaceCell(kind, c, false));
    if (!text.empty()) c->Text = c->Hint = text;
  }
  QPoint Center(int row, int column) const {
    GrafRect r = g.ClientRect(*g.CellAt(row, column));
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // A move with no button held, as the mouse passes over the grid.
  void Hover(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(&view, Qt::LeftButton, modifiers, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, modifiers, to);
  }
  std::vector<int> SelectedCells() const {
    std::vector<int> selected;
    for (const auto& c : g.Cells)
      if (c->Selected) selected.push_back(c->Index);
    return selected;
  }
  // Paints the view anew at each call, so a band or a drag rectangle shows only while the button
  // is down; the tests read that pixel before the release.
  QColor Pixel(int x, int y) { return view.grab().toImage().pixelColor(x, y); }

  GrafcetView view;
  // Must stay below view: members are built in the order they are declared, and this reference
  // comes from view.
  TCadreGraf& g = view.Grid();
};

// Works channel by channel: (255, 200, 0) becomes (0, 55, 255), and a second inversion gives the
// first colour back.
QColor Inverted(QColor c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

TEST_F(GrafcetInteraction, RubberBandSelectsOnlyWhenWiderThanNinePixels) {
  QPoint from = Center(0, 0);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
  // 70 pixels high but 9 wide: the height does not help, and 9 is not more than nine, so nothing
  // is selected yet.
  QTest::mouseMove(&view, from + QPoint(9, 70));
  EXPECT_EQ(view.Band().Width(), 9);
  EXPECT_TRUE(SelectedCells().empty());
  QTest::mouseMove(&view, Center(2, 1));
  // Rows 0 to 2 by columns 0 and 1; row 2, column 1 is 2 * 16 + 1 = 33. The selection follows the
  // band before the button is released.
  EXPECT_EQ(SelectedCells(), (std::vector<int>{0, 1, 16, 17, 32, 33}));
  // The band inverts the picture along its edges: here over the empty cell (1, 1).
  int x = view.Band().Right - 1, y = Center(1, 1).y();
  QColor banded = Pixel(x, y);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, Center(2, 1));
  EXPECT_EQ(view.Band().Width(), 0);
  EXPECT_EQ(banded, Inverted(Pixel(x, y)));
  EXPECT_EQ(SelectedCells(), (std::vector<int>{0, 1, 16, 17, 32, 33}));
  EXPECT_TRUE(g.HasSelection);

  // A band ends no further left or up than the pressed cell's corner.
  GrafRect pressed = g.ClientRect(*g.CellAt(3, 0));
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, Center(3, 0));
  QTest::mouseMove(&view, QPoint(2, 2));
  EXPECT_EQ(view.Band().Left, pressed.Left);
  EXPECT_EQ(view.Band().Top, pressed.Top);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(SelectedCells(), (std::vector<int>{48})) << "only the pressed cell is met";
}

TEST_F(GrafcetInteraction, DragFromAnEmptyCellPansTheView) {
  while (g.RowCount < 40) g.AddRow(false);
  g.ScrollTo(0, 200);
  QPoint from = Center(9, 3);
  ASSERT_TRUE(g.CellAt(9, 3)->IsEmpty());
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(g.Cursor, gcHand);
  QTest::mouseMove(&view, from + QPoint(-30, -50));
  // The picture follows the hand: a move of 50 pixels up adds 50 to the offset of 200.
  EXPECT_EQ(g.ScrollY, 250);
  EXPECT_EQ(g.ScrollX, 31);
  // The pan is measured from the press and not from the last move: back at the pressed height, the
  // offset is 200 again.
  QTest::mouseMove(&view, from + QPoint(-30, 0));
  EXPECT_EQ(g.ScrollY, 200);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(g.Cursor, gcDefault);
  EXPECT_TRUE(SelectedCells().empty());
  EXPECT_EQ(g.Current, g.CellAt(9, 3));
}

TEST_F(GrafcetInteraction, EscEndsTheToolUntilTheToolBarHasTakenTheRequest) {
  g.SetCursor(18);  // the tool bar's step tool
  EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
  EXPECT_FALSE(view.cursor().pixmap().isNull());
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_TRUE(g.ToolResetRequested);
  EXPECT_EQ(g.Cursor, gcDefault);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  g.SetCursor(18);  // chosen again before the tool bar took the request: the grid drops it
  // While the request is pending, a move over the grid puts the default cursor back, so the click
  // below places no step.
  Hover(Center(4, 1));
  EXPECT_EQ(g.Cursor, gcDefault);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, Center(4, 0));
  EXPECT_EQ(g.CellAt(4, 0)->Kind, gkEmpty);

  g.ToolResetRequested = false;  // the tool bar takes the request
  g.SetCursor(18);
  Hover(Center(4, 1));
  EXPECT_EQ(g.Cursor, 18);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, Center(4, 0));
  EXPECT_EQ(g.CellAt(4, 0)->Kind, gkStep);
  EXPECT_EQ(g.CellAt(4, 0)->StepNumber, 2);
  EXPECT_EQ(g.Cursor, 18) << "the tool stays for the next click";

  // A right press ends the tool.
  QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, Center(2, 1));
  EXPECT_EQ(g.Cursor, gcDefault);
  EXPECT_TRUE(g.ToolResetRequested);
}

TEST_F(GrafcetInteraction, ShiftClickTogglesAndAPlainClickClears) {
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(0, 0));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(2, 0));
  EXPECT_EQ(SelectedCells(), (std::vector<int>{0, 32}));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(0, 0));
  EXPECT_EQ(SelectedCells(), (std::vector<int>{32}));
  EXPECT_TRUE(g.HasSelection);

  // Over a selected cell the finger; leaving it asks for the cursor's reset.
  Hover(Center(2, 0));
  EXPECT_EQ(g.Cursor, gcFinger);
  Hover(Center(1, 0));
  EXPECT_TRUE(g.ToolResetRequested);
  EXPECT_EQ(g.Cursor, gcDefault);

  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, Center(1, 0));
  EXPECT_TRUE(SelectedCells().empty());
  EXPECT_FALSE(g.HasSelection);
}

TEST_F(GrafcetInteraction, CtrlVRenumbersWhileADragKeepsTheNumbers) {
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(1, 0));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(2, 0));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  // The plain click clears the selection and marks the cell where the top left of the copy goes.
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, Center(1, 3));
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.CellAt(1, 3)->Text, "Go");
  EXPECT_EQ(g.CellAt(2, 3)->StepNumberText, "2");
  EXPECT_EQ(g.CellAt(2, 0)->StepNumberText, "1") << "the copy stays";

  // Dragging the selection two and a half cells right: it moves two cells, with its numbers.
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(1, 0));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(2, 0));
  size_t undos = g.UndoCount();
  QPoint from = Center(2, 0), to = from + QPoint(300, 0);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(g.Cursor, gcFinger);
  QTest::mouseMove(&view, to);
  // The 300 pixels are cut down to two whole cells. The rectangle starts at row 1, the top of the
  // selection, though the press was on row 2.
  GrafRect moved = g.DragRect;
  EXPECT_EQ(moved.Left, g.ClientRect(*g.CellAt(1, 2)).Left);
  EXPECT_EQ(moved.Top, g.ClientRect(*g.CellAt(1, 2)).Top);
  QColor edge = Pixel(moved.Left + 60, moved.Top);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(edge, Inverted(Pixel(moved.Left + 60, moved.Top))) << "the moved rectangle inverts the picture";
  EXPECT_EQ(g.CellAt(1, 0)->Kind, gkEmpty);
  EXPECT_EQ(g.CellAt(2, 0)->Kind, gkEmpty);
  EXPECT_EQ(g.CellAt(1, 2)->Text, "Go");
  EXPECT_EQ(g.CellAt(2, 2)->StepNumberText, "1");
  EXPECT_EQ(g.Current, g.CellAt(1, 2));
  // The move adds one undo entry, and the list holds no more than three: with 3 already there the
  // count stays 3.
  EXPECT_EQ(g.UndoCount(), std::min<size_t>(undos + 1, 3));
  // The drag leaves the clipboard empty, so what Ctrl+C put there earlier is gone.
  EXPECT_EQ(TCadreGraf::ClipboardRows(), 0);
  g.Undo();
  EXPECT_EQ(g.CellAt(2, 0)->StepNumberText, "1");
  EXPECT_EQ(g.CellAt(2, 2)->Kind, gkEmpty);

  // With every step number taken, Ctrl+V says so and pastes nothing.
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(2, 0));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, Center(1, 5));
  // No number is free now, so the step on the clipboard cannot be given one.
  g.UsedSteps.fill(1);
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.CellAt(1, 5)->Kind, gkEmpty);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Coller");
}

TEST_F(GrafcetInteraction, KeysPlaceSymbolsAndMoveTheCurrentCell) {
  g.NewGrafcet();
  auto keys = [&](std::initializer_list<Qt::Key> list) {
    for (Qt::Key k : list) QTest::keyClick(&view, k);
  };
  // Placing a symbol does not move the current cell, so each symbol key but the last is followed
  // by Down. A new grafcet has one row, so the grid must also grow on the way.
  keys({Qt::Key_F7, Qt::Key_Down, Qt::Key_F2, Qt::Key_Down, Qt::Key_F5, Qt::Key_Down, Qt::Key_F1, Qt::Key_Down,
        Qt::Key_F6, Qt::Key_Down, Qt::Key_F2, Qt::Key_Down, Qt::Key_F4, Qt::Key_Down, Qt::Key_F1, Qt::Key_Down,
        Qt::Key_F3, Qt::Key_Down, Qt::Key_F9});
  std::vector<int> column;
  for (int row = 0; row < 10; ++row) column.push_back(g.CellAt(row, 0)->Kind);
  EXPECT_EQ(column, (std::vector<int>{gkInitialStep, gkTransition, gkAndDivergence, gkStep, gkAndConvergence,
                                      gkTransition, gkOrConvergence, gkStep, gkOrDivergence, gkLink}));
  QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(g.Current, g.CellAt(0, 0));
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_F8});
  EXPECT_EQ(g.CellAt(3, 1)->Kind, gkJump);
  QTest::keyClick(&view, Qt::Key_End);
  EXPECT_EQ(g.Current, g.CellAt(3, 15));
  QTest::keyClick(&view, Qt::Key_Home);
  EXPECT_EQ(g.Current, g.CellAt(3, 0));
  QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(g.Current, g.CellAt(g.RowCount - 1, 15));

  // Delete empties the current cell, Ctrl+Z brings it back; Insert adds a row above.
  g.SetCurrent(g.CellAt(3, 1));
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(g.CellAt(3, 1)->Kind, gkEmpty);
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(g.CellAt(3, 1)->Kind, gkJump);
  int rows = g.RowCount;
  g.SetCurrent(g.CellAt(3, 1));
  QTest::keyClick(&view, Qt::Key_Insert);
  EXPECT_EQ(g.RowCount, rows + 1);
  EXPECT_EQ(g.CellAt(4, 1)->Kind, gkJump);

  // Delete with a selection asks first.
  g.ScrollTo(0, 0);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, Center(4, 1));
  QueuePromptAnswer({AnswerNo});
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(g.CellAt(4, 1)->Kind, gkJump);
  // No keeps the selection as well as the cell, so the second Delete asks again without a new
  // click.
  QueuePromptAnswer({AnswerYes});
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(g.CellAt(4, 1)->Kind, gkEmpty);
  // Only the two deletes of a selection asked; the earlier delete of the single current cell did
  // not.
  EXPECT_EQ(PromptLog().size(), 2u);
}

TEST_F(GrafcetInteraction, TypingOrADoubleClickEditsAJumpsTarget) {
  Place(4, 0, gkJump);
  g.SetCurrent(g.CellAt(4, 0));
  // The typed letter serves to open the prompt: the cell's text becomes the answer, 1, and not x.
  QueuePromptAnswer({AnswerOk, "1"});
  QTest::keyClicks(&view, "x");
  EXPECT_EQ(g.CellAt(4, 0)->Text, "1");
  // The spaces are trimmed off the answer, and the hint shows the target behind an arrow.
  QueuePromptAnswer({AnswerOk, " 0 "});
  QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, Center(4, 0));
  EXPECT_EQ(g.CellAt(4, 0)->Hint, "->0");
}

// Alt with a letter is a menu's key (Alt+Q quits): it opens no cell text.
TEST_F(GrafcetInteraction, AltLettersOpenNoCellText) {
  Place(4, 0, gkJump);
  g.SetCurrent(g.CellAt(4, 0));
  const std::string before = g.CellAt(4, 0)->Text;
  ClearPromptLog();
  QTest::keyClick(&view, Qt::Key_Q, Qt::AltModifier);
  EXPECT_TRUE(PromptLog().empty()) << "no text asked";
  EXPECT_EQ(g.CellAt(4, 0)->Text, before);
}

TEST_F(GrafcetInteraction, DroppedVariableNameBecomesTheCellsTextWithItsMnemonicsComment) {
  Mnemonics.Clear();
  Mnemonics.AddMnemonic("Motor", "M1", "the pump's motor");
  // Names dragged from an object of another window, as the environment's lists drag them: a press on
  // the source starts the drag, the release over the grid drops it.
  QWidget window;
  window.setGeometry(0, 0, 60, 60);
  auto* source = new FBase(&window);
  source->setGeometry(0, 0, 50, 50);
  window.show();
  // Moved clear of the source window, which reaches only to about (60, 60), so the drop point lies
  // over the grid alone.
  view.move(100, 100);
  QApplication::processEvents();
  auto drop = [&](QPoint at, const std::u16string& text) {
    source->PressLatch = true;
    CurrentObject = source;
    StartObjectDrag(text);
    CurrentObject = nullptr;
    // The release goes to the source, as the object that holds the press, with the grid's point
    // converted to the source's coordinates.
    QTest::mouseRelease(source, Qt::LeftButton, {}, source->mapFromGlobal(view.mapToGlobal(at)));
    QApplication::processEvents();
  };
  g.Modified = false;
  // MOTOR finds the mnemonic Motor despite the letter case, and the cell keeps the spelling that
  // was dropped.
  drop(Center(1, 0), u"MOTOR");
  EXPECT_EQ(g.CellAt(1, 0)->Text, "MOTOR");
  EXPECT_EQ(g.CellAt(1, 0)->Hint, "the pump's motor");
  EXPECT_TRUE(g.Modified);
  drop(Center(3, 0), u"Other");
  EXPECT_EQ(g.CellAt(3, 0)->Text, "Other");
  // No mnemonic has this name, so the old hint Stop is emptied and not left beside the new text.
  EXPECT_EQ(g.CellAt(3, 0)->Hint, "");
  g.Undo();
  EXPECT_EQ(g.CellAt(3, 0)->Text, "Stop");
  drop(Center(1, 2), u"Motor");
  EXPECT_TRUE(g.CellAt(1, 2)->Text.empty()) << "an empty cell takes no drop";
  Mnemonics.Clear();
}

TEST_F(GrafcetInteraction, FindDialogShowsTheNotFoundMessageAndReplaces) {
  TUniFindDialog dialog(&view, true);
  dialog.OnFind = [&] { FindInGrafcet(view, dialog); };
  dialog.OnReplace = [&](bool all) { ReplaceInGrafcet(view, dialog, all); };
  dialog.show();
  auto button = [&](const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    // The cast gives both returns the same type, which the lambda's deduced return type requires.
    return static_cast<QPushButton*>(nullptr);
  };
  dialog.SetFindText(u"motor");
  dialog.SetReplaceText(u"Pump");
  QTest::mouseClick(button("Suivant"), Qt::LeftButton);
  EXPECT_EQ(g.Current, g.CellAt(2, 0));
  // The search resumes after the cell just found, and Motor stands nowhere below it, so nothing is
  // replaced and the not-found message comes.
  QTest::mouseClick(button("Remplacer tout"), Qt::LeftButton);
  EXPECT_EQ(g.CellAt(2, 0)->Text, "Motor:=True;") << "the search went on after the cell found";
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Recherche Variable");
  EXPECT_EQ(PromptLog()[0].text, QString::fromUtf8("Variable MOTOR  Non Trouvée"));
  EXPECT_FALSE(dialog.isVisible());
  // With the search position cleared, the next replace starts from the beginning and reaches
  // Motor.
  EXPECT_EQ(g.SearchCell, nullptr);
  dialog.show();
  QTest::mouseClick(button("Remplacer tout"), Qt::LeftButton);
  EXPECT_EQ(g.CellAt(2, 0)->Text, "Pump:=True;");
}

}  // namespace

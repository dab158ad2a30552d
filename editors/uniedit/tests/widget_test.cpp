// The edit control as a widget on the offscreen platform: painting, scroll bars, keys, mouse, drag and drop,
// input method and the find dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "editors/uniedit/finddialogs.h"
#include "editors/uniedit/uniedit.h"

namespace {

class UniEditWidget : public testing::Test {
protected:
  // Qt allows one application object per process, so an existing instance is kept.
  static void SetUpTestSuite() {
    // QApplication keeps referring to argc and argv for as long as it lives, so they have to be
    // static and not locals of this function.
    static int argc = 1;
    static char name[] = "uniedit_widget_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
      new QApplication(argc, argv);
  }

  // The picture of the control, with the viewport's origin to address text cells.
  QImage Picture(TUniEdit& edit, const char* file) {
    // The grabbed image includes the frame around the viewport, which is why the tests add
    // viewport()->pos() to cell positions. RGB32 has no transparency, so pixels compare equal to
    // opaque colours.
    QImage image = edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QString(PICTURE_DIR) + "/" + file);
    return image;
  }

  // How many pixels of a rectangle differ from a colour.
  static int Differing(const QImage& image, QRect r, QColor color) {
    int n = 0;
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence the comparison
    // with <=.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += image.pixelColor(x, y) != color;
    return n;
  }
};

// The tests that click or drag at fixed pixels count on this cell width, so a different fallback
// font would upset them as well.
TEST_F(UniEditWidget, MeasuresCourierNewAsItsMetricTwin) {
  TUniEdit edit;
  EXPECT_EQ(QFontInfo(edit.GetFont()).family(), "Liberation Mono");
  EXPECT_EQ(edit.CharWidth(), 8);
  EXPECT_GT(edit.LineHeight(), 12);
}

// What the grid's in-place editor does: it opens the control over a cell and keeps Escape for itself.
class CellEditor : public TUniEdit {
public:
  using TUniEdit::TUniEdit;
  // Escape puts the original text back and returns before the base class sees the key. The key is
  // passed by reference, so setting it to 0 also leaves the caller no Escape to act on. Other keys
  // go on to TUniEdit unchanged.
  void KeyDown(uint16_t& key, uint8_t shift) override {
    if (key == vk::Escape) {
      SetText(original);
      key = 0;
      return;
    }
    TUniEdit::KeyDown(key, shift);
  }
  // The text Escape returns to. Whoever opens the editor has to fill it in; otherwise Escape
  // empties the cell.
  std::u16string original;
};

TEST_F(UniEditWidget, OpensOverACellAsTheGridDoes) {
  QWidget grid;
  grid.resize(400, 200);
  CellEditor editor(&grid);
  editor.SetBorderStyle(TUniEdit::bsNone);
  editor.setObjectName("InternalEdit");
  QFont font = editor.GetFont();
  font.setPixelSize(14);
  editor.setFont(font);
  editor.SetText(u"Moteur 1");
  editor.original = editor.GetText();
  editor.setGeometry(10, 10, 120, 20);
  // The longer text and the caret at its end are set while the grid is still hidden, so the
  // horizontal offset has to come out right without a visible window.
  editor.SetText(u"Moteur 123456");
  editor.SetCaretX(static_cast<int>(editor.GetText().size()));
  grid.show();
  editor.setFocus();
  // A precondition for the offset check: 13 characters fit into 120 pixels up to a width of 9 (117
  // pixels). With a wider font scrolling would be justified.
  ASSERT_LE(13 * editor.CharWidth(), 120);
  EXPECT_EQ(editor.OffsetX(), 0);  // the text fits the cell: no scrolling
  EXPECT_EQ(editor.GetCaretXY(), (TEditPoint{13, 0}));
  QTest::keyClicks(&editor, "7");
  EXPECT_EQ(editor.GetText(), u"Moteur 1234567");
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(editor.GetText(), u"Moteur 1");
}

TEST_F(UniEditWidget, PaintsTextSelectionAndTabArrow) {
  TUniEdit edit;
  edit.resize(420, 120);
  edit.SetOption(uoShowSpecialChars, true);
  edit.SetSelectedColor({QColor(0, 0, 160), QColor(255, 255, 255)});
  edit.SetColor(Qt::white);
  edit.FontColor = Qt::black;
  edit.SetText(u"ab\tc\r\nselected text");
  edit.SetBlockBegin({0, 1});
  edit.SetBlockEnd({8, 1});
  edit.show();
  QImage image = Picture(edit, "uniedit_paint.png");

  const QPoint origin = edit.viewport()->pos();
  const int cw = edit.CharWidth(), lh = edit.LineHeight();
  // Turns a text column and row into image pixels. It holds only while the control is not
  // scrolled, as it takes no account of OffsetX or OffsetY.
  auto cell = [&](int column, int line, int columns = 1) {
    return QRect(origin.x() + column * cw, origin.y() + line * lh, columns * cw, lh);
  };
  // Letters leave dark pixels in their cells.
  EXPECT_GT(Differing(image, cell(0, 0), Qt::white), 5);
  // The tab begins in column 2 and reaches to the stop at column 8, where the "c" is painted.
  EXPECT_GT(Differing(image, cell(8, 0), Qt::white), 5);
  // The tab's arrow stands in the middle of its six columns, nothing at their ends.
  EXPECT_GT(Differing(image, cell(4, 0, 2), Qt::white), 5);
  EXPECT_EQ(Differing(image, cell(2, 0), Qt::white), 0);
  EXPECT_EQ(Differing(image, cell(7, 0), Qt::white), 0);
  // The selection's background behind "selected", the window colour after the text.
  QRect selected = cell(0, 1, 8);
  // The corners are sampled because the letters do not reach them, so the plain selection colour
  // shows there.
  EXPECT_EQ(image.pixelColor(selected.topLeft()), QColor(0, 0, 160));
  EXPECT_EQ(image.pixelColor(selected.bottomRight()), QColor(0, 0, 160));
  EXPECT_GT(Differing(image, selected, QColor(0, 0, 160)), 20);  // white letters on it
  // Column 30 lies behind the 13 characters of the line and outside the selection, which ends at
  // column 8.
  EXPECT_EQ(image.pixelColor(cell(30, 1).center()), QColor(Qt::white));
  // The right margin line at column 80 lies beyond this window; column 40 shows the background.
  EXPECT_EQ(image.pixelColor(cell(40, 2).center()), QColor(Qt::white));
}

TEST_F(UniEditWidget, PaintsLineEndMarksTheMarginAndTheCaret) {
  TUniEdit edit;
  edit.resize(200, 80);
  edit.SetOption(uoShowSpecialChars, true);
  edit.SetOption(uoScrollPastEOL, false);
  edit.RightMargin = 20;
  edit.SetColor(Qt::white);
  edit.FontColor = Qt::black;
  edit.SetText(u"a b\r\nxy");
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  // Keyboard focus takes effect only in the active window, so the test waits for activation before
  // it looks for the caret.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.SetCaretXY({1, 1});
  QImage image = Picture(edit, "uniedit_marks.png");

  const QPoint origin = edit.viewport()->pos();
  const int cw = edit.CharWidth(), lh = edit.LineHeight();
  auto cell = [&](int column, int line) { return QRect(origin.x() + column * cw, origin.y() + line * lh, cw, lh); };
  EXPECT_GT(Differing(image, cell(1, 0), Qt::white), 0);  // the space's dot
  EXPECT_GT(Differing(image, cell(3, 0), Qt::white), 5);  // the line-end mark after "a b"
  // The mark takes up one cell only; the column behind it stays blank.
  EXPECT_EQ(Differing(image, cell(4, 0), Qt::white), 0);
  // The margin is sampled on row 2, below the two lines of text, where no letter can cover it.
  // With cells of 8 pixels it stands at x = 160, inside the window's 200.
  EXPECT_EQ(image.pixelColor(origin.x() + 20 * cw, origin.y() + 2 * lh + 3), QColor(192, 192, 192));
  // The caret: a bar of two pixels at the left edge of column 1 on line 1.
  QRect caret = cell(1, 1);
  EXPECT_EQ(image.pixelColor(caret.left(), caret.top() + 2), QColor(Qt::black));
  // The bar straddles the cell border: with cells of 8 pixels it covers viewport pixels 7 and 8.
  EXPECT_EQ(image.pixelColor(caret.left() - 1, caret.top() + 2), QColor(Qt::black));
}

TEST_F(UniEditWidget, VerticalRangeIsCappedAndTheThumbMapsBack) {
  TUniEdit edit;
  edit.SetScrollBars(TUniEdit::ssVertical);
  edit.resize(300, 200);
  std::u16string text;
  // 70000 lines with a break and one without give 70001, more than the scroll bar's limit of
  // 65000.
  for (int i = 0; i < 70000; ++i)
    text += u"line\r\n";
  text += u"last";
  edit.SetText(text);
  edit.show();
  ASSERT_EQ(edit.Lines().Count(), 70001);
  QScrollBar* bar = edit.verticalScrollBar();
  // The last reachable value is lower than 65000 by the page step less one, since the thumb itself
  // covers a page of the range.
  EXPECT_EQ(bar->maximum() + bar->pageStep() - 1, 65000);
  EXPECT_EQ(bar->pageStep(), edit.LinesInWindow() + 1);
  EXPECT_FLOAT_EQ(edit.ScrollFactor(), 70001 / 65000.0f);

  bar->setValue(30000);
  EXPECT_EQ(edit.TopLine() - 1, std::lround(30000 * edit.ScrollFactor()));
  EXPECT_EQ(bar->value(), 30000);
  bar->setValue(bar->maximum());
  EXPECT_EQ(edit.TopLine() - 1, std::lround(bar->maximum() * edit.ScrollFactor()));
  // OffsetY is zero at the top and goes negative on scrolling down. A value beyond the end is
  // limited so that the window stays filled.
  edit.SetOffsetY(-70001);
  EXPECT_EQ(edit.OffsetY(), edit.LinesInWindow() - 70001);  // the last line stays at the bottom row

  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(edit.OffsetY(), 0);
  // A single step moves the text by one line, whatever the scroll factor.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(edit.OffsetY(), -1);
}

TEST_F(UniEditWidget, KeysTravelAsVirtualKeys) {
  TUniEdit edit;
  edit.show();
  edit.setFocus();
  QTest::keyClicks(&edit, "hello");
  QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(edit.GetSelText(), u"hello");
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
  // End moves the caret behind the text and drops the selection, so the paste is added instead of
  // replacing "hello".
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.GetText(), u"hellohello");
  // Undo goes on while the reasons are the same, so the typed letters and the paste must not stand
  // side by side in the history under one reason; otherwise the text would end up empty.
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit.GetText(), u"hello");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.GetText(), u"hell");
  QTest::keyClick(&edit, Qt::Key_Backspace, Qt::AltModifier);  // undo
  EXPECT_EQ(edit.GetText(), u"hello");
  QTest::keyClick(&edit, Qt::Key_Z, Qt::AltModifier);  // a menu key, not a letter
  EXPECT_EQ(edit.GetText(), u"hello");
}

// Chinese and Greek letters in one text show that it passes through as UTF-16 and not through an
// 8-bit character set.
TEST_F(UniEditWidget, ClipboardKeepsWideText) {
  TUniEdit edit;
  QGuiApplication::clipboard()->setText(QString::fromUtf16(u"\u4e2d\u6587 \u0394"));
  edit.ExecuteCommand(ecPaste, 0, nullptr);
  EXPECT_EQ(edit.GetText(), u"\u4e2d\u6587 \u0394");
}

// Composed text goes in at the caret, as wide text; a selection is neither replaced nor moved.
TEST_F(UniEditWidget, InputMethodTextGoesInAtTheCaretAndUndoes) {
  TUniEdit edit;
  edit.show();
  edit.SetText(u"caf ouvert");
  edit.SetBlockBegin({4, 0});
  edit.SetBlockEnd({10, 0});
  // The caret stands outside the selection on purpose, so the test can tell an insertion at the
  // caret from a replacement of the selection.
  edit.SetCaretXY({3, 0});
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf16(u"\u00e9\u4e2d"));
  QApplication::sendEvent(&edit, &event);
  EXPECT_EQ(edit.GetText(), u"caf\u00e9\u4e2d ouvert");
  // Two characters were committed at column 3, and the Chinese one counts as a single column too:
  // 3 + 2 = 5.
  EXPECT_EQ(edit.GetCaretXY(), (TEditPoint{5, 0}));
  // The selection keeps its columns while the text behind the caret moves two to the right, so it
  // now covers other characters than before.
  EXPECT_EQ(edit.BlockBegin(), (TEditPoint{4, 0}));
  EXPECT_EQ(edit.BlockEnd(), (TEditPoint{10, 0}));
  EXPECT_TRUE(edit.GetModified());
  edit.Undo();
  EXPECT_EQ(edit.GetText(), u"caf ouvert");
}

// In a cell of 8 pixels x = 3 already goes to column 1 while x = 1 stays at column 0, so the
// change comes before the middle of the cell. The double click at x = 20 falls into column 2 and
// selects the whole word.
TEST_F(UniEditWidget, ClickPlacesTheCaretAtTheNearestColumn) {
  TUniEdit edit;
  edit.show();
  edit.SetText(u"abcdef");
  ASSERT_EQ(edit.CharWidth(), 8);
  QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(3, 4));
  EXPECT_EQ(edit.GetCaretXY(), (TEditPoint{1, 0}));
  QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(1, 4));
  EXPECT_EQ(edit.GetCaretXY(), (TEditPoint{0, 0}));
  QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, QPoint(20, 4));
  EXPECT_EQ(edit.GetSelText(), u"abcdef");
}

TEST_F(UniEditWidget, DraggingTheSelectionMovesItAndUndoesInOneStep) {
  TUniEdit edit;
  edit.resize(300, 100);
  edit.show();
  edit.SetText(u"abc def ghi");
  edit.SetBlockBegin({0, 0});
  edit.SetBlockEnd({4, 0});
  const int cw = edit.CharWidth(), row = edit.LineHeight() / 2;
  QWidget* view = edit.viewport();
  // Pressing inside the selection has to begin a drag; a press that placed the caret would lose
  // the selected "abc ".
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(cw + 2, row));
  QTest::mouseMove(view, QPoint(6 * cw, row));
  QTest::mouseMove(view, QPoint(11 * cw, row));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(11 * cw, row));
  // The drop column 11 refers to the text before the move. Taking out the four characters in front
  // of it makes it column 7, the end of "def ghi".
  EXPECT_EQ(edit.GetText(), u"def ghiabc ");
  EXPECT_EQ(edit.GetSelText(), u"abc ");
  edit.Undo();
  EXPECT_EQ(edit.GetText(), u"abc def ghi");
}

TEST_F(UniEditWidget, DropOnTheSelectionItselfIsRefused) {
  TUniEdit edit;
  edit.SetText(u"abc def");
  edit.SetBlockBegin({0, 0});
  edit.SetBlockEnd({3, 0});
  // The first point lies inside the selection, columns 0 to 3, and the second behind it at column
  // 6; only the second is a valid target.
  EXPECT_FALSE(edit.DragOver(&edit, QPoint(edit.CharWidth() + 2, 2), {}));
  EXPECT_TRUE(edit.DragOver(&edit, QPoint(6 * edit.CharWidth(), 2), {}));
}

TEST_F(UniEditWidget, DropFromAnotherControlCopiesUnlessShiftIsHeld) {
  TUniEdit source, target;
  source.SetText(u"one two");
  source.SetBlockBegin({4, 0});
  source.SetBlockEnd({7, 0});
  target.SetText(u"x");
  // The source keeps its selection after this copy, and the second drop depends on that.
  target.DragDrop(&source, QPoint(target.CharWidth(), 2), {});
  EXPECT_EQ(target.GetText(), u"xtwo");
  EXPECT_EQ(source.GetText(), u"one two");
  // Shift turns the copy into a move: "two" goes in front of the "x" and disappears from the
  // source.
  target.DragDrop(&source, QPoint(2, 2), Qt::ShiftModifier);
  EXPECT_EQ(target.GetText(), u"twoxtwo");
  EXPECT_EQ(source.GetText(), u"one ");
  target.Undo();  // both drops are one run of insertions
  EXPECT_EQ(target.GetText(), u"x");
  // Each control has its own history, so undoing the drops in the target leaves the source as it
  // was until it is undone itself.
  source.Undo();
  EXPECT_EQ(source.GetText(), u"one two");
}

TEST_F(UniEditWidget, FindDialogIsSeededWithTheWordAtTheCaret) {
  TUniEdit edit;
  edit.show();
  edit.SetText(u"alpha beta\r\nBETA");
  // Column 7 is inside "beta", which starts at column 6. The next search runs from the caret, so
  // it passes over this word and finds "BETA" on the second line.
  edit.SetCaretXY({7, 0});
  // The dialog does not block: the command returns while it is still open, and the following
  // searches run beside it.
  edit.ExecuteCommand(ecRecherche, 0, nullptr);
  TUniFindDialog* dialog = edit.FindDialog();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->FindText(), u"beta");
  edit.ExecuteCommand(ecRechercheSuive, 0, nullptr);
  EXPECT_EQ(edit.SelStart(), (TEditPoint{0, 1}));
  EXPECT_TRUE(dialog->isVisible());
  // No match is left below the caret; the failed search closes the dialog.
  edit.ExecuteCommand(ecRechercheSuive, 0, nullptr);
  EXPECT_FALSE(dialog->isVisible());

  // The caret goes back to the top, on "alpha", so the search text is set by hand below. Both
  // spellings of "beta" are replaced because case is ignored.
  edit.SetCaretXY({0, 0});
  edit.ExecuteCommand(ecRemplace, 0, nullptr);
  edit.ReplaceDialog()->SetFindText(u"beta");
  edit.ReplaceDialog()->SetReplaceText(u"\u03b2");
  edit.Replace(true);
  EXPECT_EQ(edit.GetText(), u"alpha \u03b2\r\n\u03b2");
  EXPECT_FALSE(edit.ReplaceDialog()->isVisible());
}

}  // namespace

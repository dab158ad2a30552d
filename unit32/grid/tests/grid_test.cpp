// The grid on its own, driven with the mouse and keyboard offscreen; its pictures checked by pixels.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "editors/uniedit/uniedit.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/prompt/prompt.h"

namespace {

class GridTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = new QWidget;
    host->resize(500, 300);
    grid = new TQlGrid(host, 4, 10, 1, 1);
    grid->setGeometry(0, 0, 400, 200);
    host->show();
    QApplication::setActiveWindow(host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    grid->setFocus();
  }
  void TearDown() override {
    delete host;
    EngineTest::TearDown();
  }
  QWidget* View() const { return grid->viewport(); }
  QPoint Centre(int col, int row) const { return grid->CellRect(col, row).center(); }
  QImage Shot() const { return grid->grab().toImage(); }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(View(), button, {}, at); }
  // The press that begins a double click, then the double click.
  void DoubleClick(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(View(), button, {}, at);
    QTest::mouseDClick(View(), button, {}, at);
  }
  // A press, moves to the end point and a release there.
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(View(), Qt::LeftButton, {}, from);
    QTest::mouseMove(View(), (from + to) / 2);
    QTest::mouseMove(View(), to);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
  }
  void Key(QWidget* target, int key) { QTest::keyClick(target, Qt::Key(key)); }
  // Typed characters, one key event each (any script).
  void Type(QWidget* target, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &release);
    }
  }
  // Runs work on the colour palette once it has dropped down (a later double-click drops it).
  void WhilePaletteShows(std::function<void(QWidget*)> work) {
    QTimer::singleShot(0, [work] {
      QWidget* palette = QApplication::activePopupWidget();
      ASSERT_TRUE(palette) << "no palette dropped down";
      work(palette);
    });
  }
  static QToolButton* Swatch(QWidget* palette, const QString& hint) {
    for (QToolButton* b : palette->findChildren<QToolButton*>())
      if (b->toolTip() == hint) return b;
    ADD_FAILURE() << "no swatch " << hint.toStdString();
    return nullptr;
  }
  // Whether anything but the background shows in the rectangle.
  static bool Ink(const QImage& shot, const QRect& area, const QColor& background) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (shot.pixelColor(x, y) != background) return true;
    return false;
  }

  QWidget* host = nullptr;
  TQlGrid* grid = nullptr;
};

TEST_F(GridTest, NewGridFocusesFirstNormalCellAndDrawsItsLines) {
  EXPECT_EQ(grid->CurrentCell(), QPoint(1, 1));
  EXPECT_EQ(grid->Anchor(), QPoint(1, 1));
  EXPECT_EQ(grid->TopLeft(), QPoint(1, 1));
  EXPECT_EQ(grid->Options(), DefaultGridOptions);
  EXPECT_EQ(grid->CellRect(0, 0), QRect(0, 0, 64, 17));
  EXPECT_EQ(grid->CellRect(1, 1), QRect(65, 18, 64, 17));
  EXPECT_EQ(grid->CellRect(3, 9), QRect(195, 162, 64, 17));

  QImage shot = Shot();
  const QColor black(0, 0, 0), silver(0xC0, 0xC0, 0xC0), white(255, 255, 255);
  EXPECT_EQ(shot.pixelColor(64, 8), black);     // between fixed cells: bit 0
  EXPECT_EQ(shot.pixelColor(30, 17), black);    // bit 1
  EXPECT_EQ(shot.pixelColor(100, 35), silver);  // between normal cells: bit 2
  EXPECT_EQ(shot.pixelColor(129, 50), silver);  // bit 3
  EXPECT_EQ(shot.pixelColor(30, 8), silver);    // a fixed cell in the button face
  EXPECT_EQ(shot.pixelColor(0, 8), white);      // with its 3-D highlight
  EXPECT_EQ(shot.pixelColor(150, 50), white);   // a normal cell in the grid's colour
  EXPECT_EQ(shot.pixelColor(300, 50), white);   // beyond the last column

  // Without the line bits the lines take no room.
  grid->SetOptions(0);
  grid->UpdateScrollRange();
  EXPECT_EQ(grid->CellRect(1, 1), QRect(64, 17, 64, 17));
}

TEST_F(GridTest, CellsBeyondTheLastColumnAreNoCells) {
  grid->SetCell(4, 0, u"beyond");
  grid->SetCell(-1, 1, u"negative");
  EXPECT_FALSE(grid->Modified);
  EXPECT_EQ(grid->CellText(0, 1), u"");  // the flat index of (4, 0)
  EXPECT_EQ(grid->CellText(4, 0), u"");
  grid->SetCell(3, 0, u"last");
  EXPECT_EQ(grid->CellText(3, 0), u"last");
  EXPECT_TRUE(grid->Modified);
}

// Both editors, with text the ANSI code page cannot hold.
class EditorTest : public GridTest, public testing::WithParamInterface<bool> {};

TEST_P(EditorTest, TypingOpensTheEditorEscKeepsEnterStores) {
  grid->UseWideEditor = GetParam();
  grid->SetCell(1, 1, u"old");
  grid->Modified = false;
  Type(grid, "A");
  ASSERT_TRUE(grid->EditorShown());
  QWidget* editor = grid->Editor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), grid->CellRect(1, 1).translated(1, 0).adjusted(1, 1, -1, -1));
  auto editorText = [&] {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text().toStdU16String();
    return static_cast<TUniEdit*>(editor)->GetText();
  };
  EXPECT_EQ(editorText(), u"A");
  Key(editor, Qt::Key_Escape);
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(grid->CellText(1, 1), u"old");
  EXPECT_FALSE(grid->Modified);
  EXPECT_TRUE(grid->hasFocus());

  Type(grid, "A");
  Key(grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(grid->CellText(1, 1), u"A");
  EXPECT_TRUE(grid->Modified);
  EXPECT_EQ(grid->LastChangedCol, 1);
  EXPECT_EQ(grid->LastChangedRow, 1);

  // Enter opens the editor on the cell's text; non-Latin text typed and kept.
  grid->SetCell(1, 1, u"Ωmega ☃");
  Key(grid, Qt::Key_Return);
  Key(grid->Editor(), Qt::Key_End);
  Type(grid->Editor(), QString::fromUtf8("жλ"));
  Key(grid->Editor(), Qt::Key_Down);
  EXPECT_EQ(grid->CellText(1, 1), u"Ωmega ☃жλ");
}

// Keys as the keyboard gives them, each to the widget holding the focus: a minus sign opens the editor
// and the digits after it follow into it.
TEST_P(EditorTest, AMinusSignOpensTheEditorAndKeepsTheDigitsThatFollow) {
  grid->UseWideEditor = GetParam();
  grid->SetCell(1, 1, u"12");
  for (Qt::KeyboardModifiers pad : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, pad);
    ASSERT_TRUE(grid->EditorShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5, pad);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->CellText(1, 1), u"-5");
    grid->SetCell(1, 1, u"12");
  }
}

// Tab and Shift+Tab take the typing into the cell as Enter does, in a grid that takes Tab (which then
// goes to the next or previous cell) and in one that does not (the next or previous control then).
TEST_P(EditorTest, TabTakesTheTypingAsEnterDoes) {
  grid->UseWideEditor = GetParam();
  auto* next = new QLineEdit(host);
  next->setGeometry(0, 210, 100, 24);
  next->show();
  struct Case {
    bool gridTakesTab;
    Qt::Key key;
    QPoint cellAfter;
    bool gridFocused;
  };
  const Case cases[] = {
      {false, Qt::Key_Tab, {2, 2}, false},
      {false, Qt::Key_Backtab, {2, 2}, false},
      {true, Qt::Key_Tab, {3, 2}, true},
      {true, Qt::Key_Backtab, {1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gridTakesTab << " " << c.key);
    grid->SetOptions(c.gridTakesTab ? grid->Options() | goTabs : grid->Options() & ~goTabs);
    grid->setFocus();
    grid->MoveCurrent(2, 2, true);
    grid->SetCell(2, 2, u"");
    Type(grid, "H");
    ASSERT_TRUE(grid->EditorShown());
    Type(grid->Editor(), "ello");
    QTest::keyClick(grid->Editor(), c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_FALSE(grid->EditorShown());
    EXPECT_EQ(grid->CellText(2, 2), u"Hello");
    EXPECT_EQ(grid->CurrentCell(), c.cellAfter);
    EXPECT_EQ(grid->hasFocus(), c.gridFocused);
  }
}

INSTANTIATE_TEST_SUITE_P(AnsiAndWide, EditorTest, testing::Values(false, true));

// Pasting lines longer than the wide editor's line width cuts them and shows the warning once.
TEST_F(GridTest, PastingOverlongLinesIntoTheWideEditorWarns) {
  std::vector<PromptRequest> shown;
  SetPromptResponder([&](const PromptRequest& r) -> std::optional<PromptAnswer> {
    shown.push_back(r);
    return PromptAnswer{AnswerOk, {}, 0};
  });
  grid->UseWideEditor = true;
  Key(grid, Qt::Key_Return);
  ASSERT_TRUE(grid->EditorShown());
  auto* editor = static_cast<TUniEdit*>(grid->Editor());
  QGuiApplication::clipboard()->setText(QString(200, 'x') + "\r\nend");
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->Lines()[0].size(), 128u);
  EXPECT_EQ(editor->Lines()[1], u"end");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "One or more lines have been truncated.!");
  EXPECT_EQ(shown[0].flags, MessageBoxOk | MessageBoxExclamation);
}

TEST_F(GridTest, ReadOnlyBlocksTypingAndDoubleClickEditing) {
  grid->SetOptions(grid->Options() | goReadOnly);
  grid->EditOnClick = true;
  Type(grid, "A");
  Key(grid, Qt::Key_Return);
  DoubleClick(Centre(2, 3));
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_TRUE(grid->DoubleClicked);
  EXPECT_EQ(grid->CellText(2, 3), u"");

  grid->SetOptions(grid->Options() & ~goReadOnly);
  DoubleClick(Centre(2, 4));
  EXPECT_TRUE(grid->EditorShown());
  grid->EditOnClick = false;
  Click(Centre(1, 1));  // a press commits and closes
  EXPECT_FALSE(grid->EditorShown());
  DoubleClick(Centre(2, 4));
  EXPECT_FALSE(grid->EditorShown());
}

TEST_F(GridTest, ColourCellDrawsItsSwatchAndPicksOnlyWithPalette) {
  grid->SetKind(2, 2, CellKind::Color);
  grid->SetCell(2, 2, u"255");
  QRect cell = grid->CellRect(2, 2);
  QImage shot = Shot();
  EXPECT_EQ(shot.pixelColor(cell.right() - 8, cell.center().y()), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(cell.right() - 1, cell.center().y()), QColor(0, 0, 0));  // its frame
  const QRect textPart(cell.left() + 2, cell.top() + 2, 28, cell.height() - 4);
  EXPECT_FALSE(Ink(shot, textPart, Qt::white));  // no text without data

  Click(cell.center());
  QPoint zone(cell.right() - 5, cell.center().y());
  DoubleClick(zone);
  EXPECT_TRUE(PromptLog().empty());

  grid->SetCellDataText(2, 2, u"PALETTE");
  DoubleClick(QPoint(cell.left() + 5, cell.center().y()));  // outside the button zone
  EXPECT_FALSE(QApplication::activePopupWidget());
  EXPECT_TRUE(PromptLog().empty());

  // The palette drops down with the cell's colour selected; a click on the swatch "Lime" picks it.
  grid->Modified = false;
  WhilePaletteShows([&](QWidget* palette) {
    palette->grab().save(QString(SCREENSHOT_DIR) + "/colourpalette.png");
    EXPECT_TRUE(Swatch(palette, "Red")->isChecked());
    EXPECT_TRUE(palette->findChild<QPushButton*>()->text() == "More Colors..");
    QTest::mouseClick(Swatch(palette, "Lime"), Qt::LeftButton);
  });
  DoubleClick(zone);
  EXPECT_FALSE(QApplication::activePopupWidget());
  EXPECT_TRUE(PromptLog().empty()) << "not the colour dialog";
  EXPECT_EQ(grid->CellText(2, 2), u"65280");
  EXPECT_TRUE(grid->Modified);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); })) << "the grid takes the focus back";
  shot = Shot();
  EXPECT_EQ(shot.pixelColor(cell.right() - 8, cell.center().y()), QColor(0, 255, 0));
  EXPECT_TRUE(Ink(shot, textPart, Qt::white));  // the text shows with data

  // A system colour keeps its code; Esc picks nothing; "More Colors.." opens the colour dialog.
  WhilePaletteShows([&](QWidget* palette) { QTest::mouseClick(Swatch(palette, "Button Face"), Qt::LeftButton); });
  DoubleClick(zone);
  EXPECT_EQ(grid->CellText(2, 2), u"2147483663");
  WhilePaletteShows([&](QWidget* palette) { QTest::keyClick(palette, Qt::Key_Escape); });
  grid->Modified = false;
  DoubleClick(zone);
  EXPECT_EQ(grid->CellText(2, 2), u"2147483663");
  EXPECT_FALSE(grid->Modified);
  QueuePromptAnswer({AnswerOk, {}, 0xFF0000});
  WhilePaletteShows([&](QWidget* palette) { QTest::mouseClick(palette->findChild<QPushButton*>(), Qt::LeftButton); });
  DoubleClick(zone);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].kind, PromptKind::Colour);
  EXPECT_EQ(PromptLog()[0].colour, 0x8000000Fu);
  EXPECT_EQ(grid->CellText(2, 2), u"16711680");
  EXPECT_TRUE(grid->Modified);
}

TEST_F(GridTest, PicturesAndTheDropDownArrowDrawWithBlueTransparent) {
  QTemporaryDir folder;
  QImage picture(20, 24, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  for (int y = 10; y < 14; ++y)
    for (int x = 8; x < 12; ++x) picture.setPixelColor(x, y, QColor(255, 0, 0));
  ASSERT_TRUE(picture.save(folder.filePath("pic.bmp"), "BMP"));
  grid->SetKind(1, 2, CellKind::Bitmap);
  grid->SetCell(1, 2, folder.filePath("pic.bmp").toStdU16String());
  grid->SetKind(2, 2, CellKind::Bitmap);
  grid->SetCell(2, 2, u"nowhere.bmp");
  grid->SetKind(3, 2, CellKind::Control);
  grid->SetCellDataText(3, 2, u"Choices");
  Shot();
  EXPECT_EQ(grid->RowHeight(2), 24);  // raised to the picture's height

  QImage shot = Shot();
  QRect place(QPoint(), picture.size());
  place.moveCenter(grid->CellRect(1, 2).center());
  EXPECT_EQ(shot.pixelColor(place.topLeft() + QPoint(9, 11)), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(place.topLeft() + QPoint(2, 2)), QColor(255, 255, 255));  // blue shows through
  EXPECT_FALSE(Ink(shot, grid->CellRect(2, 2).adjusted(1, 1, -1, -1), Qt::white));
  const QRect cell = grid->CellRect(3, 2);
  const QPoint arrow(cell.right() + 1 - 16, cell.top() + (cell.height() - 13) / 2);
  EXPECT_EQ(shot.pixelColor(arrow + QPoint(7, 6)), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(arrow + QPoint(1, 1)), QColor(255, 255, 255));
}

TEST_F(GridTest, RightDoubleClickOnOwnColourCellAsksForAColour) {
  Click(Centre(1, 2));
  DoubleClick(Centre(1, 2), Qt::RightButton);
  EXPECT_TRUE(PromptLog().empty());  // no colour of its own
  grid->SetOwnColor(1, 2, 0x0000FF);
  QueuePromptAnswer({AnswerOk, {}, 0x123456});
  DoubleClick(Centre(1, 2), Qt::RightButton);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].colour, 0x0000FFu);
  EXPECT_EQ(grid->CellText(1, 2), u"1193046");
  EXPECT_EQ(grid->OwnColor(1, 2), 0x0000FFu);  // the background stays
  EXPECT_TRUE(grid->Modified);
}

TEST_F(GridTest, DraggingARowExchangesItsTextsAndMovesItsHeight) {
  for (int row = 1; row < 10; ++row) grid->SetCell(1, row, QString("r%1").arg(row).toStdU16String());
  grid->SetOwnTextColor(2, 2, 0x0000FF);
  grid->SetOwnColor(2, 2, 0x00FF00);
  grid->SetRowHeight(2, 25);
  grid->Modified = false;
  Drag(Centre(0, 2), Centre(0, 5));
  EXPECT_EQ(grid->GridState, gsNormal);
  EXPECT_EQ(grid->CellText(1, 2), u"r5");
  EXPECT_EQ(grid->CellText(1, 5), u"r2");
  EXPECT_EQ(grid->CellText(1, 3), u"r3");
  EXPECT_TRUE(grid->HasOwnTextColor(2, 5));
  EXPECT_FALSE(grid->HasOwnTextColor(2, 2));
  EXPECT_TRUE(grid->HasOwnColor(2, 2));  // backgrounds stay in place
  EXPECT_EQ(grid->RowHeight(5), 25);
  EXPECT_EQ(grid->RowHeight(2), 17);
  EXPECT_TRUE(grid->Modified);

  // A move back onto its own row still counts as a change.
  grid->Modified = false;
  Drag(Centre(0, 3), Centre(0, 3));
  EXPECT_TRUE(grid->Modified);
  EXPECT_EQ(grid->CellText(1, 3), u"r3");
}

TEST_F(GridTest, DraggingAColumnLineSizesItUnlessTooNarrow) {
  const int line = grid->CellRect(1, 0).right() + 1;  // between columns 1 and 2
  Drag(QPoint(line, 8), QPoint(line + 20, 8));
  EXPECT_EQ(grid->ColWidth(1), 84);
  const int left = grid->CellRect(1, 0).left();
  Drag(QPoint(line + 20, 8), QPoint(left + 1, 8));
  EXPECT_EQ(grid->ColWidth(1), 84);
  Drag(QPoint(line + 20, 8), QPoint(left + 2, 8));
  EXPECT_EQ(grid->ColWidth(1), 2);
}

TEST_F(GridTest, FitsItsLastColumnToTheWidth) {
  grid->SetColCount(3);
  grid->SetOptions(grid->Options() | goFitLastColumn);
  grid->resize(400, 100);
  grid->resize(400, 200);
  const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  EXPECT_EQ(grid->ColWidth(2), 400 - 128 - bar - 2);
  EXPECT_EQ(grid->ColWidth(0), 64);
}

TEST_F(GridTest, KeysMoveTheFocusWithinTheNormalCells) {
  grid->SetRowCount(40);
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QPoint from, to;
  };
  const Case cases[] = {
      {Qt::Key_Right, {}, {1, 1}, {2, 1}},
      {Qt::Key_Left, {}, {1, 1}, {1, 1}},  // not into the fixed column
      {Qt::Key_End, {}, {1, 3}, {3, 3}},
      {Qt::Key_Home, {}, {3, 3}, {1, 3}},
      {Qt::Key_End, Qt::ControlModifier, {1, 1}, {3, 39}},
      {Qt::Key_Home, Qt::ControlModifier, {3, 39}, {1, 1}},
      {Qt::Key_Down, Qt::ControlModifier, {2, 5}, {2, 5}},  // the view scrolls, the focus stays
      {Qt::Key_Tab, {}, {3, 2}, {3, 2}},                       // without the Tab option
  };
  for (const Case& c : cases) {
    grid->MoveCurrent(c.from.x(), c.from.y(), true);
    QTest::keyClick(grid, Qt::Key(c.key), c.mods);
    EXPECT_EQ(grid->CurrentCell(), c.to) << c.key;
  }
  EXPECT_EQ(grid->TopLeft().y(), 2);

  grid->SetOptions(grid->Options() | goTabs);
  grid->MoveCurrent(3, 2, true);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(grid->CurrentCell(), QPoint(1, 3));  // wraps to the next row
  QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->CurrentCell(), QPoint(3, 2));
  grid->MoveCurrent(3, 39, true);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(grid->CurrentCell(), QPoint(1, 1));  // from the last cell to the first

  // Page Down moves a page of rows and the view with it; the focus stays in view.
  grid->MoveCurrent(1, 1, true);
  QTest::keyClick(grid, Qt::Key_PageDown);
  EXPECT_GT(grid->CurrentCell().y(), 5);
  EXPECT_FALSE(grid->CellRect(1, grid->CurrentCell().y()).isEmpty());
}

TEST_F(GridTest, ScrollBarRunsFrom0To127AndMovesTheView) {
  grid->SetRowCount(100);
  QScrollBar* bar = grid->verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 127);
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);  // nothing to scroll sideways
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  const int last = grid->TopLeft().y();
  EXPECT_EQ(bar->value(), 127);
  EXPECT_FALSE(grid->CellRect(1, 99).isEmpty());
  EXPECT_TRUE(grid->CellRect(1, last - 1).isEmpty());
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(grid->TopLeft().y(), last - 1);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(grid->TopLeft().y(), 1);
  EXPECT_EQ(bar->value(), 0);

  // Scrolling commits the editor.
  Type(grid, "B");
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_EQ(grid->CellText(1, 1), u"B");
}

TEST_F(GridTest, SelectingADragInvertsTheRangeWithRangeSelect) {
  grid->SetOptions(grid->Options() | goRangeSelect);
  Drag(Centre(1, 1), Centre(2, 3));
  EXPECT_EQ(grid->Anchor(), QPoint(1, 1));
  EXPECT_EQ(grid->CurrentCell(), QPoint(2, 3));
  QImage shot = Shot();
  EXPECT_EQ(shot.pixelColor(grid->CellRect(1, 2).center()), QColor(0, 0, 0));    // selected: inverted
  EXPECT_EQ(shot.pixelColor(grid->CellRect(2, 3).center()), QColor(255, 255, 255));  // focused, not inverted
  EXPECT_EQ(shot.pixelColor(grid->CellRect(3, 2).center()), QColor(255, 255, 255));

  grid->SetOptions(grid->Options() & ~goRangeSelect);
  Drag(Centre(1, 1), Centre(2, 3));
  EXPECT_EQ(grid->Anchor(), QPoint(2, 3));
}

// A press held still on a cell keeps that cell while the selection's auto-scroll ticks: the press tells
// where the pointer is, with no move before it.
TEST_F(GridTest, APressHeldStillKeepsItsCell) {
  int ticks = 0;
  struct TickCount : QObject {
    explicit TickCount(int& ticks) : ticks(ticks) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* timer = qobject_cast<QTimer*>(watched);
      if (event->type() == QEvent::Timer && timer && timer->interval() == 60) ++ticks;
      return false;
    }
    int& ticks;
  } count(ticks);
  qApp->installEventFilter(&count);
  const QPoint at = Centre(2, 4);
  QMouseEvent press(QEvent::MouseButtonPress, at, View()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(View(), &press);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; })) << "the auto-scroll ticks";
  qApp->removeEventFilter(&count);
  EXPECT_EQ(grid->CurrentCell(), QPoint(2, 4));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, at);
}

}  // namespace

// The grid API on a form: a grid made in the form's first pass in place of its placeholder, then driven
// by name like form code does.
#include <QComboBox>
#include <QTest>

#include <map>

#include "unit32/engine/colors.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/runvisu/runvisu.h"

namespace {

// Counts the paints of a widget and keeps the last painted rectangle.
class PaintCounter : public QObject {
public:
  // The counter is a filter on the widget, so it sees paint events before the widget does. Qt
  // removes the filter when the counter is destroyed, which lets a test keep it as a local
  // variable.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints, last = static_cast<QPaintEvent*>(event)->rect();
    // False passes the event on, so the widget still paints itself.
    return false;
  }
  int paints = 0;
  QRect last;
};

// Shows the form GRIDFORM with a grid of 4 columns and 5 rows, one of each fixed, in place of the
// object "Table". Each test starts with that form and grid current, so API calls reach the grid
// without further selection.
class GridApiTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The switch is static and outlives a test, so it is set here in case an earlier test left it
    // off.
    TQlGrid::ImmediateRepaint = true;
    unit = &Unit("GRIDFORM");
    // Bound before the form is shown, because CreateGrid works only during the first pass, which
    // showing the form brings about.
    unit->Bind("Table", EventFirstPass, [this] {
      created = CreateGrid(4, 5, 1, 1);
      // Noted inside the handler, at once after the creation, since later code may select another
      // object.
      afterCreate = CurrentObject;
    });
    ApplicationRunning = true;
    ShowFormByName("GridForm");
    QApplication::setActiveWindow(unit->form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(unit->form));
    // The tests act outside the form's own handlers, so the form and the object are selected by
    // hand.
    CurrentForm = unit->form;
    ASSERT_TRUE(created);
    ASSERT_TRUE(SelectFormObject("Table"));
  }
  QWidget* View() const { return created->viewport(); }
  // The single click makes the cell current; the double click then lands 4 pixels from its right
  // edge, at mid-height, where the drop-down arrow is.
  void DoubleClickButtonZone(int col, int row) {
    QRect cell = created->CellRect(col, row);
    QTest::mouseClick(View(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
  }

  FormUnit* unit = nullptr;
  TQlGrid* created = nullptr;
  HmiObject* afterCreate = nullptr;
};

TEST_F(GridApiTest, CreateGridReplacesThePlaceholderInTheFirstPassOnly) {
  EXPECT_EQ(afterCreate, created);
  EXPECT_EQ(CurrentObject, created);
  EXPECT_EQ(FindFormComponent(unit->form, "Table"), created);
  EXPECT_EQ(created->ObjectName, "TABLE");
  EXPECT_EQ(created->geometry(), QRect(10, 10, 400, 200));
  EXPECT_EQ(created->BackColor, 0x00E0FFFFu);
  EXPECT_EQ(created->ForeColor, 0x00800000u);
  EXPECT_TRUE(created->isVisible());
  EXPECT_EQ(GridColCount(), 4);
  EXPECT_EQ(GridRowCount(), 5);
  EXPECT_EQ(TQlGrid::Grids(), std::vector<TQlGrid*>{created});
  QImage shot = created->grab().toImage();
  // Colours hold blue in the high byte and red in the low one: 0x00E0FFFF is blue E0, green FF,
  // red FF, which QColor takes in the order red, green, blue.
  EXPECT_EQ(shot.pixelColor(created->CellRect(2, 2).center()), QColor(0xFF, 0xFF, 0xE0));

  ASSERT_TRUE(SelectFormObject("Second"));
  HmiObject* second = CurrentObject;
  // The first pass is over by now, so the call must return nullptr and leave both the placeholder
  // and the list of grids as they were.
  EXPECT_EQ(CreateGrid(3, 5, 1, 1), nullptr);
  EXPECT_EQ(FindFormComponent(unit->form, "Second"), second);
  EXPECT_EQ(TQlGrid::Grids().size(), 1u);
}

TEST_F(GridApiTest, CurrentGridIsTheOneNamedElseTheFormsLast) {
  // Raised by hand so that CreateGrid accepts a second grid outside the real first pass, and
  // lowered again straight after.
  FirstPassFlag = true;
  ASSERT_TRUE(SelectFormObject("Second"));
  TQlGrid* second = CreateGrid(2, 2, 0, 0);
  FirstPassFlag = false;
  ASSERT_TRUE(second);
  SelectFormObject("Table");
  EXPECT_EQ(CurrentGrid(), created);
  SelectFormObject("Second");
  EXPECT_EQ(CurrentGrid(), second);
  // A current object that is no grid matches no name, so the form's most recently created grid is
  // taken.
  SelectFormObject("Choices");
  EXPECT_EQ(CurrentGrid(), second);
  // With two grids listed, both belong to a form other than the null CurrentForm, so none
  // qualifies.
  CurrentForm = nullptr;
  EXPECT_EQ(CurrentGrid(), nullptr);
  // Deleting a grid must also take it out of the list; otherwise two entries would remain and the
  // look-up would still give nullptr.
  delete second;
  EXPECT_EQ(CurrentGrid(), created);  // the only grid, whatever is current
}

TEST_F(GridApiTest, SettingTextAddsRowsAndFlagsRealChangesOnly) {
  // The grid has rows 0 to 4, so writing to row 9 extends it to 10 rows.
  SetCellText(0, 9, u"neuf");
  EXPECT_EQ(GridRowCount(), 10);
  EXPECT_EQ(GetCellText(0, 9), u"neuf");
  EXPECT_EQ(LastChangedCol(), 0);
  EXPECT_EQ(LastChangedRow(), 9);
  EXPECT_TRUE(TakeGridModified());
  EXPECT_FALSE(TakeGridModified());
  // The flag was reset by the reads above, so it would show if writing the same text counted as a
  // change.
  SetCellText(0, 9, u"neuf");
  EXPECT_FALSE(TakeGridModified());
  SetCellText(4, 0, u"hors");  // no such column: not the cell (0, 1)
  EXPECT_EQ(GetCellText(0, 1), u"");
  EXPECT_EQ(GetCellText(-1, 0), u"");
  EXPECT_FALSE(TakeGridModified());
}

TEST_F(GridApiTest, TheCellBeingEditedIsLeftToTheEditor) {
  QTest::mouseClick(View(), Qt::LeftButton, {}, created->CellRect(2, 3).center());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "N");
  // The key goes to the grid, not to an editor: typing on the current cell opens the editor with
  // that letter in it.
  QApplication::sendEvent(created, &press);
  ASSERT_TRUE(created->EditorShown());
  // The cell itself is still empty, so "api" differs from its text and gets past the comparison;
  // the check for the cell being edited is what stops it.
  SetCellText(2, 3, u"api");
  EXPECT_EQ(GetCellText(2, 3), u"");
  EXPECT_FALSE(TakeGridModified());
  CloseGridEditor();
  EXPECT_FALSE(created->EditorShown());
  // Closing commits the editor's "N", and that commit is what sets the modified flag.
  EXPECT_EQ(GetCellText(2, 3), u"N");
  EXPECT_TRUE(TakeGridModified());
  EXPECT_FALSE(TakeGridModified());
}

TEST_F(GridApiTest, CellKindNamesAreComparedInUpperCase) {
  const std::pair<const char*, CellKind> cases[] = {
      {"color", CellKind::Color}, {"Bitmap", CellKind::Bitmap}, {"CONTROL", CellKind::Control},
      {"colour", CellKind::None}, {"", CellKind::None}};
  for (auto [name, kind] : cases) {
    // Starting from Color shows that an unknown or empty name really resets the kind, rather than
    // leaving a cell that was plain anyway.
    SetCellKind("COLOR", 1, 1);
    SetCellKind(name, 1, 1);
    EXPECT_EQ(created->KindOf(1, 1), kind) << name;
  }
}

TEST_F(GridApiTest, ColoursFlagOnlyRealChangesAndClearGridKeepsTextColours) {
  // An untouched cell reads as colour 0, so this is no change, yet the cell owns the colour
  // afterwards and is painted black.
  SetCellColor(1, 1, 0);
  EXPECT_TRUE(created->HasOwnColor(1, 1));
  EXPECT_FALSE(TakeGridModified());
  EXPECT_EQ(created->grab().toImage().pixelColor(created->CellRect(1, 1).center()), QColor(0, 0, 0));
  SetCellColor(2, 2, 0x0000FF);
  EXPECT_TRUE(TakeGridModified());
  EXPECT_EQ(LastChangedCol(), 2);

  SetCellTextColor(1, 2, 0);  // black is what a cell without a text colour holds: no change
  EXPECT_FALSE(created->HasOwnTextColor(1, 2));
  EXPECT_FALSE(TakeGridModified());
  SetCellTextColor(1, 2, 0x00FF00);
  EXPECT_TRUE(created->HasOwnTextColor(1, 2));
  EXPECT_TRUE(TakeGridModified());

  SetCellText(1, 2, u"texte");
  SetCellData(1, 2, "PALETTE");
  SetCellKind("color", 1, 2);
  // Text, data, kind and own background colours go; the text colour set above must survive.
  ClearGrid();
  EXPECT_EQ(GetCellText(1, 2), u"");
  EXPECT_EQ(created->CellDataText(1, 2), u"");
  EXPECT_EQ(created->KindOf(1, 2), CellKind::None);
  EXPECT_FALSE(created->HasOwnColor(2, 2));
  EXPECT_TRUE(created->HasOwnTextColor(1, 2));
}

TEST_F(GridApiTest, RedrawOffDefersPaintingUntilSwitchedOn) {
  // Installed before the first write, so the counts below are running totals for the whole test.
  PaintCounter counter(View());
  SetCellText(2, 2, u"un");
  EXPECT_EQ(counter.paints, 1);  // at once, just that cell
  EXPECT_EQ(counter.last, created->CellRect(2, 2));

  SetGridRedraw(false);
  SetCellText(2, 3, u"deux");
  SetCellText(3, 3, u"trois");
  SetCellColor(1, 1, 0xFF);
  // Three writes with redraw off leave the count at 1, although the cells already hold their new
  // contents.
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(GetCellText(3, 3), u"trois");
  SetGridRedraw(true);
  // The repaint happens inside the call, so it is counted without running the event loop, and it
  // covers the whole viewport instead of one cell.
  EXPECT_EQ(counter.paints, 2);
  EXPECT_EQ(counter.last, View()->rect());
  SetGridRedraw(true);
  // Redraw was already on, so the second call returns early and paints nothing.
  EXPECT_EQ(counter.paints, 2);
}

TEST_F(GridApiTest, ComboDropsDownOnAControlCellAndItsChoiceComesBack) {
  ASSERT_TRUE(SelectFormObject("Choices"));
  AddObjectItem(u"Rouge");
  AddObjectItem(u"Vert");
  auto* combo = dynamic_cast<QComboBox*>(CurrentObject);
  ASSERT_TRUE(combo);
  // Plays the part of form code: the choice is read while the combo is still the current object,
  // because selecting "Table" makes the grid current instead.
  unit->Bind("Choices", EventAlways, [] {
    if (!ObjectChanged()) return;
    std::u16string choice = GetSelectedItemText();
    SelectFormObject("Table");
    SetCurrentCellText(choice);
  });
  SelectFormObject("Table");
  SetCellKind("CONTROL", 2, 2);
  SetCellData(2, 2, "Choices");
  SetCellText(2, 2, u"Vert");
  // Clears the flag raised by writing "Vert", so that the checks below see only what the drop-down
  // causes.
  TakeGridModified();

  DoubleClickButtonZone(2, 2);
  EXPECT_TRUE(created->DropDownShown);
  EXPECT_EQ(created->DroppedControl, combo);
  EXPECT_TRUE(combo->isVisible());
  // The cell's text "Vert" is the second item, so the list opens with index 1 selected.
  EXPECT_EQ(combo->currentIndex(), 1);
  const QRect cell = created->CellRect(2, 2);
  const QPoint grid = QPoint(10, 10) + created->viewport()->pos();  // the cells lie inside the border
  // QRect::bottom() is the last pixel row inside the cell, so adding 1 gives the first row beneath
  // it.
  EXPECT_EQ(combo->geometry().topLeft(), grid + QPoint(cell.left(), cell.bottom() + 1));  // below the cell
  EXPECT_EQ(combo->width(), cell.width() + 2);

  // The text the cell holds closes the drop-down without a change.
  SetCellText(2, 2, u"Vert");
  EXPECT_FALSE(created->DropDownShown);
  EXPECT_FALSE(combo->isVisible());
  EXPECT_FALSE(TakeGridModified());

  DoubleClickButtonZone(2, 2);
  ASSERT_TRUE(combo->isVisible());
  combo->setCurrentIndex(0);
  // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the test
  // emits it itself.
  emit combo->activated(0);
  // One step runs the bound handler, which writes "Rouge" to the current cell, still (2, 2). That
  // write is a real change, so the flag is set and the drop-down closes.
  Steps(1);
  EXPECT_EQ(GetCellText(2, 2), u"Rouge");
  EXPECT_TRUE(TakeGridModified());
  EXPECT_FALSE(created->DropDownShown);
  EXPECT_FALSE(combo->isVisible());
}

TEST_F(GridApiTest, TheArrowF4AndAltDownDropAControlCellDown) {
  ASSERT_TRUE(SelectFormObject("Choices"));
  AddObjectItem(u"Rouge");
  auto* combo = dynamic_cast<QComboBox*>(CurrentObject);
  ASSERT_TRUE(combo);
  SelectFormObject("Table");
  SetCellKind("CONTROL", 2, 2);
  SetCellData(2, 2, "Choices");
  const QRect cell = created->CellRect(2, 2);
  const QPoint arrow(cell.right() - 4, cell.center().y());
  // Each case clicks once and then may press a key; Key_unknown stands for no key.
  struct Case {
    const char* gesture;
    QPoint click;  // from cell (1, 1)
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool drops;
  };
  const Case cases[] = {
      {"arrow", arrow, Qt::Key_unknown, {}, true},
      {"value", cell.center(), Qt::Key_unknown, {}, false},
      {"F4", cell.center(), Qt::Key_F4, {}, true},
      {"Alt+Down", cell.center(), Qt::Key_Down, Qt::AltModifier, true},
  };
  for (const Case& c : cases) {
    // Going back to (1, 1) makes the click of each case arrive from another cell, so the arrow
    // must work on the very click that makes its cell current.
    SetCurrentCol(1);
    SetCurrentRow(1);
    QTest::mouseClick(View(), Qt::LeftButton, {}, c.click);
    if (c.key != Qt::Key_unknown) QTest::keyClick(created, c.key, c.modifiers);
    EXPECT_EQ(created->DropDownShown, c.drops) << c.gesture;
    EXPECT_EQ(combo->isVisible(), c.drops) << c.gesture;
    // A list left open would make the next case start with DropDownShown already true.
    created->CloseDropDown();
  }
  // Elsewhere the keys keep their meaning: Alt+Down on a plain cell goes down a row.
  SetCurrentCol(1);
  SetCurrentRow(1);
  QTest::keyClick(created, Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(created->DropDownShown);
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  // Cell (1, 1) has no kind, so the key moves from row 1 to row 2 although Alt is held.
  EXPECT_EQ(row, 2);
}

TEST_F(GridApiTest, AControlCellNamingNoListControlShowsNothingAndKeepsPainting) {
  for (const char* name : {"Plain", "Missing"}) {
    SetCellKind("CONTROL", 1, 1);
    SetCellData(1, 1, name);
    DoubleClickButtonZone(1, 1);
    // The double click is still reported to form code, even though there is no list to drop down.
    EXPECT_TRUE(TakeGridClicked()) << name;
    EXPECT_FALSE(created->DropDownShown) << name;
    EXPECT_FALSE(created->DroppedControl) << name;
    // Created after the double click, so it counts the paints of the next write alone.
    PaintCounter counter(View());
    // The name doubles as a text that differs on each turn. A repeated text would end in the
    // comparison and paint nothing.
    SetCellText(1, 1, QString(name).toStdU16String());
    EXPECT_EQ(counter.paints, 1) << name;
  }
  EXPECT_EQ(CurrentForm, unit->form);
  EXPECT_EQ(CurrentObject, created);  // the look-up changed neither
}

TEST_F(GridApiTest, FocusAndMouseCells) {
  // Start values that no call gives back, not even the -1 for no cell, so a getter that wrote
  // nothing would be noticed.
  int col = -5, row = -5;
  SetCurrentCol(0);  // a fixed column
  SetCurrentCol(9);  // no such column
  GetCurrentCell(col, row);
  // Both calls above leave the position alone, so this is still the grid's starting cell, the
  // first one that is not fixed.
  EXPECT_EQ(QPoint(col, row), QPoint(1, 1));
  SetCurrentCol(3);
  SetCurrentRow(4);
  GetCurrentCell(col, row);
  EXPECT_EQ(QPoint(col, row), QPoint(3, 4));
  EXPECT_EQ(created->Anchor(), QPoint(3, 4));
  EXPECT_TRUE(created->hasFocus());

  QTest::mouseMove(View(), created->CellRect(2, 3).center());
  GetMouseCell(col, row);
  EXPECT_EQ(QPoint(col, row), QPoint(2, 3));
  // Column 3 is the last one, so a point 20 pixels past its right edge lies on no cell.
  QTest::mouseMove(View(), QPoint(created->CellRect(3, 0).right() + 20, 5));
  GetMouseCell(col, row);
  EXPECT_EQ(QPoint(col, row), QPoint(-1, -1));
}

TEST_F(GridApiTest, ReadOnlyOptionAndEditOnClick) {
  ForbidGridEditing();
  EXPECT_TRUE(created->Options() & goReadOnly);
  AllowGridEditing();
  EXPECT_FALSE(created->Options() & goReadOnly);
  // Sets the complete option set, so the comparison below is for equality and not for single bits.
  SetGridOptions(goFixedVertLine | goTabs);
  EXPECT_EQ(created->Options(), goFixedVertLine | goTabs);
  SetEditOnClick(true);
  QTest::mousePress(View(), Qt::LeftButton, {}, created->CellRect(2, 2).center());
  QTest::mouseDClick(View(), Qt::LeftButton, {}, created->CellRect(2, 2).center());
  EXPECT_TRUE(created->EditorShown());
  EXPECT_FALSE(LiveInput.leftDoubleClick);  // the form does not see this double-click
  EXPECT_TRUE(TakeGridClicked());
  EXPECT_FALSE(TakeGridClicked());
}

// Runs without the fixture, so neither a form nor a grid exists.
TEST(GridApiWithoutGrid, DoesNothing) {
  // A grid left over from an earlier test would be the only one, and the API would act on it even
  // without a form.
  ASSERT_TRUE(TQlGrid::Grids().empty());
  int col = 7, row = 8;
  GetCurrentCell(col, row);
  GetMouseCell(col, row);
  // Without a grid GetMouseCell leaves its arguments alone; the -1 values appear only when a grid
  // exists and the mouse is on no cell.
  EXPECT_EQ(QPoint(col, row), QPoint(7, 8));
  SetCellText(1, 1, u"x");
  EXPECT_EQ(GetCellText(1, 1), u"");
  EXPECT_EQ(GridColCount(), 0);
  EXPECT_FALSE(TakeGridModified());
  EXPECT_EQ(CreateGrid(3, 3, 1, 1), nullptr);
}

}  // namespace

namespace {

// Grids made in place of placeholders that carry their own borders.
class GridBorderTest : public DriverTest {
protected:
  // Binds one first-pass handler to each of four placeholders. Every handler replaces the object
  // it is bound to and files the grid under that object's name, so all four are ready after one
  // step.
  void SetUp() override {
    DriverTest::SetUp();
    FormUnit& unit = Unit("GRIDFORM");
    for (const char* name : {"Table", "Flat", "Sunken", "Bare"})
      unit.Bind(name, EventFirstPass, [this, name] { grids[name] = CreateGrid(3, 4, 1, 1); });
    ApplicationRunning = true;
    ShowFormByName("GridForm");
    Steps(1);
  }
  std::map<std::string, TQlGrid*> grids;
};

// The grid takes the placeholder's border and 3-D look: a flat single border is drawn all round in the
// grid's fore colour, the 3-D look draws it as a shaded client edge, and without a border the cells
// reach the edge. Fixed cells show their white highlight only with the 3-D look.
TEST_F(GridBorderTest, TheGridTakesThePlaceholdersBorderAnd3DLook) {
  const struct {
    const char* name;
    int edge;  // border width in pixels
    bool look3D;
  } cases[] = {{"Flat", 1, false}, {"Sunken", 1, true}, {"Table", 1, true}, {"Bare", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQlGrid* grid = grids[c.name];
    ASSERT_TRUE(grid);
    Picture(grid, std::string("border-") + c.name + ".png");
    const QImage shot = grid->grab().toImage();
    const int w = shot.width(), h = shot.height();
    const QColor left = shot.pixelColor(0, h / 2), top = shot.pixelColor(w / 2, 0);
    // CellRect counts from the viewport, the picture from the grid's outer edge, so the border
    // width is added.
    const int rowMiddle = grid->CellRect(0, 1).center().y() + c.edge;
    const QColor fixedFace = shot.pixelColor(c.edge + 4, rowMiddle);
    EXPECT_EQ(grid->viewport()->geometry().topLeft(), QPoint(c.edge, c.edge));
    if (c.edge == 0) {
      // With no border, the pixel at x = 1 already has the face colour of the fixed column.
      EXPECT_EQ(shot.pixelColor(1, rowMiddle), fixedFace) << "the fixed column reaches the edge";
    } else {
      EXPECT_NE(left, fixedFace) << "a border is drawn";
      EXPECT_EQ(left, top);
      EXPECT_EQ(left, shot.pixelColor(w - 1, h / 2));
      // A flat border has exactly the fore colour; the shaded edge of the 3-D look must differ
      // from it.
      EXPECT_EQ(left == ToQColor(grid->ForeColor), !c.look3D) << "flat in the fore colour, else shaded";
    }
    // The white highlight along the top of the fixed cell (1, 0).
    const QRect fixed = grid->CellRect(1, 0).translated(c.edge, c.edge);
    // The comparison works both ways: white is required with the 3-D look and must be absent
    // without it.
    EXPECT_EQ(shot.pixelColor(fixed.center().x(), fixed.top()) == QColor(Qt::white), c.look3D);
  }
  // The in-place editor covers its cell inside the border.
  TQlGrid* flat = grids["Flat"];
  const QRect cell = flat->CellRect(1, 2);
  Click(flat->viewport(), cell.center());
  // Typing on the clicked cell opens the editor, which the next line needs.
  Type("x");
  ASSERT_TRUE(flat->Editor());
  // From the cell's corner the editor starts 1 + 1 + 1 = 3 pixels to the right and 1 + 0 + 1 = 2
  // down, and it is 2 pixels narrower and lower than the cell.
  EXPECT_EQ(flat->Editor()->geometry(), cell.translated(QPoint(1, 1) + QPoint(1, 0)).adjusted(1, 1, -1, -1));
}

}  // namespace

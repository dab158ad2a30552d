// The ladder editor control on the offscreen platform, driven through its keys and mouse as a person
// drives it, with its picture checked by pixels.
#include <QScrollBar>

#include "editors/ladder/tests/ladderviewtesting.h"
#include "editors/ladder/view/ladderfind.h"
#include "editors/ladder/view/laddertools.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/newvar.h"
#include "unit32/figures/fbase.h"
#include "unit32/runvisu/objectinput.h"

namespace {

// ---- Typing into cells

TEST_F(LadderViewTest, ATypedCharacterGoesBeforeTheOperandAndEnterOnAnEmptyEditorKeepsIt) {
  Cellule* c = Put(g(), Row(), 0, lk::OpenContact, "B");
  g().SetCurrent(c);
  // Emptied so that the count below covers just the states this edit pushes.
  g().ClearUndo();
  // The key goes to the view, not to the editor: it opens the editor with the typed character put
  // before the old operand, so A and B give AB.
  QTest::keyClicks(view.get(), "A");
  GrilleLadder::TInplaceEdit* editor = view->Editor();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "AB");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_FALSE(c->Editing);
  EXPECT_EQ(c->Operand, "AB");
  EXPECT_EQ(g().UndoCount(), 1u);

  // Enter opens the editor on the operand as it stands, with no character added.
  Key(Qt::Key_Return);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "AB");
  editor->clear();
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(c->Operand, "AB");

  // A text that is no Boolean of the project: a known variable of another type is refused.
  Key(Qt::Key_Return);
  // Unlike the emptied editor above, a refused text does not bring the old operand back: AB is
  // gone and the cell ends with no operand. The whole list of messages is compared, so the earlier
  // edits must have shown none.
  editor->setText("Level");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(c->Operand, "");
  EXPECT_EQ(Informations(), std::vector<std::string>{"Type Invalide...."});
}

// Alt with a letter is a menu's key (Alt+Q quits): it opens no editor and types nothing.
TEST_F(LadderViewTest, AltLettersOpenNoEditor) {
  Cellule* c = Put(g(), Row(), 0, lk::OpenContact, "B");
  g().SetCurrent(c);
  QTest::keyClick(view.get(), Qt::Key_Q, Qt::AltModifier);
  // The view may have no editor yet or a hidden one; both count as not opened, and the first half
  // keeps a null pointer from being followed.
  EXPECT_FALSE(view->Editor() && view->Editor()->isVisible());
  EXPECT_EQ(c->Operand, "B");
}

// Opening the editor pushes the grid's state, also when the edit then changes nothing: Undo first
// gives back that unchanged state, and the one before it after that.
TEST_F(LadderViewTest, OpeningTheEditorPushesAStateEvenWithoutAChange) {
  Cellule* c = Put(g(), Row(), 0, lk::OpenContact, "A");
  g().SetCurrent(c);
  g().ClearUndo();
  Key(Qt::Key_Return);
  view->Editor()->setText("B");
  QTest::keyClick(view->Editor(), Qt::Key_Return);
  Key(Qt::Key_Return);
  QTest::keyClick(view->Editor(), Qt::Key_Return);
  // Two openings, two states: the first holds A, the second B although that edit changed nothing.
  // The first Undo therefore gives B again and the second gives A, which leaves the list empty.
  EXPECT_EQ(g().UndoCount(), 2u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  // The cell is looked up in the grid again after each Undo, so the check does not depend on c
  // still pointing into the restored state.
  EXPECT_EQ(g().CellAt(Row(), 0)->Operand, "B");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(g().CellAt(Row(), 0)->Operand, "A");
  EXPECT_FALSE(g().CanUndo());
}

// A typed comment keeps its text as the operand and is shown through the project dictionary at once,
// in the comment columns and in the last column alike, as loading the file shows it.
TEST_F(LadderViewTest, ATypedCommentIsShownTranslatedAsAfterAReload) {
  // The dictionary, the language column and the switch are shared by the whole process, so they
  // are put back at the end for the tests that follow.
  TDictionary savedProject = ProjectDictionary;
  int savedColumn = LanguageColumn;
  bool savedOn = TranslationOn;
  ProjectDictionary = {TMotsDico{{u"Pompe de relevage", u"Lift pump", u"", u"", u"", u""}}};
  LanguageColumn = 2;
  TranslationOn = true;
  // Off on purpose: a comment has to be translated through the project dictionary even so, and the
  // check near the end wants the flag left as it was.
  UseProjectDictionary = false;
  for (int column : {3, 11}) {
    Cellule* c = g().CellAt(Row(), column);
    // Emptied first, so that the comment is placed on a blank cell whatever the new grid holds in
    // that column.
    c->Clear(true);
    Put(g(), Row(), column, lk::Comment);
    g().SetCurrent(c);
    Key(Qt::Key_Return);
    view->Editor()->setText("Pompe de relevage");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    EXPECT_EQ(c->Operand, "Pompe de relevage") << "column " << column;
    EXPECT_EQ(c->DisplayText, u"Lift pump") << "column " << column;
  }
  std::string file = Path("Comments.Lad");
  g().FileName = file;
  ASSERT_TRUE(g().SaveLadder(file));
  // A second grid knows the comments from the file alone, so its display texts come from loading
  // and can be compared with those the typing produced.
  TCadreLad reloaded(&host);
  ASSERT_TRUE(reloaded.LoadLadder(file));
  for (int column : {3, 11})
    EXPECT_EQ(reloaded.CellAt(Row(), column)->DisplayText, g().CellAt(Row(), column)->DisplayText);
  EXPECT_FALSE(UseProjectDictionary);
  ProjectDictionary = savedProject;
  LanguageColumn = savedColumn;
  TranslationOn = savedOn;
}

// The creation form of the environment, answering as a person who accepts the proposed name.
struct CreationForm {
  // Registers a task named CreVar that stands in for the form. When it runs, it first notes the
  // name and type proposed in the globals, then writes its answer into those same globals and
  // closes itself. The noting must come first, because a refusal clears the name. The task
  // captures this object and is given the addresses of its form and list, so the object has to
  // outlive the registration.
  CreationForm() {
    RegisterTask("CreVar", objects, [this] {
      proposed = NewVarName;
      type = NewVarType;
      NewVarCreated = accept;
      NewVarCount = count;
      if (!accept) NewVarName.clear();
      CloseCurrentForm();
    }, &form);
  }
  HmiForm form;
  ObjectList objects;
  // The answer to give next, set by the test: whether the variable is created, and with how many
  // elements.
  bool accept = true;
  int count = 1;
  // What the environment proposed at the last opening; a type of -1 means the form has not been
  // opened yet.
  std::string proposed;
  int type = -1;
};

// A clock that runs by being read: each reading in milliseconds moves it on by 10, so a wait of
// 500 ms is over after 50 readings and no real time has to pass.
class QuickClock : public EngineClock {
 public:
  uint32_t Milliseconds() override { return now += 10; }
  // Does not advance the clock. The widening comes before the multiplication, since a 32-bit
  // product would overflow once the clock passes 4,294,967 ms.
  uint64_t Microseconds() override { return uint64_t(now) * 1000; }
  void StartWakeTimer(int) override {}
  void StopWakeTimer() override {}
  // Handles what is pending and returns at once instead of sleeping, which is why the wake timer
  // above has nothing to do.
  void WaitForMessages() override { QCoreApplication::processEvents(); }
  uint32_t now = 0;
};

// Runs the whole path from an unknown text to an operand: Enter in the editor opens the creation
// form, the form answers through the globals, and the operand is built from the name, the element
// count and the type the cell needs.
TEST_F(LadderViewTest, AnUnknownNameIsCreatedThroughTheCreationFormAndBecomesTheOperand) {
  // Static because the registered task keeps pointing at it after this test has returned.
  static CreationForm creation;
  QuickClock clock;
  SetEngineClock(&clock);
  struct Case {
    uint8_t kind;
    int column;
    bool accept;
    int count;
    std::string operand;
    int type;
  };
  SetPins({{"Preset", 4}}, {{"Done", 3}, {"Count", 4}});
  g().SetCurrent(g().CellAt(Row(), 4));
  ASSERT_TRUE(g().PlaceBlock("Timer"));
  // The block starts at column 4, so its outputs stand in column 5, and Count, the second one, is
  // a row below Done. Its type 4 makes it a non-Boolean output.
  Cellule* count = g().CellAt(Row() + 1, 5);
  ASSERT_EQ(count->Connection, lc::NonBoolOutput);
  // One element gives the plain name. With four elements the operand points at the first: Valve[1]
  // for the block output, and Valve[1].0 for the contact, which needs a Boolean and so takes a bit
  // of it. A refusal leaves the operand empty.
  for (const Case& k : std::vector<Case>{{lk::OpenContact, 0, true, 1, "Valve", 3},
                                         {lk::OpenContact, 0, true, 4, "Valve[1].0", 3},
                                         {lk::BlockOutput, 5, true, 4, "Valve[1]", 4},
                                         {lk::OpenContact, 0, false, 1, "", 3}}) {
    // The output cell belongs to the block placed above and is used again as it is; a contact is
    // placed anew on the same cell for each of its cases.
    Cellule* c = k.kind == lk::BlockOutput ? count : Put(g(), Row(), 0, k.kind);
    // Without this the result of the case before could pass for the result of this one.
    c->Operand.clear();
    creation.accept = k.accept;
    creation.count = k.count;
    g().SetCurrent(c);
    Key(Qt::Key_Return);
    // The blanks around the name must be gone by the time the form sees it, as the proposed name
    // below shows.
    view->Editor()->setText("  Valve ");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    EXPECT_EQ(c->Operand, k.operand) << k.operand;
    EXPECT_EQ(creation.proposed, "Valve");
    EXPECT_EQ(creation.type, k.type);
  }
  // The clock is a local variable, so the engine has to let go of it before the test returns.
  SetEngineClock(nullptr);
}

// ---- Keys

TEST_F(LadderViewTest, KeysMoveTheCurrentCellAndDownIsRefusedOnAFullLastSegment) {
  Cellule* start = g().CellAt(Row(), 3);
  g().SetCurrent(start);
  // Marked by hand, to show that moving the cursor with a plain key drops the selection.
  start->Selected = true;
  Key(Qt::Key_Right);
  EXPECT_EQ(g().Current, g().CellAt(Row(), 4));
  EXPECT_FALSE(start->Selected);
  Key(Qt::Key_End);
  EXPECT_EQ(g().Current, g().CellAt(Row(), g().LastColumnIndex()));
  Key(Qt::Key_Home);
  EXPECT_EQ(g().Current, g().CellAt(Row(), 0));
  Key(Qt::Key_Down);  // appends a row
  // The grid starts with two rows and the cursor is in the last one, so Down has to make row 2
  // before it can move there.
  EXPECT_EQ(g().RowCount, 3);
  EXPECT_EQ(g().Current, g().CellAt(2, 0));
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(g().Current, g().Cells.back().get());
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(g().Current, g().Cells.front().get());
  Key(Qt::Key_Up);  // no neighbour: nothing
  EXPECT_EQ(g().Current, g().Cells.front().get());

  while (g().SegmentRowCount(g().CellAt(g().RowCount - 1, 0)) < 16) ASSERT_TRUE(g().AddRow(false, true));
  // The segment now has its full 16 rows. Down may neither append a row nor move the cursor, and
  // column 2 shows that the column is kept as well.
  g().SetCurrent(g().CellAt(g().RowCount - 1, 2));
  int rows = g().RowCount;
  Key(Qt::Key_Down);
  EXPECT_EQ(g().RowCount, rows);
  EXPECT_EQ(g().Current, g().CellAt(rows - 1, 2));
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_GT(view->ScrollY, 0) << "the current cell was scrolled into view";
  // ClientRect takes the scroll position into account, so this holds only if the view scrolled far
  // enough to show the whole height of the cell.
  EXPECT_LE(view->ClientRect(g().Current).bottom(), view->ClientHeight());
}

// Each kind is placed with the cursor in its own column of one row. F7 comes last in the list
// because it carries the cursor away to the coil column.
TEST_F(LadderViewTest, FunctionKeysPlaceTheirKinds) {
  struct Case {
    int key;
    int column;
    uint8_t kind;
  };
  for (const Case& k : std::vector<Case>{{Qt::Key_F1, 0, lk::OpenContact},
                                         {Qt::Key_F2, 1, lk::ClosedContact},
                                         {Qt::Key_F3, 2, lk::Wire},
                                         {Qt::Key_F5, 4, lk::RisingEdge},
                                         {Qt::Key_F6, 5, lk::FallingEdge},
                                         {Qt::Key_F8, 6, lk::Comment},
                                         {Qt::Key_F7, 7, lk::Coil}}) {
    g().SetCurrent(g().CellAt(Row(), k.column));
    Key(k.key);
    // A coil goes to the coil column whichever column the cursor was in; the other kinds stay
    // where they were placed.
    int placed = k.kind == lk::Coil ? g().CoilColumnIndex() : k.column;
    EXPECT_EQ(g().CellAt(Row(), placed)->Kind, k.kind) << "key F" << k.key - Qt::Key_F1 + 1;
  }
  EXPECT_EQ(g().Current, g().CellAt(Row(), g().CoilColumnIndex())) << "the coil takes the cursor along";
  g().SetCurrent(g().CellAt(Row(), 2));
  Key(Qt::Key_F3);
  EXPECT_EQ(g().Current, g().CellAt(Row(), 3)) << "F3 moves right";
  g().SetCurrent(g().CellAt(Row(), 2));
  Key(Qt::Key_F4);
  // A branch is stored in the cell to the left of the cursor: with the cursor in column 2 it is
  // column 1 that gets the vertical link.
  EXPECT_TRUE(g().CellAt(Row(), 1)->VerticalLink);
  int rows = g().RowCount;
  Key(Qt::Key_F9);
  // A new segment brings two rows, and the first of them, whose index is the old row count, opens
  // with the segment start.
  EXPECT_EQ(g().RowCount, rows + 2);
  EXPECT_EQ(g().CellAt(rows, 0)->Kind, lk::SegmentStart);
  // Esc ends a tool and asks the tool bar to reset.
  view->SetCursorIndex(ladtool::Coil);
  Key(Qt::Key_Escape);
  // Index 0 means that no tool is active.
  EXPECT_EQ(view->CursorIndex(), 0);
  EXPECT_TRUE(view->ToolResetRequested);
  EXPECT_FALSE(view->Editor()->isVisible());
}

// ---- Mouse tools and gestures

TEST_F(LadderViewTest, PlacementToolsStayTheBlockToolEndsAndTheRightButtonEndsATool) {
  view->SetCursorIndex(ladtool::ClosedContact);
  Click(g().CellAt(Row(), 0));
  Click(g().CellAt(Row(), 1));
  EXPECT_EQ(g().CellAt(Row(), 0)->Kind, lk::ClosedContact);
  EXPECT_EQ(g().CellAt(Row(), 1)->Kind, lk::ClosedContact);
  EXPECT_EQ(view->CursorIndex(), ladtool::ClosedContact);
  QTest::mouseClick(view.get(), Qt::RightButton, {}, Centre(g().CellAt(Row(), 2)));
  EXPECT_EQ(view->CursorIndex(), 0);
  EXPECT_TRUE(view->ToolResetRequested);

  // Taken back so that the check below proves the block tool asked for the reset, not the right
  // button before it.
  view->ToolResetRequested = false;
  SetPins({{"In", 3}}, {{"Out", 3}});
  ChosenBlockType = "Pulse";
  view->SetCursorIndex(ladtool::Block);
  Click(g().CellAt(Row(), 3));
  EXPECT_EQ(g().CellAt(Row(), 3)->Kind, lk::BlockEntry);
  EXPECT_EQ(view->CursorIndex(), 0);
  EXPECT_TRUE(view->ToolResetRequested);
  // The chosen type is a global and would otherwise still be set for the next test.
  ChosenBlockType.clear();

  // A click below the last row appends rows down to it.
  const Cellule* last = g().CellAt(g().RowCount - 1, 0);
  // The bottom of a rectangle in Qt is its last pixel line. With rows of 40 pixels the point lies
  // 119 below the top of the last row, which is inside the second missing row (80 to 119), so two
  // rows are appended.
  QPoint below(Centre(last).x(), view->ClientRect(last).bottom() + 2 * last->Height);
  int rows = g().RowCount;
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, below);
  EXPECT_EQ(g().RowCount, rows + 2);
}

TEST_F(LadderViewTest, LinksMakeWiresAlongARowAndBranchesDownAColumn) {
  g().AddRow(true, true);
  g().AddRow(true, true);
  view->SetCursorIndex(ladtool::Link);
  // The cell where the drag starts gets a wire and the one where it ends does not: from 1 to 5 the
  // wires fill columns 1 to 4.
  Drag(Centre(g().CellAt(Row(), 1)), Centre(g().CellAt(Row(), 5)));
  for (int c = 1; c < 5; ++c) EXPECT_EQ(g().CellAt(Row(), c)->Kind, lk::Wire) << c;
  EXPECT_EQ(g().CellAt(Row(), 5)->Kind, lk::Empty);
  // A vertical link joins a cell to the one beneath it, so a branch over three rows needs two
  // links and the last row has none. As with F4 they are stored one column to the left, in column
  // 2 for a drag down column 3.
  Drag(Centre(g().CellAt(Row(), 3)), Centre(g().CellAt(Row() + 2, 3)));
  EXPECT_TRUE(g().CellAt(Row(), 2)->VerticalLink);
  EXPECT_TRUE(g().CellAt(Row() + 1, 2)->VerticalLink);
  EXPECT_FALSE(g().CellAt(Row() + 2, 2)->VerticalLink);
  EXPECT_EQ(view->CursorIndex(), ladtool::Link);

  // While linking the pointer stays in the segment, below and right of the pressed cell.
  QPoint from = Centre(g().CellAt(Row() + 1, 4));
  QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
  ASSERT_EQ(view->CurrentGesture(), LadderView::Linking);
  ASSERT_TRUE(view->Confinement());
  // The confinement has a value just while the gesture lasts, so it is tested before it is read
  // here and must be gone after the release.
  QRect bounds = *view->Confinement();
  EXPECT_EQ(bounds.topLeft(), view->ClientRect(g().CellAt(Row() + 1, 4)).topLeft());
  EXPECT_EQ(bounds.bottom(), view->ClientRect(g().CellAt(g().RowCount - 1, 0)).bottom());
  // This point is far above and left of the pressed cell. Held inside the bounds it falls on the
  // pressed cell itself, so the link has no length and makes no wire.
  QTest::mouseMove(view.get(), QPoint(2, 2));
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(view->Confinement());
  EXPECT_EQ(g().CellAt(Row() + 1, 4)->Kind, lk::Empty) << "the link ended on its own cell";
}

TEST_F(LadderViewTest, ABandUnderTenPixelsSelectsNothingAndOneBlockCellShowsTheWholeBlockSelected) {
  SetPins({{"In", 3}, {"Preset", 4}}, {{"Done", 3}, {"Count", 4}});
  g().SetCurrent(g().CellAt(Row(), 4));
  ASSERT_TRUE(g().PlaceBlock("Counter"));
  Cellule* contact = Put(g(), Row(), 0, lk::OpenContact, "A");
  // On the left the power input takes the first row, so two more inputs make the block three rows
  // high. This is its bottom right cell, below both outputs.
  Cellule* out = g().CellAt(Row() + 2, 5);
  ASSERT_EQ(out->Kind, lk::BlockOutput);
  QPoint at = Centre(out);
  Drag(at, at + QPoint(9, 0));
  EXPECT_FALSE(g().SelectionExists);
  // Twelve pixels across are enough although the drag is just three high, so one side reaching the
  // limit makes a band.
  Drag(at, at + QPoint(12, 3));
  // The flag is set on the touched cell alone; that the whole block looks selected is a matter of
  // painting, checked by the pixels below.
  EXPECT_TRUE(out->Selected);
  EXPECT_FALSE(g().CellAt(Row(), 4)->Selected);
  EXPECT_FALSE(contact->Selected);
  // Moves the cursor off the block, so that the mark of the current cell cannot mix with the
  // selection marks being read.
  g().SetCurrent(contact);
  view->Repaint();
  QImage image = Shot();
  const QColor orange(0xFF, 0x80, 0), grey(0x80, 0x80, 0x80);
  QRect first = view->ClientRect(g().CellAt(Row(), 4)), last = view->ClientRect(g().CellAt(Row() + 2, 5));
  EXPECT_EQ(image.pixelColor(first.left() + 1, first.top() + 1), orange) << "the block's top-left handle";
  EXPECT_EQ(image.pixelColor(last.right() - 1, last.bottom() - 1), orange) << "its bottom-right handle";
  // Read eight pixels below the middle, because the wire of the power input runs at half height.
  EXPECT_EQ(image.pixelColor(first.left(), first.center().y() + 8), grey) << "its frame";
  QRect middle = view->ClientRect(g().CellAt(Row() + 1, 5));
  EXPECT_EQ(image.pixelColor(middle.right(), middle.top() + 1), grey);
}

TEST_F(LadderViewTest, ADragOfOneAndAHalfCellsMovesTheSelectionByOneCell) {
  Cellule* c = Put(g(), Row(), 1, lk::OpenContact, "Motor");
  Click(c, Qt::ShiftModifier);
  ASSERT_TRUE(c->Selected);
  int w = c->Width;
  // The distance is counted in whole cells: with a width of 60, 90 pixels make one cell and the
  // rest is dropped. The pointer itself ends at the border of columns 2 and 3, so the cell beneath
  // it does not decide.
  Drag(Centre(c), Centre(c) + QPoint(w * 3 / 2, 0), 6);
  EXPECT_EQ(g().CellAt(Row(), 1)->Kind, lk::Empty);
  EXPECT_EQ(g().CellAt(Row(), 2)->Kind, lk::OpenContact);
  EXPECT_EQ(g().CellAt(Row(), 2)->Operand, "Motor");
  EXPECT_EQ(g().CellAt(Row(), 3)->Kind, lk::Empty);
  // A single Undo takes back the whole drag, not one step of it.
  g().Undo();
  EXPECT_EQ(g().CellAt(Row(), 1)->Operand, "Motor");
}

TEST_F(LadderViewTest, DraggingOnAnEmptyCellPansTheView) {
  // Made small so that the grid is wider than the view and there is room to scroll.
  view->resize(300, 200);
  Cellule* empty = g().CellAt(Row(), 2);
  view->ScrollTo(100, 0);
  // Worked out after the scrolling, because the position of a cell in the view changes with it.
  QPoint from = Centre(empty);
  QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
  EXPECT_EQ(view->CursorIndex(), ladtool::Pan);
  QTest::mouseMove(view.get(), from + QPoint(-30, 0));
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, from + QPoint(-30, 0));
  // The content follows the pointer, so moving it 30 to the left adds 30 to the scroll position:
  // 100 becomes 130.
  EXPECT_EQ(view->ScrollX, 130);
  EXPECT_EQ(view->CursorIndex(), 0);
}

// ---- Hints and drops

TEST_F(LadderViewTest, HintsShowTheCommentAndADroppedNameBecomesTheOperand) {
  Mnemonics.AddMnemonic("Motor", "Pump", "Moteur de la pompe");
  Cellule* c = Put(g(), Row(), 0, lk::OpenContact, "Motor");
  // Fetches the comment for the operand, which Put wrote straight into the cell; the hint is then
  // the last of the three texts of the entry.
  g().LookUpMnemonic(c);
  QTest::mouseMove(view.get(), Centre(c));
  EXPECT_EQ(view->CurrentHint(), "Moteur de la pompe");

  // A name dragged from another object of the window onto the contact.
  QWidget window;
  window.resize(1200, 600);
  auto* source = new FBase(&window);
  source->setGeometry(0, 0, 50, 50);
  view->setParent(&window);
  view->move(60, 0);
  window.show();
  QApplication::processEvents();
  // Puts the source into the state of an object being pressed, with no real mouse press, before
  // the drag is started from it.
  source->PressLatch = true;
  CurrentObject = source;
  StartObjectDrag(u"Lamp");
  CurrentObject = nullptr;
  Cellule* coil = Put(g(), Row(), 1, lk::Coil);
  // Qt sends the release to the widget that was pressed, not to the one under the pointer. The
  // target is therefore turned from view to window to source coordinates, and lies outside the
  // source's own 50 by 50 pixels.
  QPoint over = source->mapFrom(&window, view->mapTo(&window, Centre(coil)));
  QTest::mouseRelease(source, Qt::LeftButton, {}, over);
  QApplication::processEvents();
  EXPECT_EQ(coil->Operand, "Lamp");
  // The fixture owns the view, so it must leave the window before the window is destroyed and
  // deletes its children with it.
  view->setParent(nullptr);
}

// ---- Find and replace

TEST_F(LadderViewTest, FindWalksTheGridRowByRowAndSaysWhenNothingIsLeft) {
  Put(g(), Row(), 3, lk::OpenContact, "Motor");
  g().AddRow(true, true);
  Put(g(), Row() + 1, 0, lk::ClosedContact, "motor2");
  LadderFindDialog* find = view->FindDialog(false);
  // The search drops the blanks around the text and ignores case, and without the whole word
  // option it also finds motor2.
  find->SetFindText(u"  MOTOR ");
  ASSERT_TRUE(view->FindVariable(*find));
  EXPECT_EQ(g().Current, g().CellAt(Row(), 3));
  EXPECT_TRUE(g().Current->Selected);
  ASSERT_TRUE(view->FindVariable(*find));
  EXPECT_EQ(g().Current, g().CellAt(Row() + 1, 0));
  EXPECT_FALSE(view->FindVariable(*find));
  EXPECT_EQ(Informations(), std::vector<std::string>{"Variable MOTOR  Non Trouvée"});
  // A failed search forgets its place and clears the selection, so the next one begins at the top
  // again.
  EXPECT_EQ(g().FindCursor, nullptr);
  EXPECT_FALSE(g().SelectionExists);
  find->SetWholeWord(true);
  ASSERT_TRUE(view->FindVariable(*find));
  EXPECT_EQ(g().Current, g().CellAt(Row(), 3)) << "the next search starts at the top";
  // With whole words motor2 no longer counts, so the first match is also the last.
  ASSERT_TRUE(view->FindVariable(*find) == false);
}

// A grid with matches in a row's last column (a coil's comment) and in the next rows.
class LadderReplace : public LadderViewTest {
 protected:
  void SetUp() override {
    LadderViewTest::SetUp();
    Put(g(), Row(), 0, lk::OpenContact, "A");
    Put(g(), Row(), 1, lk::ClosedContact, "Alarm");
    Cellule* note = g().CellAt(Row(), g().LastColumnIndex());
    // The kind is written straight into the cell, without going through the placement. This match
    // at the very end of a row makes the search step over to the next row.
    note->Kind = lk::Comment;
    note->Operand = "a";
    g().AddRow(true, true);
    Put(g(), Row() + 1, 0, lk::OpenContact, "B");
    Put(g(), Row() + 1, 2, lk::OpenContact, "a");
    dialog = view->FindDialog(true);
  }
  // The four cells that hold an A, in the order the search meets them; the cell with B is left
  // out.
  std::vector<std::string> Operands() {
    return {g().CellAt(Row(), 0)->Operand, g().CellAt(Row(), 1)->Operand,
            g().CellAt(Row(), g().LastColumnIndex())->Operand, g().CellAt(Row() + 1, 2)->Operand};
  }
  LadderFindDialog* dialog = nullptr;
};

// The new text differs from the searched one just in case and so still matches after the
// replacement. The run must end all the same, which it does by going on from each cell it has
// changed. Alarm is no whole word match and stays.
TEST_F(LadderReplace, ReplaceAllWithWholeWordsPutsTheTextIntoEveryMatchingCellAndEnds) {
  dialog->SetFindText(u"A");
  dialog->SetReplaceText(u"a");
  dialog->SetWholeWord(true);
  view->ReplaceVariable(*dialog, true);
  EXPECT_EQ(Operands(), (std::vector<std::string>{"a", "Alarm", "a", "a"}));
  // Replacing everything ends with the same message as a search that finds nothing more, so here
  // it marks the normal end.
  EXPECT_EQ(Informations(), std::vector<std::string>{"Variable A  Non Trouvée"});
  EXPECT_TRUE(g().Modified);
}

TEST_F(LadderReplace, ReplaceAllOfATextThatStillMatchesEnds) {
  dialog->SetFindText(u" a ");  // replaced as the trimmed text
  dialog->SetReplaceText(u"AB");
  view->ReplaceVariable(*dialog, true);
  // One replacement is made in each cell: Alarm becomes ABlarm and its second a stays. AB contains
  // an A again, but the cell is not visited a second time.
  EXPECT_EQ(Operands(), (std::vector<std::string>{"AB", "ABlarm", "AB", "AB"}));
  EXPECT_EQ(Informations().size(), 1u);
}

TEST_F(LadderReplace, ReplaceOneReplacesTheFoundCellAndFindsTheNext) {
  dialog->SetFindText(u"alarm ");
  dialog->SetReplaceText(u"Horn");
  // The single replacement works on the cell found last, so a search has to come first.
  ASSERT_TRUE(view->FindVariable(*dialog));
  view->ReplaceVariable(*dialog, false);
  EXPECT_EQ(g().CellAt(Row(), 1)->Operand, "Horn");
  // The cell's comment is renewed together with its operand; for Horn it is the name itself.
  EXPECT_EQ(g().CellAt(Row(), 1)->Comment, "Horn");
  EXPECT_EQ(g().FindCursor, nullptr) << "no other match";
}

// ---- Zoom and scrolling

TEST_F(LadderViewTest, ZoomStopsAtItsEndsAndKeepsTheGridsModifiedFlag) {
  g().Modified = false;
  int width = g().CellAt(Row(), 0)->Width;
  view->ZoomIn();
  EXPECT_EQ(g().ZoomLevel, 3);
  EXPECT_GT(g().CellAt(Row(), 0)->Width, width);
  // Taken at the highest level, so that the second ZoomIn can be shown to change neither the state
  // nor the size.
  std::string state = g().StateBytes();
  int virtualWidth = g().VirtualWidth;
  view->ZoomIn();
  EXPECT_EQ(g().ZoomLevel, 3);
  EXPECT_EQ(g().VirtualWidth, virtualWidth);
  EXPECT_EQ(g().StateBytes(), state);
  // Goes down from 3 to the lowest level, 0, and asks once more to show that it stays there.
  for (int level : {2, 1, 0, 0}) {
    view->ZoomOut();
    EXPECT_EQ(g().ZoomLevel, level);
  }
  EXPECT_FALSE(g().Modified);
  // The first scroll bar among the children is the horizontal one; its range has to follow the
  // width the zoom left behind.
  auto* across = view->findChildren<QScrollBar*>()[0];
  EXPECT_EQ(across->maximum(), view->RangeX());
}

// ---- Painting

TEST_F(LadderViewTest, PaintsContactsCoilsBlocksAndMarks) {
  SetPins({{"Preset", 4}}, {{"Done", 3}});
  Cellule* contact = Put(g(), Row(), 0, lk::OpenContact, "A");
  Cellule* closed = Put(g(), Row(), 1, lk::ClosedContact, "B");
  // The coil itself moves to the coil column. The cell returned here is the one in column 7, which
  // ends up holding a wire that leads to it.
  Cellule* coil = Put(g(), Row(), 7, lk::Coil, "Motor");
  g().SetCurrent(g().CellAt(Row(), 3));
  ASSERT_TRUE(g().PlaceBlock("Timer"));
  g().SetCurrent(contact);
  closed->Selected = true;
  view->Repaint();
  QImage image = Shot();
  // Kept for looking at by eye; no check depends on the file.
  image.save(QString(LADDER_SHOTS) + "/ladder_view.png");
  const QColor black(Qt::black), white(Qt::white), blue(0, 0, 0xFF), orange(0xFF, 0x80, 0), face(0xD6, 0xD6, 0xD6);

  auto at = [&](const Cellule* c, int dx, int dy) { return image.pixelColor(view->ClientRect(c).topLeft() + QPoint(dx, dy)); };
  // F is the height at which the wires run, cx the middle of the cell, and sw and sh are half the
  // size of the symbol. The points below are measured from these, so they follow the cell size.
  int F = contact->Height / 2, cx = contact->Width / 2, sw = contact->SymbolHalfWidth, sh = contact->SymbolHalfHeight;
  EXPECT_EQ(at(contact, cx - sw - 1, F + sh - 1), black) << "the contact's left bar";
  EXPECT_EQ(at(contact, cx + sw + 1, F - sh + 1), black) << "its right bar";
  // The same point tells the two contacts apart: it is blank in the open one and lies on the
  // diagonal of the closed one.
  EXPECT_EQ(at(contact, cx, F), white) << "no wire between the bars";
  EXPECT_EQ(at(contact, cx - sw - 4, F), black) << "the wire to the bar";
  EXPECT_EQ(at(contact, 1, F), blue) << "the current cell's mark";
  EXPECT_EQ(at(closed, cx, F), black) << "the closed contact's diagonal";
  EXPECT_EQ(at(closed, 1, 1), orange) << "a selection handle";

  Cellule* placed = g().CellAt(Row(), g().CoilColumnIndex());
  ASSERT_EQ(placed->Kind, lk::Coil);
  int r = sh + 2;
  EXPECT_EQ(at(placed, cx - r, F), black) << "the coil's left arc";
  EXPECT_EQ(at(placed, cx + r, F), black) << "its right arc";
  // A coil is drawn as two arcs, left and right, so a circle of this radius must be open at its
  // top and bottom.
  EXPECT_EQ(at(placed, cx, F - r), white) << "its top is covered";
  EXPECT_EQ(at(placed, cx, F + r), white) << "its bottom is covered";
  EXPECT_EQ(at(coil, 2, F), black) << "a wire leads to the coil";

  Cellule* entry = g().CellAt(Row(), 3);
  // The block's outline stands this far in from the cell's edge, and the strip outside it carries
  // the short wires of the pins.
  int inset = g().Geometry().PinInset;
  EXPECT_EQ(at(entry, inset + 4, entry->Height - 3), face) << "the block's face";
  EXPECT_EQ(at(entry, inset, entry->Height - 3), black) << "its outline";
  EXPECT_EQ(at(entry, inset / 2, F), black) << "the power input";
  Cellule* output = g().CellAt(Row(), 4);
  EXPECT_EQ(at(output, output->Width - inset / 2, F), black) << "a Boolean output's stub";

  // Online, a contact whose state is set is highlighted.
  view->SetOnlineMode(true);
  // No program is running here, so the state is set by hand once the view is online.
  contact->LiveState = true;
  view->Repaint();
  image = Shot();
  // Read to the right of the bar and two pixels above the wire, where neither of them covers the
  // highlight.
  EXPECT_EQ(at(contact, cx + sw + 4, F - 2), QColor(0xC0, 0xC0, 0xC0));
  view->SetOnlineMode(false);
}

// An inverted Boolean pin shows a small white circle on its wire at the face's edge, on the input
// side as on the output side; a pin that is not inverted shows its plain wire.
TEST_F(LadderViewTest, InvertedBooleanPinsShowTheirCircleOnBothSides) {
  SetPins({{"In", 3}}, {{"Q", 3}, {"R", 3}});
  g().SetCurrent(g().CellAt(Row(), 3));
  ASSERT_TRUE(g().PlaceBlock("Gate"));
  Cellule* output = g().CellAt(Row(), 4);
  // The first row on the left belongs to the power input, so the pin In is one row down, level
  // with the second output.
  Cellule* input = g().CellAt(Row() + 1, 3);
  Cellule* plain = g().CellAt(Row() + 1, 4);
  for (Cellule* pin : {output, input}) {
    // The inversion works on the current cell, so each pin is clicked first; it serves outputs as
    // well as inputs.
    Click(pin);
    ASSERT_EQ(g().Current, pin);
    ASSERT_TRUE(g().InvertModuleInput());  // the tool bar's inversion, on the current cell
    EXPECT_TRUE(pin->Negated);
  }
  view->Repaint();
  QImage image = Shot();
  image.save(QString(LADDER_SHOTS) + "/ladder_negated_pins.png");
  auto at = [&](const Cellule* c, int dx, int dy) { return image.pixelColor(view->ClientRect(c).topLeft() + QPoint(dx, dy)); };
  // The circle's radius is half of the symbol's half height but at least 2: a half height of 8
  // gives 4, and one of 3 gives 2 rather than 1.
  const int inset = g().Geometry().PinInset, F = output->Height / 2, r = std::max(2, output->SymbolHalfHeight / 2);
  const QColor black(Qt::black), white(Qt::white);
  // The centre lies one radius outside the face, so the circle touches its edge. With a width of
  // 60, an inset of 12 and a radius of 4, that is 52 for an output and 8 for an input.
  const int outX = output->Width - inset + r, inX = inset - r;
  EXPECT_EQ(at(output, outX, F), white) << "the output's circle, white inside";
  EXPECT_EQ(at(output, outX, F - r), black) << "its outline above the wire";
  EXPECT_EQ(at(input, inX, F), white) << "the input's circle";
  EXPECT_EQ(at(input, inX, F - r), black);
  // The same two points on the pin left alone show the opposite colours: the wire runs through and
  // nothing is drawn above it.
  EXPECT_EQ(at(plain, outX, F), black) << "an output not inverted: its wire";
  EXPECT_EQ(at(plain, outX, F - r), white);
}

TEST_F(LadderViewTest, TakesThePlaceOfItsFormsPlaceholder) {
  HmiForm form;
  auto* placeholder = new FBase(form.Client());
  placeholder->SetName("Window1");
  placeholder->setGeometry(10, 20, 400, 300);
  // CreateLadderGrid takes no arguments: it finds its form and the object to replace in these two
  // globals.
  CurrentForm = &form;
  CurrentObject = placeholder;
  uint32_t saved = LadderBackColor;
  LadderBackColor = 0xE0FFFF;
  LadderView* created = CreateLadderGrid();
  LadderBackColor = saved;
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(CurrentObject, created);
  // The name is taken over from the placeholder and reads in capitals.
  EXPECT_EQ(created->Name(), "WINDOW1");
  EXPECT_EQ(created->geometry(), QRect(10, 20, 400, 300));
  EXPECT_EQ(created->Editor()->objectName(), "InternalEdit");
  created->Grid().NewLadder();
  QImage image = created->grab().toImage();
  // The colour number holds blue in its highest byte and red in its lowest, so 0xE0FFFF is red FF,
  // green FF and blue E0. The point is in the bottom right corner, where the background shows.
  EXPECT_EQ(image.pixelColor(created->ClientWidth() - 2, created->ClientHeight() - 2), QColor(0xFF, 0xFF, 0xE0));
  CurrentObject = nullptr;
  // With no current object there is nothing to replace, and no view is made.
  EXPECT_EQ(CreateLadderGrid(), nullptr);
  // The form is a local variable, so the global must not go on pointing at it.
  CurrentForm = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the application is made, because Qt chooses its platform then. A platform
  // set from outside is kept, so the tests can also be watched on a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Widgets need a living application object, so it is made before the tests run and lasts until
  // they have all returned.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#pragma once
// A fieldbus tool's window offscreen on a project folder of the test's own (no printer: prints become
// PDF files; a main form stands apart, so the window under test closes by hiding), driven as a person
// would with the mouse and the keys: cells clicked and typed, drop-down cells picked from their lists,
// variables chosen in their lists and dragged onto the grid, buttons clicked.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

class ToolWindowTest : public DriverTest {
protected:
  // The window's form and the object name of its request grid.
  ToolWindowTest(std::string formName, std::string gridName)
      : formName_(std::move(formName)), gridName_(std::move(gridName)) {}
  // The window's form unit: built once, freed at the end of each run.
  virtual bool InitWindow() = 0;
  virtual void FreeWindow() = 0;
  virtual HmiForm* Window() = 0;

  using DriverTest::Click;
  using DriverTest::Type;

  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ModulesFolder = KPLC_MODULES;
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    new HmiForm;
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeWindow();
    DriverTest::TearDown();
  }
  std::string Path(const std::string& name) const { return project.filePath(QString::fromStdString(name)).toStdString(); }
  std::string File(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Open() {
    if (!Window()) ASSERT_TRUE(InitWindow());
    form = Window();
    form->OpeningFlag = true;
    ShowFormByName(formName_);
    Activate(form);
    Steps(3);
  }
  // A new run of the program on the same project.
  void Restart() {
    FreeWindow();
    ShutdownEngine();
    new HmiForm;
    ApplicationRunning = true;
    Open();
  }
  TQlGrid* Grid() {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(gridName_));
    return dynamic_cast<TQlGrid*>(CurrentObject);
  }
  std::u16string Cell(int col, int row) {
    Grid();
    return GetCellText(col, row);
  }

  // A click on the cell; a row out of view is reached with the arrow keys from the top row shown.
  void Focus(int col, int row) {
    TQlGrid* grid = Grid();
    ASSERT_TRUE(grid);
    QWidget* view = grid->viewport();
    if (!view->rect().contains(grid->CellRect(col, row))) {
      const int top = grid->TopLeft().y();
      Click(view, grid->CellRect(col, top).center());
      for (int r = top; r != row; r += row > top ? 1 : -1) KeyStep(row > top ? Qt::Key_Down : Qt::Key_Up)();
      Steps(1);
    }
    ASSERT_TRUE(view->rect().contains(grid->CellRect(col, row))) << col << "," << row;
    Click(view, grid->CellRect(col, row).center());
    ASSERT_EQ(grid->CurrentCell(), QPoint(col, row));
  }
  // The cell typed: focused, its editor opened with Enter, the old text selected and typed over (or
  // erased), and Enter to keep it.
  void Type(int col, int row, const std::u16string& text) {
    Focus(col, row);
    Key(Qt::Key_Return);
    ASSERT_TRUE(Grid()->EditorShown()) << "the cell " << col << "," << row << " takes typing";
    Key(Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) Key(Qt::Key_Backspace);
    else Type(QString::fromStdU16String(text));
    Key(Qt::Key_Return);
  }
  // The cell's drop-down opened by a double-click on its arrow, and the item clicked in the list.
  void Pick(int col, int row, const std::u16string& item) {
    Focus(col, row);
    TQlGrid* grid = Grid();
    const QRect cell = grid->CellRect(col, row);
    DoubleClick(grid->viewport(), QPoint(cell.right() - 6, cell.center().y()));
    auto* list = qobject_cast<QListWidget*>(grid->DroppedControl.data());
    ASSERT_TRUE(list && list->isVisible()) << "the drop-down of " << col << "," << row;
    const QList<QListWidgetItem*> found = list->findItems(QString::fromStdU16String(item), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << QString::fromStdU16String(item).toStdString();
    const QRect at = list->visualItemRect(found[0]);
    if (list->viewport()->rect().contains(at)) {
      Click(list->viewport(), at.center());
    } else {  // further down the list: the keys move to it, Enter takes it
      Key(Qt::Key_Home);
      while (list->currentItem() != found[0] && list->currentRow() < list->count() - 1) KeyStep(Qt::Key_Down)();
      Key(Qt::Key_Return);
    }
    EXPECT_FALSE(list->isVisible()) << "the list closes";
  }
  // A request cell as a person fills it: drop-down cells picked, the others typed.
  void Enter(int col, int row, const std::u16string& text) {
    if (Grid()->KindOf(col, row) == CellKind::Control && !text.empty()) Pick(col, row, text);
    else Type(col, row, text);
  }

  QStringList Items(const char* combo) {
    auto* box = qobject_cast<QComboBox*>(FindFormComponent(form, combo)->Widget());
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  std::u16string ComboText(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    return GetComboText();
  }
  // An item chosen in a drop-down list: a click on its arrow opens the list (the middle of a box with an
  // edit field is its text), a click on the item takes it.
  void Choose(const char* name, const QString& text) {
    auto* box = qobject_cast<QComboBox*>(FindFormComponent(form, name)->Widget());
    ASSERT_TRUE(box);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Click(box, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(StepUntil([view] { return view->isVisible(); }, 2000)) << name << "'s list opens";
    const QRect at = view->visualRect(box->model()->index(index, 0));
    if (view->viewport()->rect().contains(at)) {
      Click(view->viewport(), at.center());
    } else {
      while (view->currentIndex().row() != index) KeyStep(view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up)();
      Key(Qt::Key_Return);
    }
    ASSERT_EQ(box->currentIndex(), index);
  }
  // A variable chosen in its list, then the list dragged onto the cell and released there.
  void Drop(const char* list, const QString& variable, int col, int row) {
    Choose(list, variable);
    TQlGrid* grid = Grid();
    QWidget* source = FindFormComponent(form, list)->Widget();
    Drag(source, source->rect().center(), grid->viewport(), grid->CellRect(col, row).center());
    Steps(1);
  }
  void Click(const char* button) { Click(form, button); }

  QTemporaryDir project;
  HmiForm* form = nullptr;

private:
  std::string formName_, gridName_;
};

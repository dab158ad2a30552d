#pragma once
// A fieldbus tool's window offscreen on a project folder of the test's own (no printer: prints become
// PDF files; a main form stands apart, so the window under test closes by hiding), driven as a person
// would: typing into its request grid, choosing and dropping variables from its lists, clicking.
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

class ToolWindowTest : public EngineTest {
protected:
  // The window's form and the object name of its request grid.
  ToolWindowTest(std::string formName, std::string gridName)
      : formName_(std::move(formName)), gridName_(std::move(gridName)) {}
  // The window's form unit: built once, freed at the end of each run.
  virtual bool InitWindow() = 0;
  virtual void FreeWindow() = 0;
  virtual HmiForm* Window() = 0;

  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ModulesFolder = KPLC_MODULES;
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    new HmiForm;
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeWindow();
    EngineTest::TearDown();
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
    QApplication::setActiveWindow(form);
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
  void Type(int col, int row, const std::u16string& text) {
    Grid();
    SetCellText(col, row, text);
    Steps(1);
  }
  void Focus(int col, int row) {
    Grid();
    SetCurrentCol(col);
    SetCurrentRow(row);
    Steps(1);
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
  // A variable chosen in a list and dropped on a cell: the list hands its text over on its release, the
  // grid's drop flag is set with the mouse over the cell.
  void Drop(const char* list, const QString& variable, int col, int row) {
    auto* combo = qobject_cast<QComboBox*>(FindFormComponent(form, list)->Widget());
    ASSERT_GE(combo->findText(variable), 0) << variable.toStdString();
    combo->setCurrentIndex(combo->findText(variable));
    FindFormComponent(form, list)->ReleaseLatch = true;
    Steps(1);
    TQlGrid* grid = Grid();
    QTest::mouseMove(grid->viewport(), grid->CellRect(col, row).center());
    HmiObject* target = FindFormComponent(form, gridName_);
    target->Dropped = true;
    target->DropSource = FindFormComponent(form, list);
    Steps(1);
    FindFormComponent(form, list)->ReleaseLatch = false;
  }
  void Click(const char* button) {
    QTest::mouseClick(FindFormComponent(form, button)->Widget(), Qt::LeftButton);
    Steps(1);
  }

  QTemporaryDir project;
  HmiForm* form = nullptr;

private:
  std::string formName_, gridName_;
};

#pragma once
// A fieldbus tool's window offscreen on a project folder of the test's own (no printer: prints become
// PDF files; a main form stands apart, so the window under test closes by hiding, unless the test makes
// it the program's main window), driven as a person would with the mouse and the keys: cells clicked and
// typed, drop-down cells picked from their lists, variables chosen in their lists and dragged onto the
// grid, buttons clicked, popup commands taken.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/tests/endedrun.h"
#include "tools/shared/mpopup.h"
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

  using DriverTest::Choose;
  using DriverTest::Click;
  using DriverTest::Drop;
  using DriverTest::Pick;
  using DriverTest::Type;
  using DriverTest::TypeOver;

  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_TRUE(project.isValid());
    folder = TestWorkFolder(project.path().toStdString());
    ProjectFolder = folder;
    ModulesFolder = KPLC_MODULES;
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    if (!programWindow) new HmiForm;
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeWindow();
    DriverTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }
  std::string File(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Open() {
    if (!Window()) {
      ASSERT_TRUE(InitWindow());
    }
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
    if (!programWindow) new HmiForm;
    ApplicationRunning = true;
    Open();
  }
  TQlGrid* Grid() { return FormGrid(form, gridName_); }
  std::u16string Cell(int col, int row) { return CellText(form, gridName_, col, row); }

  void Focus(int col, int row) { ClickCell(Grid(), col, row); }
  void Type(int col, int row, const std::u16string& text) { Type(Grid(), col, row, QString::fromStdU16String(text)); }
  void Pick(int col, int row, const std::u16string& item) { Pick(Grid(), col, row, QString::fromStdU16String(item)); }
  // A request cell as a person fills it: drop-down cells picked, the others typed.
  void Enter(int col, int row, const std::u16string& text) {
    if (Grid()->KindOf(col, row) == CellKind::Control && !text.empty()) Pick(col, row, text);
    else Type(col, row, text);
  }

  // A cell typed into as soon as it is clicked, before the window's next pass (a quick hand, or any on a
  // busy machine), follows the clicked cell's rule: the typed column clicked from the chosen one (a
  // drop-down column) takes every key, the chosen one clicked back takes none.
  void ExpectTypedAsSoonAsClicked(int typedCol, int chosenCol, int row, const std::u16string& text) {
    Focus(chosenCol, row);
    const std::u16string chosen = Cell(chosenCol, row);
    TypeAsSoonAsClicked(Grid(), typedCol, row, QString::fromStdU16String(text));
    Steps(1);
    EXPECT_EQ(Cell(typedCol, row), text);
    TypeAsSoonAsClicked(Grid(), chosenCol, row, "x");
    Steps(1);
    EXPECT_EQ(Cell(chosenCol, row), chosen);
  }

  // A request row filled from column 1 on as a person fills it; empty texts leave their cells alone.
  void FillRow(int row, std::initializer_list<const char16_t*> cells) {
    int col = 1;
    for (const char16_t* text : cells) {
      if (*text) Enter(col, row, text);
      ++col;
    }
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
  void Choose(const char* name, const QString& text) { Choose(form, name, text); }
  void Drop(const char* list, const QString& variable, int col, int row) {
    Drop(qobject_cast<QComboBox*>(FindFormComponent(form, list)->Widget()), variable, Grid(), col, row);
  }
  void Click(const char* button) { Click(form, button); }
  // The window's popup menu item of that text (its & marks left out).
  QAction* Item(const QString& text) {
    QMenu* menu = FormPopupMenu(form);
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
      if (a->text().remove('&') == text) return a;
    return nullptr;
  }
  // The item taken, then the window's passes.
  void Command(const QString& text) {
    QAction* item = Item(text);
    ASSERT_TRUE(item && item->isEnabled()) << text.toStdString();
    item->trigger();
    Steps(6);
  }
  void TypeOver(const char* field, const QString& text) { TypeOver(Widget(form, field), text); }

  QTemporaryDir project;
  std::string folder;  // the project's: project's own, or its parent's in an ended run's child
  HmiForm* form = nullptr;
  // Set by a test whose window is the program's own main window, as when the tool runs: its close box
  // ends the program.
  bool programWindow = false;

private:
  std::string formName_, gridName_;
};

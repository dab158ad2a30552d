#pragma once
// Tesker's window offscreen on a project of the test's own (see teskerproject.h), with the steps a
// person takes: typing into cells, dropping variables, clicking buttons, choosing pages.
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "platform/tests/isolated.h"
#include "tools/shared/pagecontrol.h"
#include "tools/tesker/teskerform.h"
#include "tools/tesker/tests/teskerproject.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

class TeskerWindow : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ModulesFolder = KPLC_MODULES;
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: prints become PDF files
    MakeTeskerProject(ProjectFolder, false);
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeTeskerForm();
    EngineTest::TearDown();
  }
  std::string File(const std::string& name) const { return FileText(std::filesystem::path(ProjectFolder) / name); }
  void Open() {
    if (!TeskerForm()) ASSERT_TRUE(InitTeskerForm());
    form = TeskerForm();
    form->OpeningFlag = true;
    ShowFormByName("TESKER");
    QApplication::setActiveWindow(form);
    Steps(3);
  }
  // A new run of the program on the same project.
  void Restart() {
    FreeTeskerForm();
    ShutdownEngine();
    new HmiForm;
    ApplicationRunning = true;
    Open();
  }
  TQlGrid* Grid() {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("Window4"));
    return dynamic_cast<TQlGrid*>(CurrentObject);
  }
  std::u16string Cell(int col, int row) {
    Grid();
    return GetCellText(col, row);
  }
  void Type(int col, int row, const std::u16string& text) {
    Grid();
    SetCellText(col, row, text);
    Steps(2);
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
  // A variable chosen in a list and dropped on a cell.
  void Drop(const char* list, const QString& variable, int col, int row) {
    auto* combo = qobject_cast<QComboBox*>(FindFormComponent(form, list)->Widget());
    ASSERT_GE(combo->findText(variable), 0) << variable.toStdString();
    combo->setCurrentIndex(combo->findText(variable));
    FindFormComponent(form, list)->ReleaseLatch = true;
    Steps(1);
    TQlGrid* grid = Grid();
    QTest::mouseMove(grid->viewport(), grid->CellRect(col, row).center());
    HmiObject* target = FindFormComponent(form, "Window4");
    target->Dropped = true;
    target->DropSource = FindFormComponent(form, list);
    Steps(1);
    FindFormComponent(form, list)->ReleaseLatch = false;
  }
  void Click(const char* button) {
    QTest::mouseClick(FindFormComponent(form, button)->Widget(), Qt::LeftButton);
    Steps(1);
  }
  void FillRow(int row, std::initializer_list<const char16_t*> cells) {
    int col = 0;
    for (const char16_t* text : cells) Type(col++, row, text);
  }
  // Quitter: whether it asked before closing (offscreen questions take their default answer, Yes).
  bool QuitterAsks() {
    ClearPromptLog();
    Click("Button2");
    const bool asked = !PromptLog().empty() && PromptLog()[0].caption == QStringLiteral("Confirmez Quitter");
    EXPECT_FALSE(form->isVisible());
    return asked;
  }
  PageControlWidget* Pages() { return dynamic_cast<PageControlWidget*>(FindFormComponent(form, "Window1")); }

  QTemporaryDir project;
  HmiForm* form = nullptr;
};

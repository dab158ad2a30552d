#pragma once
// The PROFISET window offscreen on a project of the test's own (MVarglob compiled) and the GSD
// fixtures, with the gestures its tests use.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "platform/tests/endedrun.h"
#include "platform/tests/isolated.h"
#include "tools/profiset/profisetform.h"
#include "tools/profiset/slavesheet.h"
#include "tools/profiset/tests/tablekit.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace profiset_test {

class ProfisetWindow : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_TRUE(project.isValid() && gsd.isValid());
    folder = TestWorkFolder(project.path().toStdString());
    ProjectFolder = folder;
    WriteBytes(Path("MVarglob.pas"), "UNIT\r\nInterface\r\nVAR\r\n QW : Word;\r\n IW : Array [0..1] Of Word;\r\n"
                                      " GO : Boolean;\r\n NB : Integer;\r\nBEGIN\r\nEND.\r\n");
    Compiler c;
    ASSERT_TRUE(c.CompileFile(Path("MVarglob.pas"))) << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile());
    for (const char* name : {"COMPACT.GSD", "MODULAR.GSD", "GATEWAY.GSD", "COUPLER.GSD", "TWOLISTS.GSD"})
      ASSERT_TRUE(QFile::copy(QString(GSD_DIR) + "/" + name, gsd.filePath(name)));
    previousFolder = QDir::currentPath();
    QDir::setCurrent(gsd.path());
    SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
      PromptAnswer answer;
      answer.button = (r.flags & 0xF) == MessageBoxYesNo ? AnswerYes : AnswerOk;
      return answer;
    });
  }
  void TearDown() override {
    FreeProfisetForm();
    QDir::setCurrent(previousFolder);
    DriverTest::TearDown();
  }
  // Opened on a table of one head, station 2.
  void OpenOnOneHead() {
    SlaveTable t;
    t.Row(1).SetHead(true);
    t.Row(1).SetStation(2);
    ASSERT_TRUE(SaveSlaveTable(Path("Profiset.DP"), t));
    Open();
  }
  void Open() {
    RegisterRunComponents();
    RegisterToolComponents();
    ApplicationRunning = false;
    ASSERT_TRUE(InitProfisetForm());
    ApplicationRunning = true;
    form = ProfisetForm();
    ShowFormByName("PROFISET");
    form->activateWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    CurrentForm = form;
    Steps(3);
  }
  std::string Path(const char* name) const { return folder + "/" + name; }
  HmiObject* Object(const char* name) { return FindFormComponent(form, name); }
  TQlGrid* Grid() { return FormGrid(form, "Window6"); }
  std::u16string Cell(int col, int row) { return CellText(form, "Window6", col, row); }
  using DriverTest::Type;
  void Type(int col, int row, const std::u16string& text) { Type(Grid(), col, row, QString::fromStdU16String(text)); }
  // A point of the parameters cell of a row where the slave grid shows it: the last column runs past
  // the grid's right edge.
  QPoint ParamsCell(int row) {
    TQlGrid* grid = Grid();
    return (grid->CellRect(9, row) & grid->viewport()->rect()).center();
  }
  // Chooses the GSD file in the file list.
  void ChooseGsd(const char* name) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject("ListBox2"));
    for (int i = 0; i < GetObjectItemCount(); ++i)
      if (GetObjectItemText(i) == QString(name).toStdU16String()) SetObjectItemIndex(i);
    Steps(2);
  }
  // A double click on an item of the module list.
  void AddModule(int index) {
    auto* list = dynamic_cast<QListWidget*>(Object("ListBox3")->Widget());
    ASSERT_TRUE(list);
    ASSERT_LT(index, list->count());
    list->setCurrentRow(index);
    const QPoint at = list->visualItemRect(list->item(index)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    Steps(2);
  }
  using DriverTest::Click;
  void Click(const char* button) {
    QTest::mouseClick(Object(button)->Widget(), Qt::LeftButton);
    Steps(2);
  }

  QTemporaryDir project, gsd;
  std::string folder;  // the project's: project's own, or its parent's in an ended run's child
  QString previousFolder;
  HmiForm* form = nullptr;
};

}  // namespace profiset_test

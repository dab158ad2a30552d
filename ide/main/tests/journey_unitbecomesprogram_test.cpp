// A unit made a program while the run-time holds it: the task window shows what the run-time scans, a
// library until the unit is loaded again, then a program that runs.
#include <QListWidget>
#include <QTreeWidget>

#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/main/tests/kalbenchdriver.h"

namespace {

class UnitBecomesProgram : public KalbenchDriver {
 protected:
  static QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; list && i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  // The task grid's program names.
  static QStringList Programs(TQlGrid* grid) {
    QStringList names;
    for (int row = 1; row < grid->RowCount(); ++row)
      if (const QString name = QString::fromStdU16String(grid->CellText(2, row)).trimmed(); !name.isEmpty())
        names << name;
    return names;
  }
  static QPoint LinePoint(TColMemo* editor, int line) {
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    const int y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
    const int height = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1));
    return {editor->viewport()->width() - 10, y + height / 2};
  }
  // The task window opened from the menu, once it has filled itself from the run-time.
  HmiForm* OpenTasks() {
    Choose(29);
    HmiForm* tasks = Form("StatusMo");
    EXPECT_TRUE(StepUntil([tasks] { return Opened(tasks); }));
    return tasks;
  }
};

TEST_F(UnitBecomesProgram, TheTaskWindowShowsWhatTheRuntimeScans) {
  StartKalbench();
  New("Switch3", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); })) << "a program window opens";
  TColMemo* editor = ProgramWindowEditor(1);
  Click(MainObject("Button38"));  // "Compiler et Charger": the skeleton is a unit
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("NONAME"); }));

  HmiForm* tasks = OpenTasks();
  auto* libraries = qobject_cast<QListWidget*>(Widget(tasks, "ListBox1"));
  auto* grid = dynamic_cast<TQlGrid*>(FindFormComponent(tasks, "Window1"));
  ASSERT_TRUE(libraries && grid);
  EXPECT_TRUE(Items(libraries).contains("NONAME")) << "a unit is a library";

  // Made a program counting in COUNT, saved with Ctrl+S: compiled, not loaded.
  Click(editor->viewport(), LinePoint(editor, 1));
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Type("PROGRAM Noname;");
  Click(editor->viewport(), LinePoint(editor, 5));
  Key(Qt::Key_Return);
  Type("COUNT := COUNT + 1;");
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_NE(Read("Noname.Pas").find("PROGRAM Noname;"), std::string::npos);

  // The task window opened again: the run-time still holds the library, which it does not scan.
  CloseBox(tasks);
  ASSERT_TRUE(StepUntil([tasks] { return !tasks->isVisible(); }));
  OpenTasks();
  EXPECT_TRUE(Items(libraries).contains("NONAME"));
  EXPECT_FALSE(Programs(grid).contains("NONAME")) << "no program the run-time does not scan";
  const int32_t held = LoadedInteger("COUNT");
  Steps(20);
  EXPECT_EQ(LoadedInteger("COUNT"), held);

  // Loaded again by a drop from the tree: now a program, scanned.
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  QTreeWidgetItem* node = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    const auto found = tree->findItems("NONAME", Qt::MatchExactly | Qt::MatchRecursive);
    node = found.size() == 1 ? found[0] : nullptr;
    return node != nullptr;
  }));
  if (!node->parent()->isExpanded()) DoubleClick(tree->viewport(), tree->visualItemRect(node->parent()).center());
  tree->scrollToItem(node);
  Drag(tree->viewport(), tree->visualItemRect(node).center(), grid->viewport(), grid->viewport()->rect().center());
  EXPECT_TRUE(StepUntil([held] { return LoadedInteger("COUNT") > held + 3; })) << "the program is scanned";
  EXPECT_TRUE(StepUntil([&] { return Programs(grid).contains("NONAME") && !Items(libraries).contains("NONAME"); }));
  Picture(tasks, "journey_unit_becomes_program.png");
}

}  // namespace

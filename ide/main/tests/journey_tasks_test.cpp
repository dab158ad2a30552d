// The task window inside the environment: a program compiled while it is open joins its list, and a drag
// from that list or from the project tree onto the task grid loads the program into the run-time, also
// after the list was clicked before. The window stays above the main window.
#include <QListWidget>
#include <QTreeWidget>
#include <QWindow>

#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/grid/tqlgrid.h"

namespace {

class TasksJourney : public KalbenchDriver {
 protected:
  void Compile(const std::string& name) {
    Write(name + ".pas", "Unit " + name + ";\r\nInterface\r\nUses MVarglob;\r\nImplementation\r\nBegin\r\n  COUNT:=COUNT+1;\r\nEnd.\r\n");
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + name + ".pas")) << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile());
  }
  QListWidget* Programs() { return qobject_cast<QListWidget*>(Widget(Form("StatusMo"), "ListBox2")); }
  QWidget* TaskGrid() {
    auto* grid = dynamic_cast<TQlGrid*>(FindFormComponent(Form("StatusMo"), "Window1"));
    return grid ? grid->viewport() : nullptr;
  }
  QListWidgetItem* Offered(const QString& name) {
    auto found = Programs()->findItems(name, Qt::MatchExactly);
    return found.size() == 1 ? found[0] : nullptr;
  }
};

TEST_F(TasksJourney, ProgramsDraggedFromTheListAndTheTreeAreLoaded) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  HmiForm* status = Form("StatusMo");
  ASSERT_TRUE(StepUntil([status] { return status->isVisible(); }));
  ASSERT_TRUE(status->windowHandle());
  EXPECT_EQ(status->windowHandle()->transientParent(), MainForm()->windowHandle())
      << "the task window stays above the main window";

  // Compiled after the window opened: the list shows it without reopening.
  ASSERT_NO_FATAL_FAILURE(Compile("Bump"));
  ASSERT_TRUE(StepUntil([this] { return Offered("BUMP") != nullptr; })) << "the list follows compilations";

  // A click on the item first, then the drag: the drag still starts.
  QListWidget* list = Programs();
  const QPoint at = list->visualItemRect(Offered("BUMP")).center();
  Click(list->viewport(), at);
  Steps(3);
  Drag(list->viewport(), at, TaskGrid(), TaskGrid()->rect().center());
  EXPECT_TRUE(StepUntil([] { return IsProgramLoaded("BUMP"); })) << "dropped from the list";

  // From the project tree, with the task window open beside it.
  ASSERT_NO_FATAL_FAILURE(Compile("Other"));
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  ASSERT_TRUE(tree);
  ProjectTreeChanged = true;  // the tree lists the new source
  ASSERT_TRUE(StepUntil([tree] { return !tree->findItems("OTHER", Qt::MatchExactly | Qt::MatchRecursive).empty(); }));
  QTreeWidgetItem* node = tree->findItems("OTHER", Qt::MatchExactly | Qt::MatchRecursive)[0];
  tree->scrollToItem(node);
  Drag(tree->viewport(), tree->visualItemRect(node).center(), TaskGrid(), TaskGrid()->rect().center());
  EXPECT_TRUE(StepUntil([] { return IsProgramLoaded("OTHER"); })) << "dropped from the tree";
  EXPECT_TRUE(status->isVisible());
  Picture(status, "journey_tasks.png");
}

}  // namespace

// The project's global variables through the whole environment: the global-variable editor inside the
// main window, saved from the tool bar, and a variable it adds known at once while the run-time runs.
#include <QTreeWidget>

#include "editors/source/colmemo.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/project/editorstate.h"

namespace {

class GlobalsJourney : public KalbenchDriver {
 protected:
  // Double-clicks the project tree's node of that text.
  void OpenTreeNode(const QString& text) {
    auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
    ASSERT_TRUE(tree);
    QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    DoubleClick(tree->viewport(), tree->visualItemRect(found.front()).center());
  }
  static TColMemo* GlobalsEditor() {
    HmiObject* object = FindFormComponent(FindFormByName("EDITVARS"), "Window3");
    return object ? dynamic_cast<TColMemo*>(object) : nullptr;
  }
  // Opens the global-variable editor from the project tree, inside the main window.
  void OpenGlobalsEditor() {
    OpenTreeNode("Variables");
    HmiForm* editvars = Form("EditVars");
    ASSERT_TRUE(StepUntil([editvars] { return editvars->isVisible() && GlobalsEditorActive; }, 5000));
    ASSERT_TRUE(GlobalsEditor());
  }
  // A line typed at the end of the editor's text.
  void AppendLine(const QString& line) {
    TColMemo* editor = GlobalsEditor();
    Click(editor->viewport(), {5, 5});
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type(line);
  }
  static int32_t ImageInt(const std::string& name) {
    const TVarRun* v = FindRunVar(name);
    return v && v->Address ? *reinterpret_cast<const int32_t*>(v->Address) : -1;
  }
};

// The editor stays the active window of the main window when the tool bar is clicked: its Save writes
// and compiles the unit, and the environment knows the new variable at once, without a restart.
TEST_F(GlobalsJourney, TheToolBarsSaveWritesTheEditorAndTheNewVariableIsKnownAtOnce) {
  StartKalbench();
  OpenGlobalsEditor();
  AppendLine(" SPEED : Integer=7;");
  Click(MainObject("Button4"));  // "Enregistrer"
  ASSERT_TRUE(StepUntil([this] { return Read("MVarglob.pas").find("SPEED") != std::string::npos; }, 5000))
      << "the tool bar's Save reaches the editor";
  EXPECT_EQ(Read("MVarglob.pas"),
            "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer=42;\r\n SPEED : Integer=7;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_TRUE(Form("EditVars")->isVisible());
  EXPECT_TRUE(GlobalsEditorActive) << "the editor stays the active window";
  EXPECT_EQ(ImageInt("SPEED"), 7) << "the environment's view has the new variable, initialised";
  EXPECT_EQ(ImageInt("COUNT"), 42);

  Picture(MainForm(), "journey_globals_saved.png");
}

}  // namespace

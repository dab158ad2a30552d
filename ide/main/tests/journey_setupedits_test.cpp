// The environment's fieldbus set-up windows edited by hand: what a key, a refused value or a refused save
// leaves in the window and in the project's files.
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/grid/tqlgrid.h"

namespace {

class SetupEdits : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " COUNT : Integer=42;\r\n MOTS : Array[0..9] Of Word;\r\n MARCHE : Boolean;\r\n";
  }
  // The set-up window the menu command opens, shown.
  HmiForm* Open(int command, const std::string& name) {
    Choose(command);
    HmiForm* window = Form(name);
    EXPECT_TRUE(window && StepUntil([window] { return Opened(window); }, 5000)) << name;
    return window;
  }
};

// Delete on a typed cell empties it: the saved configuration holds no character of that key.
TEST_F(SetupEdits, DeleteEmptiesTheSerialSetupsCell) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = Open(35, "SERLINK");
  ASSERT_TRUE(window);
  TQlGrid* grid = FormGrid(window, "Window1");
  Type(grid, 2, 6, "100");
  ClickCell(grid, 2, 6);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(grid->EditorShown()) << "Delete opens no editor";
  EXPECT_EQ(CellText(window, "Window1", 2, 6), u"");
  Click(Widget(window, "Button6"));
  const std::string saved = Read("Serlink.Cfg");
  EXPECT_EQ(saved.find('\x7f'), std::string::npos);
  EXPECT_EQ(saved.find("100"), std::string::npos);
  for (const PromptRequest& r : PromptLog()) EXPECT_EQ(r.text.indexOf("6"), -1) << r.text.toStdString();
}

}  // namespace

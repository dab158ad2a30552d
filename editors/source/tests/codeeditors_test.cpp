// The form code's API on the current editor: editors created in place of placeholders and chosen
// by the current object's name, lines, caret, modified flag, and Windows-1252 lines.
#include <gtest/gtest.h>

#include "editors/source/codeeditors.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/figures/fbase.h"

namespace {

class CodeEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentForm = &form;
    FirstPassFlag = true;
  }
  void TearDown() override {
    FirstPassFlag = false;
    CurrentForm = nullptr;
    CurrentObject = nullptr;
    SetEngineVariant(EngineVariant::Workbench);
  }
  TColMemo* Create(const std::string& name, QRect bounds) {
    auto* placeholder = new FBase(form.Client());
    placeholder->SetName(name);
    placeholder->setGeometry(bounds);
    CurrentObject = placeholder;
    return CreateCodeEditor();
  }

  HmiForm form;
};

TEST_F(CodeEditorsTest, TwoEditorsOnAFormAreChosenByTheCurrentObjectsName) {
  TColMemo* first = Create("Memo1", QRect(0, 0, 200, 100));
  TColMemo* second = Create("Memo2", QRect(0, 100, 200, 100));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(CurrentObject, second);
  EXPECT_EQ(first->ObjectName, "MEMO1");
  EXPECT_EQ(first->parentWidget(), form.Client());
  EXPECT_EQ(second->geometry(), QRect(0, 100, 200, 100));

  ASSERT_TRUE(SelectFormObject("memo1"));
  AddEditorLine("first");
  ASSERT_TRUE(SelectFormObject("MEMO2"));
  AddEditorLine("second a");
  AddEditorLine("second b");
  EXPECT_EQ(first->LineCount(), 1);
  EXPECT_EQ(second->LineCount(), 2);
  EXPECT_EQ(EditorLineCount(), 2);
  EXPECT_EQ(GetEditorLine(1), u"second b");
  EXPECT_EQ(GetEditorLine(2), u"");  // the index equal to the count
  EXPECT_EQ(GetEditorLine(-1), u"");
  SetEditorLine(2, u"ignored");
  SetEditorLine(0, u"changed");
  EXPECT_EQ(second->Line(0), "changed");

  // An object that is no editor: the last editor of the form.
  auto* other = new FBase(form.Client());
  other->SetName("Label1");
  CurrentObject = other;
  EXPECT_EQ(CurrentCodeEditor(), second);

  delete second;
  EXPECT_EQ(CurrentCodeEditor(), first);  // the only one left
  delete first;
  EXPECT_FALSE(HasCodeEditor());
  EXPECT_EQ(EditorLineCount(), 0);
  EXPECT_EQ(GetEditorLine(0), u"");
  EXPECT_FALSE(TakeEditorModified());
}

TEST_F(CodeEditorsTest, OnlyTheFirstPassCreatesAnEditor) {
  FirstPassFlag = false;
  auto* placeholder = new FBase(form.Client());
  placeholder->SetName("Memo1");
  CurrentObject = placeholder;
  EXPECT_EQ(CreateCodeEditor(), nullptr);
  EXPECT_EQ(CurrentObject, placeholder);
}

TEST_F(CodeEditorsTest, CaretSelectionAndModifiedFlag) {
  std::unique_ptr<TColMemo> editor(Create("Memo1", QRect(0, 0, 300, 200)));
  AddEditorLine("alpha");
  AddEditorLine("beta gamma");
  EXPECT_TRUE(TakeEditorModified());
  EXPECT_FALSE(TakeEditorModified());
  SetEditorCaret(3, 2);
  EXPECT_EQ(EditorCaretLine(), 2);
  EXPECT_EQ(EditorCaretColumn(), 3);
  SetEditorSelStart(2, 6);
  EXPECT_FALSE(EditorHasSelection());
  SetEditorSelEnd(2, 11);
  EXPECT_EQ(editor->selectedText(), "gamma");
  EditorDeleteSelection();
  EXPECT_EQ(GetEditorLine(1), u"beta ");
  EXPECT_TRUE(EditorCanUndo());
  editor->setReadOnly(true);
  EXPECT_FALSE(EditorCanUndo());
}

// Added lines are Windows-1252, in the configuration tools' editors as in the environment's: shown as
// their characters (never as control characters), held as wide text.
TEST_F(CodeEditorsTest, AddedLinesAreWindows1252InTheToolsAsInTheEnvironment) {
  for (EngineVariant variant : {EngineVariant::Workbench, EngineVariant::ConfigurationTool}) {
    SetEngineVariant(variant);
    std::unique_ptr<TColMemo> editor(Create("Memo1", QRect(0, 0, 300, 200)));
    AddEditorLine("caf\xE9 \x80 \x9C \x92 \x97");
    EXPECT_EQ(GetEditorLine(0), u"café € œ ’ —");
    EXPECT_EQ(editor->Line(0), QStringLiteral(u"café € œ ’ —"));
  }
}

}  // namespace

// The parameter forms offscreen on records made from the GSD fixtures: the named values shown, a value
// chosen from a text list opened by the mouse and the keys, typed values kept within their range, Escape
// in a value being typed, the refusal of a text past 255 characters, and the identity form.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "tools/profiset/paramforms.h"
#include "tools/profiset/slavetable.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

const std::string Modular = std::string(GSD_DIR) + "/MODULAR.GSD";
const std::string Compact = std::string(GSD_DIR) + "/COMPACT.GSD";

class ParamForms : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    RegisterRunComponents();
    ApplicationRunning = false;
    ASSERT_TRUE(InitParamForms());
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeParamForms();
    DriverTest::TearDown();
  }
  void Show(HmiForm* f, const char* name) {
    form = f;
    ShowFormByName(name);
    form->activateWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    CurrentForm = form;
    Steps(2);
  }
  std::u16string Cell(int col, int row) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("Window1"));
    return GetCellText(col, row);
  }
  TQlGrid* Grid() { return FormGrid(form, "Window1"); }
  // The value of the row typed in its cell, and Return.
  void Type(int row, const std::u16string& text) {
    DriverTest::Type(Grid(), 2, row, QString::fromStdU16String(text));
    Steps(1);
  }
  SlaveRecord Record(bool head, const std::string& description, const std::string& text, int count) {
    SlaveRecord r;
    r.SetHead(head);
    r.SetStation(2);
    r.SetGsdPath(Modular);
    r.SetDescription(description);
    r.SetParamText(text);
    r.SetParamCount(count);
    return r;
  }
  HmiForm* form = nullptr;
};

TEST_F(ParamForms, HeadValuesFromTextLists) {
  SlaveRecord head = Record(true, "KT Modular", "$00,$05", 2);
  OpenParamForm(head);
  Show(ParamHeadForm(), "PARAMTETE");
  EXPECT_EQ(Cell(1, 0), u"Intitulé");
  EXPECT_EQ(Cell(0, 1), u"1");
  EXPECT_EQ(Cell(1, 1), u"Diagnosis");
  EXPECT_EQ(Cell(2, 1), u"On");
  EXPECT_EQ(Cell(1, 2), u"Filter");
  EXPECT_EQ(Cell(2, 2), u"Normal");
  form->grab().toImage().save(QString(SCREENSHOT_DIR) + "/paramtete.png");
}

// Each gesture drops the chooser down on a value, first of one row and then of another (the list then
// holds the other table's texts); the chosen text's value reaches the parameter bytes.
TEST_F(ParamForms, TheValueChooserOpensFromTheMouseAndTheKeys) {
  enum Gesture { DoubleClick, ArrowClick, AltDown, F4 };
  for (Gesture gesture : {DoubleClick, ArrowClick, AltDown, F4}) {
    SCOPED_TRACE(gesture);
    SlaveRecord head = Record(true, "KT Modular", "$00,$05", 2);
    OpenParamForm(head);
    Show(ParamHeadForm(), "PARAMTETE");
    auto* grid = dynamic_cast<TQlGrid*>(FindFormComponent(form, "Window1"));
    auto* list = dynamic_cast<QListWidget*>(FindFormComponent(form, "ListBox1")->Widget());
    ASSERT_TRUE(grid && list);
    ASSERT_FALSE(list->isVisible());
    const std::tuple<int, const char*, std::vector<QString>, const char*> choices[] = {
        {1, "Off", {"Off", "On"}, "$00,$01"}, {2, "All", {"Normal", "All"}, "$70,$01"}};
    for (const auto& [row, choice, texts, bytes] : choices) {
      const QRect cell = grid->CellRect(2, row);
      const QPoint arrow(cell.right() - 4, cell.center().y());
      switch (gesture) {
        case DoubleClick:  // a press and release, then the double click
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, arrow);
          QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, arrow);
          break;
        case ArrowClick: QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, arrow); break;
        case AltDown:
        case F4:
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
          Steps(1);
          EXPECT_FALSE(list->isVisible()) << "a click on the value itself";
          if (gesture == F4) QTest::keyClick(grid, Qt::Key_F4);
          else QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
          break;
      }
      Steps(2);
      ASSERT_TRUE(list->isVisible()) << row;
      std::vector<QString> shown;
      for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text());
      EXPECT_EQ(shown, texts);
      const QPoint below = grid->viewport()->mapTo(list->parentWidget(), cell.bottomLeft()) + QPoint(0, 1);
      EXPECT_EQ(list->geometry().top(), below.y()) << "below the cell";

      const int index = row == 1 ? 0 : 1;
      const QPoint at = list->visualItemRect(list->item(index)).center();
      QEnterEvent enter{QPointF(at), QPointF(at), QPointF(list->mapToGlobal(at))};
      QApplication::sendEvent(list, &enter);  // the pointer comes onto the list
      QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
      Steps(1);
      QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
      Steps(2);
      EXPECT_EQ(head.ParamText(), bytes);
      EXPECT_EQ(Cell(2, row), QString(choice).toStdU16String());
      EXPECT_FALSE(list->isVisible());
    }
  }
}

TEST_F(ParamForms, TypedModuleValuesStayInTheirRange) {
  SlaveRecord module = Record(false, "2 DIO", "$01,$02", 2);
  OpenParamForm(module);
  Show(ParamModuleForm(), "PARAMMODULE");
  EXPECT_EQ(Cell(1, 1), u"Cycle");
  EXPECT_EQ(Cell(2, 1), u"258");
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"300", "$00,$FF"}, {u"abc", "$00,$0A"}, {u"5", "$00,$0A"}, {u"200", "$00,$C8"}};
  for (auto [typed, text] : cases) {
    Type(1, typed);
    EXPECT_EQ(module.ParamText(), text) << QString::fromStdU16String(typed).toStdString();
  }
  EXPECT_EQ(Cell(2, 1), u"200");
}

// A value typed into as soon as it is clicked, before the window's next pass (a quick hand, or any on a
// busy machine), follows the clicked row's rule: the Cycle value clicked from the row past the parameters
// takes every key, that row clicked from the Cycle value takes none.
TEST_F(ParamForms, AValueTypedAsSoonAsClickedFollowsItsRowsRule) {
  SlaveRecord module = Record(false, "2 DIO", "$01,$02", 2);
  OpenParamForm(module);
  Show(ParamModuleForm(), "PARAMMODULE");
  ClickCell(Grid(), 2, 2);
  TypeAsSoonAsClicked(Grid(), 2, 1, "200");
  Steps(1);
  EXPECT_EQ(module.ParamText(), "$00,$C8");
  TypeAsSoonAsClicked(Grid(), 2, 2, "5");
  Steps(1);
  EXPECT_EQ(Cell(2, 2), u"");
}

// Escape in a value being typed cancels that typing only: the value and its bytes stay, the window
// stays open with the keys on its grid; a further Escape closes the window.
TEST_F(ParamForms, EscapeInAValueBeingTypedCancelsTheTypingOnly) {
  SlaveRecord module = Record(false, "2 DIO", "$01,$02", 2);
  OpenParamForm(module);
  Show(ParamModuleForm(), "PARAMMODULE");
  TypeUnfinished(Grid(), 2, 1, "77");
  Key(Qt::Key_Escape);
  Steps(1);
  EXPECT_TRUE(form->isVisible()) << "the window stays";
  EXPECT_FALSE(Grid()->EditorShown());
  EXPECT_TRUE(Grid()->hasFocus());
  EXPECT_EQ(Cell(2, 1), u"258");
  EXPECT_EQ(module.ParamText(), "$01,$02");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ParamForms, AChangePast255CharactersIsRefused) {
  std::string text = "1";
  for (int i = 1; i < 65; ++i) text += ",1";
  SlaveRecord module = Record(false, "2 DIO", text, 65);
  OpenParamForm(module);
  Show(ParamModuleForm(), "PARAMMODULE");
  Type(1, u"20");
  EXPECT_EQ(module.ParamText(), text) << "the record keeps its text";
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog().back().text, "Texte de paramètres trop long");
  EXPECT_EQ(Cell(2, 1), u"257");
}

TEST_F(ParamForms, IdentityOfTheGsdFile) {
  SlaveRecord head = Record(true, "KT-100", "", 0);
  head.SetGsdPath(Compact);
  head.SetMinSlaveInterval(6);
  OpenParamForm(head);
  OpenInfoForm();
  Show(InfoHeadForm(), "INFOTETE");
  const std::pair<const char*, std::u16string> texts[] = {
      {"Text5", u"Kalvero Test"}, {"Text6", u"KT Compact"}, {"Text7", u"0x4711"}, {"Text8", u"2"}};
  for (const auto& [name, text] : texts) {
    ASSERT_TRUE(SelectFormObject(name));
    EXPECT_EQ(GetObjectText(), text) << name;
  }
  const std::pair<const char*, bool> rates[] = {{"Switch1", true}, {"Switch2", false}, {"Switch9", true}};
  for (const auto& [name, on] : rates) {
    ASSERT_TRUE(SelectFormObject(name));
    EXPECT_EQ(IsObjectChecked(), on) << name;
  }
  ASSERT_TRUE(SelectFormObject("Edit1"));
  EXPECT_EQ(GetObjectValue(), 6);
  form->grab().toImage().save(QString(SCREENSHOT_DIR) + "/infotete.png");

  // A typed interval not above 0 becomes 10, in the edit too.
  auto* edit = dynamic_cast<QLineEdit*>(FindFormComponent(form, "Edit1")->Widget());
  ASSERT_TRUE(edit);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "0");
  Steps(2);
  EXPECT_EQ(head.MinSlaveInterval(), 10);
  EXPECT_EQ(edit->text(), "10");
  edit->selectAll();
  QTest::keyClicks(edit, "25");
  Steps(2);
  EXPECT_EQ(head.MinSlaveInterval(), 25);
}

}  // namespace

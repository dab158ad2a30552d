// The module choice offscreen on a Modules folder of the test's own: which modules it lists, the block
// of the selected one (frame height, labels, picture), Enter and Escape, and the help texts.
#include <QListWidget>
#include <QPlainTextEdit>

#include <filesystem>
#include <fstream>

#include "ide/modules/choixmf.h"
#include "ide/modules/tests/modulekit.h"
#include "pascal/modparams/modparams.h"
#include "unit32/runvisu/runvisu.h"

namespace {

std::string ModuleWith(const std::string& name, int inputs, int outputs, const std::string& firstInput = "in") {
  std::string header = "SObject Procedure " + name + "( Entry : Boolean ";
  for (int i = 0; i < inputs; ++i) header += ";" + (i ? "in" + std::to_string(i) : firstInput) + ":Integer";
  for (int i = 0; i < outputs; ++i) header += ";Var out" + std::to_string(i) + ":IntBool";
  header += ");";
  return "UNIT\r\nInterface\r\nUses Sysplc;\r\n" + header + "\r\nImplementation\r\n" + header + "\r\nBegin\r\nEnd;\r\n";
}

class ModuleChoiceTest : public ModuleWindowTest {
 protected:
  void SetUp() override {
    ModuleWindowTest::SetUp();
    Write("ALPHA.Mf", ModuleWith("ALPHA", 3, 5, "speedlimitsetpoint"));
    Write("ALPHA.KPU", "");
    Write("BRAVO.Mf", ModuleWith("BRAVO", 5, 3));
    Write("BRAVO.KPU", "");
    Write("MOTOR.Mf", ModuleWith("MOTOR", 1, 1));
    Write("MOTOR.IMf", ModuleWith("MOTOR", 1, 1));
    Write("MOTOR.KPU", "");
    Write("UNBUILT.Mf", ModuleWith("UNBUILT", 1, 1));
    ASSERT_TRUE(InitModuleChoice());
    form = ModuleChoiceForm();
  }
  void TearDown() override {
    FreeModuleChoice();
    ModuleWindowTest::TearDown();
  }
  void Show() {
    ShowFormByName("CHOIXMF");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  QListWidget* List() { return qobject_cast<QListWidget*>(Widget(form, "ListBox1")); }
  void Select(int row) {
    List()->setCurrentRow(row);
    Steps(1);
  }
  // A key held for one pass on the list, as a person presses it.
  void Press(Qt::Key key) {
    QTest::keyPress(List(), key);
    Steps(1);
    QTest::keyRelease(List(), key);
    Steps(1);
  }
  int FrameBottom() {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("Frame1"));
    return GetObjectBottom();
  }
  std::string Label(const std::string& name) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(name));
    return QString::fromStdU16String(GetFigureText()).toStdString();
  }
  bool LabelShown(const std::string& name) {
    CurrentForm = form;
    return SelectFormObject(name) && IsObjectVisible();
  }

  HmiForm* form = nullptr;
};

TEST_F(ModuleChoiceTest, ListsBuiltModulesOnceAndDrawsTheirBlocks) {
  Show();
  QStringList listed;
  for (int i = 0; i < List()->count(); ++i) listed << List()->item(i)->text();
  EXPECT_EQ(listed, QStringList({"ALPHA", "BRAVO", "MOTOR"}));

  struct Case {
    int row;
    int bottom;  // frame top 9 + 26 x max(inputs + 1, outputs) + 30
    int inputs, outputs;
    const char* picture;
  } cases[] = {{0, 9 + 160, 3, 5, "CHOIXMF-3-5.png"}, {1, 9 + 186, 5, 3, "CHOIXMF-5-3.png"}};
  for (const Case& c : cases) {
    Select(c.row);
    EXPECT_EQ(FrameBottom(), c.bottom) << c.row;
    EXPECT_EQ(int(BlockInputPins.size()), c.inputs);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(LabelShown("Text" + std::to_string(i)), i <= c.inputs) << i;
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(LabelShown("Text" + std::to_string(10 + i)), i <= c.outputs) << i;
    const QImage shot = form->grab().toImage();
    shot.save(QString(SHOTS) + "/" + c.picture);
    int edge = -1;  // the lowest row of the frame's border in a column through the frame
    for (int y = 0; y < 310; ++y)  // above the help field
      if ((shot.pixel(222, y) & 0xFFFFFF) != 0xC0C0C0u) edge = y;
    EXPECT_GE(edge, c.bottom - 2) << c.row;
    EXPECT_LE(edge, c.bottom) << c.row;
    // The Entry pin: a black line left of the frame, from x 166 to 179 at the height of the name.
    for (int x : {167, 172, 177}) EXPECT_EQ(shot.pixel(x, 23) & 0xFFFFFF, 0u) << x;
  }
  Select(0);
  EXPECT_EQ(Label("Text1"), "Speedlimitsetp");
  EXPECT_EQ(Label("Text11"), "Out0");
  EXPECT_EQ(Label("Text21"), "ALPHA");
}

TEST_F(ModuleChoiceTest, EnterChoosesEscapeDoesNot) {
  Show();
  Select(2);
  Press(Qt::Key_Return);
  EXPECT_EQ(ChosenModuleName, "Motor");
  EXPECT_FALSE(form->isVisible());

  Show();
  EXPECT_EQ(ChosenModuleName, "") << "emptied on opening";
  Select(2);
  Press(Qt::Key_Escape);
  EXPECT_EQ(ChosenModuleName, "");
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ModuleChoiceTest, HelpTextsFollowTheSelection) {
  Write("BRAVO.txt", "Two\r\nlines\r\n");
  Show();
  auto* help = qobject_cast<QPlainTextEdit*>(Widget(form, "Edit1"));
  ASSERT_TRUE(help);
  EXPECT_EQ(help->toPlainText(), "");
  help->setFocus();
  QTest::keyClicks(help, "Alpha help");
  Steps(1);
  Select(1);
  EXPECT_EQ(Read("ALPHA.txt"), "Alpha help\r\n");
  EXPECT_EQ(help->toPlainText(), "Two\nlines");
  Select(2);
  EXPECT_EQ(Read("BRAVO.txt"), "Two\r\nlines\r\n") << "an unchanged text is not written";
  EXPECT_FALSE(Exists("MOTOR.txt"));
}

// A help text in the current folder is shown before the Modules folder's; a changed text goes to the
// Modules folder and the current folder's stays.
TEST_F(ModuleChoiceTest, TheCurrentFoldersHelpTextComesFirst) {
  struct Back {
    std::filesystem::path saved = std::filesystem::current_path();
    ~Back() { std::filesystem::current_path(saved); }
  } back;
  const std::filesystem::path here = std::filesystem::path(ProjectFolder) / "here";
  std::filesystem::create_directory(here);
  std::filesystem::current_path(here);
  std::ofstream(here / "MOTOR.txt", std::ios::binary) << "Local help\r\n";
  Write("MOTOR.txt", "Library help\r\n");
  Write("BRAVO.txt", "Bravo help\r\n");
  Show();
  auto* help = qobject_cast<QPlainTextEdit*>(Widget(form, "Edit1"));
  ASSERT_TRUE(help);
  auto click = [&](int row) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(row)).center());
    Steps(1);
  };
  click(2);
  EXPECT_EQ(help->toPlainText(), "Local help");
  click(1);
  EXPECT_EQ(help->toPlainText(), "Bravo help") << "none here: the Modules folder's";
  click(2);
  help->setFocus();
  QTest::keyClick(help, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(help, " edited");
  Steps(1);
  click(0);
  EXPECT_EQ(Read("MOTOR.txt"), "Local help edited\r\n");
  std::ifstream local(here / "MOTOR.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(local), {}), "Local help\r\n");
}

}  // namespace

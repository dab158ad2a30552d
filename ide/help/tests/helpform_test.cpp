// The help window offscreen over a fixture help folder: the outline, pages shown on a click, chapters
// that navigate nowhere, the search box, a topic handed by another window, back and forward.
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "ide/help/helpform.h"
#include "ide/help/tests/helptree.h"
#include "tools/shared/sout.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class HelpWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MakeHelpTree(dir.path().toStdString());
    HelpPath = dir.path().toStdString();
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
    ASSERT_TRUE(InitHelpForm());
    form = HelpForm();
    ShowFormByName("HELPWIN");
    Steps(1);
  }
  void TearDown() override {
    FreeHelpForm();
    HelpPath.clear();
    EngineTest::TearDown();
  }
  OutlineView* Outline() {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("Window4"));
    return dynamic_cast<Sout*>(GetRunObject())->View();
  }
  QTextBrowser* Browser() { return form->findChild<QTextBrowser*>(); }
  QString Shown() { return Browser()->toPlainText().trimmed(); }
  int Find(const std::u16string& text) {
    for (int p = 1; p <= Outline()->NodeCount(); ++p)
      if (Outline()->NodeText(p) == text) return p;
    return 0;
  }
  void ClickNode(const std::u16string& text) {
    const int position = Find(text);
    ASSERT_NE(position, 0);
    Outline()->SelectNode(position);
    QTreeWidgetItem* item = Outline()->currentItem();
    Outline()->scrollToItem(item);
    QTest::mouseClick(Outline()->viewport(), Qt::LeftButton, {}, Outline()->visualItemRect(item).center());
    Steps(1);
  }
  void Search(const QString& text) {
    auto* edit = FindFormComponent(form, "Edit1")->Widget();
    CurrentForm = form;
    SelectFormObject("Edit1");
    SetEditText(text.toStdU16String());
    edit->setFocus();
    QApplication::setActiveWindow(form);
    QTest::keyClick(edit, Qt::Key_Return);
    Steps(2);
  }
  void Click(const char* button) {
    QTest::mouseClick(FindFormComponent(form, button)->Widget(), Qt::LeftButton);
    Steps(1);
  }

  QTemporaryDir dir;
  HmiForm* form = nullptr;
};

TEST_F(HelpWindowTest, TheOutlineNestsTheContents) {
  const std::vector<std::string> lines = {"Editeurs", "\tLadder", "\t\tContacts", "\tVide",
                                          "Prise en main", "\tEcran principal", "\tPremiers pas"};
  EXPECT_EQ(Outline()->Lines(), lines);
  ASSERT_TRUE(Browser());
}

TEST_F(HelpWindowTest, APageShowsOnAClickAndAChapterNavigatesNowhere) {
  ClickNode(u"Premiers pas");
  EXPECT_EQ(Shown(), "Premiers pas");
  ClickNode(u"Prise en main");
  EXPECT_EQ(Shown(), "Premiers pas");
  ClickNode(u"Contacts");
  EXPECT_EQ(Shown(), "Contacts et bobines");

  Click("Button1");
  EXPECT_EQ(Shown(), "Premiers pas");
  Click("Button2");
  EXPECT_EQ(Shown(), "Contacts et bobines");
}

TEST_F(HelpWindowTest, SearchShowsAndSelectsTheFirstMatchingEntry) {
  Search("ecran_PRINC");
  EXPECT_EQ(Shown(), "Ecran principal");
  EXPECT_EQ(Outline()->SelectedPosition(), Find(u"Ecran principal"));

  Search("absent");
  EXPECT_EQ(Shown(), "Ecran principal") << "no match changes nothing";
  EXPECT_EQ(Outline()->SelectedPosition(), Find(u"Ecran principal"));
}

TEST_F(HelpWindowTest, ATopicFromAnotherWindowRunsAsTheSearch) {
  ShowHelpTopic(u"contacts");
  Steps(1);
  EXPECT_EQ(Shown(), "Contacts et bobines");
}

}  // namespace

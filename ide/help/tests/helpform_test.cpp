// The help window offscreen over a fixture help folder: the outline, pages shown on a click, chapters
// that navigate nowhere, the search box, a topic handed by another window, back and forward.
#include <QTemporaryDir>

#include "ide/help/tests/helptree.h"
#include "ide/help/tests/helpwindow.h"

namespace {

class HelpWindowOverFixture : public HelpWindowTest {
 protected:
  void SetUp() override {
    HelpWindowTest::SetUp();
    MakeHelpTree(dir.path().toStdString());
    Open(dir.path().toStdString());
  }
  QTemporaryDir dir;
};

TEST_F(HelpWindowOverFixture, TheOutlineNestsTheContents) {
  const std::vector<std::string> lines = {"annexes", "\tIndex", "editeurs", "\tLadder", "\t\tContacts", "\tVide",
                                          "prise en main", "\tEcran principal", "\tPremiers pas"};
  EXPECT_EQ(Outline()->Lines(), lines);
  ASSERT_TRUE(Browser());
}

TEST_F(HelpWindowOverFixture, APageShowsOnAClickAndAChapterNavigatesNowhere) {
  ClickNode("Premiers pas");
  EXPECT_EQ(Shown(), "Premiers pas");
  ClickNode("prise en main");
  EXPECT_EQ(Shown(), "Premiers pas");
  ClickNode("Contacts");
  EXPECT_EQ(Shown(), "Contacts et bobines");

  Click(form, "Button1");
  EXPECT_EQ(Shown(), "Premiers pas");
  Click(form, "Button2");
  EXPECT_EQ(Shown(), "Contacts et bobines");
}

TEST_F(HelpWindowOverFixture, SearchShowsAndSelectsTheFirstMatchingEntry) {
  Search("ecran_PRINC");
  EXPECT_EQ(Shown(), "Ecran principal");
  EXPECT_EQ(Outline()->SelectedPosition(), Find(u"Ecran principal"));

  Search("absent");
  EXPECT_EQ(Shown(), "Ecran principal") << "no match changes nothing";
  EXPECT_EQ(Outline()->SelectedPosition(), Find(u"Ecran principal"));
}

TEST_F(HelpWindowOverFixture, ATopicFromAnotherWindowRunsAsTheSearch) {
  ShowHelpTopic(u"contacts");
  Steps(1);
  EXPECT_EQ(Shown(), "Contacts et bobines");
}

}  // namespace

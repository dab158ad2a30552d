// The contents of a fixture help folder, line for line, and the search over them.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ide/help/helpcontents.h"
#include "ide/help/tests/helptree.h"

namespace {

TEST(HelpContents, ChaptersPagesAndSubChaptersInOrder) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  MakeHelpTree(root);
  const HelpContents contents = BuildHelpContents(root);
  // The comparison covers the whole list, so a text file, an images folder or the link "Boucle"
  // turning up as an entry fails it just as a missing page does. "Editeurs" comes second because
  // chapters sort by lower-case name; by its raw name it would precede "annexes".
  const std::vector<std::u16string> lines = {
      u"annexes",
      u"\tIndex",
      u"editeurs",  // no pages: a single entry, its sub-chapters below (which keep their case)
      u"\tLadder",
      u"\t\tContacts",
      u"\tVide",
      u"prise en main",
      u"\tEcran principal",
      u"\tPremiers pas",
  };
  EXPECT_EQ(contents.lines, lines);
  // Index for index with the lines: a title is lower-cased and cut, but its location keeps the
  // name on disk, so "prise en main" pairs with "/Prise_en_main.v2".
  const std::vector<std::string> locations = {
      root + "/annexes",
      root + "/annexes/Index.htm",
      root + "/Editeurs",
      root + "/Editeurs/Ladder",
      root + "/Editeurs/Ladder/Contacts.htm",
      root + "/Editeurs/Vide",
      root + "/Prise_en_main.v2",
      root + "/Prise_en_main.v2/Ecran_principal.html",
      root + "/Prise_en_main.v2/Premiers_pas.htm",
  };
  EXPECT_EQ(contents.locations, locations);
}

TEST(HelpContents, AMissingFolderGivesNothing) {
  EXPECT_TRUE(BuildHelpContents("/nonexistent/help").lines.empty());
}

TEST(HelpContents, SearchReadsUnderscoresAsBlanksInAnyCase) {
  HelpContents contents;
  contents.lines = {u"Editeurs", u"\tLadder", u"Prise en main", u"\tPremiers pas"};
  contents.locations.resize(4);
  struct Case {
    std::u16string text;
    int entry;
  } cases[] = {{u"premiers_pas", 3}, {u"EN MAIN", 2}, {u"lad", 1}, {u"absent", -1}, {u"", -1}};
  for (const Case& c : cases) EXPECT_EQ(FindHelpEntry(contents, c.text), c.entry) << std::string(c.text.begin(), c.text.end());
}

}  // namespace

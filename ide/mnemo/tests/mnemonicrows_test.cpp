// The lines of MNEMOS, the sorted rows and the printed table.
#include <gtest/gtest.h>

#include "ide/mnemo/mnemonicrows.h"

namespace {

// A mnemonic counts as numeric when it is a decimal, signed or $-hex number, and its row gives an
// empty line; a lone $ or 1E3 is text and stays. Variable and mnemonic lose their outer blanks,
// the comment keeps its own.
TEST(MnemonicLine, OnlyRowsWithAVariableAndANonNumericMnemonic) {
  const struct {
    MnemonicRow row;
    std::string line;
  } cases[] = {
      {{"X", "12", "douze"}, ""},
      {{"X", "M12", "douze"}, "X\tM12\tdouze"},
      {{"X", "-7", ""}, ""},
      {{"X", "$1F", ""}, ""},
      {{"X", "$", ""}, "X\t$\t"},
      {{"X", "1E3", ""}, "X\t1E3\t"},
      {{"", "M", "c"}, ""},
      {{"X", "  ", "c"}, ""},
      {{" X ", " M ", " c "}, "X\tM\t c "},
      {{"A\tB", "M\tN", "c\td"}, "A B\tM N\tc d"},  // a tab inside a field would split it on reading
  };
  for (const auto& c : cases) EXPECT_EQ(MnemonicLine(c.row), c.line) << c.row.Variable << "/" << c.row.Mnemonic;
}

TEST(MnemonicLine, TheLineIsCutAt255Characters) {
  const std::string line = MnemonicLine({"V", "M", std::string(300, 'c')});
  // V, M and their two tabs take 4 characters, so 251 of the 300 c's remain.
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, 5), "V\tM\tc");
}

TEST(MnemonicRows, SortingDropsIncompleteRowsAndIgnoresCase) {
  // Five rows go in and three come out: C lacks a mnemonic, MX a variable, and " a2 " returns
  // trimmed.
  const std::vector<MnemonicRow> rows = {
      {"b", "MB", ""}, {"C", "", "no mnemonic"}, {"", "MX", "no variable"}, {"A", "MA", "x"}, {" a2 ", "M", ""}};
  std::vector<std::string> order;
  for (const MnemonicRow& r : SortedCompleteRows(rows)) order.push_back(r.Variable + "/" + r.Mnemonic);
  EXPECT_EQ(order, (std::vector<std::string>{"A/MA", "a2/M", "b/MB"}));
}

TEST(MnemonicRows, PrintedColumnsArePaddedToTheirLongestText) {
  // Six letters plus two blanks make both first columns 8 wide, headings included. The last column
  // gets no padding.
  EXPECT_EQ(MnemonicsPrintText({{"MOTEUR", "M", "pompe"}, {"X", "MARCHE", ""}}, "Var", "Mnemo", "Commentaires"),
            "Var     Mnemo   Commentaires\r\n"
            "MOTEUR  M       pompe\r\n"
            "X       MARCHE  \r\n");
}

}  // namespace

// The cross-reference table from the compiler's reference files, the usage report and CrossRef.txt.
#include "ide/xref/crossrefs.h"

#include <gtest/gtest.h>

#include "ide/xref/tests/xrefkit.h"
#include "platform/tests/isolated.h"

namespace {

// One string per row, its four columns joined by "|", so an empty mnemonic shows as two bars side
// by side and a mismatch prints readably.
std::vector<std::string> Lines(const std::vector<CrossRefRow>& rows) {
  std::vector<std::string> lines;
  for (const CrossRefRow& r : rows) lines.push_back(r.Variable + "|" + r.Mnemonic + "|" + r.Programs + "|" + r.Comment);
  return lines;
}

TEST(CrossReferences, EveryProgramAssigningOnesInParenthesesBuiltinsLeftOut) {
  CompiledProject project;
  // Added in lower case on purpose: the rows below still find "CPT" for COMPTEUR, so the case of a
  // mnemonic's name does not matter.
  Mnemonics.AddMnemonic("compteur", "CPT", "coups de pompe");
  // The global-variable unit has its reference file too.
  EXPECT_EQ(ReferenceFilePrograms(), (std::vector<std::string>{"MVARGLOB", "P1", "P2"}));
  // Parentheses mark an assignment. P1's COMPTEUR := COMPTEUR + 1 both assigns and reads, giving
  // "(P1),P1", and P2 only assigns it, giving "(P2)". Potentiel, read by P1, is a builtin and has
  // no row, while POTENTIEL_MAX keeps its own.
  EXPECT_EQ(Lines(CrossRefRows(BuildCrossReferences(ReferenceFilePrograms()))),
            (std::vector<std::string>{"A[2]||(P2)|", "A[3]||(P1)|", "COMPTEUR|CPT|(P1),P1,(P2)|coups de pompe",
                                      "LAMPE||(P1),P2|", "OCTETS[1]||(P2)|", "POTENTIEL_MAX||P1|"}));
  EXPECT_EQ(Lines(CrossRefRows(BuildCrossReferences({"P2"}))),
            (std::vector<std::string>{"A[2]||(P2)|", "COMPTEUR|CPT|(P2)|coups de pompe", "LAMPE||P2|",
                                      "OCTETS[1]||(P2)|"}));
}

TEST(CrossReferences, BuiltinNamesAreLeftOutOnlyWhenEqual) {
  CompiledProject project;
  // The comparison ignores case, a leading "*", a bit suffix and an index, so the first three
  // lines are dropped. It covers the whole name: one extra letter after POTENTIEL or before
  // WINAPPARITION is enough to keep a row.
  project.Write("H.REF", "potentiel\r\n*WINAPPARITION.1\r\nWINAPPARITION[2]\r\nPOTENTIELS\r\nxWINAPPARITION\r\n");
  EXPECT_EQ(Lines(CrossRefRows(BuildCrossReferences({"H"}))),
            (std::vector<std::string>{"POTENTIELS||H|", "XWINAPPARITION||H|"}));
}

TEST(CrossReferences, ElementsCountForTheirArrayAndByteArraysAreGlobals) {
  CompiledProject project;
  // A[2] and A[3] are two rows of the table but count once, as A. That makes five used names and
  // one unused out of the six globals declared.
  const UsageReport report = MakeUsageReport(BuildCrossReferences(ReferenceFilePrograms()), AllGlobalNames());
  EXPECT_EQ(report.Used, (std::vector<std::string>{"A", "COMPTEUR", "LAMPE", "OCTETS", "POTENTIEL_MAX"}));
  EXPECT_EQ(report.NotUsed, (std::vector<std::string>{"NONUSED"}));

  // With no programs the table is empty, so all six globals move to the unused side.
  const UsageReport none = MakeUsageReport(BuildCrossReferences({}), AllGlobalNames());
  EXPECT_TRUE(none.Used.empty());
  EXPECT_EQ(none.NotUsed.size(), 6u);
}

TEST(CrossRefFile, ReadBackRestoresAllFourColumns) {
  CompiledProject project;
  // Each row strains the file's layout in its own way: empty columns, a name wider than its
  // column, a double blank inside a mnemonic, and a comment holding a leading blank and a tab.
  const std::vector<CrossRefRow> rows = {
      {"COMPTEUR", "CPT", "(P1),P1,(P2)", "coups de pompe"},
      {"A[3]", "", "(P1)", ""},
      {"UN_NOM_DE_VARIABLE_BIEN_PLUS_LONG_QUE_TRENTE", "MNEMO  AVEC BLANCS", "P2", " commentaire\tavec tab"},
  };
  const std::string text = CrossRefFileText(rows, "Variable", "Mnemo", "Localisation");
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Variable       \tMnemo         \tLocalisation");
  // The 46 characters are the name padded to 30, a tab, the mnemonic padded to 14 and a tab.
  EXPECT_EQ(text.substr(text.find("\r\n") + 2, 46),
            "COMPTEUR                      \tCPT           \t");
  ASSERT_TRUE(WriteCrossRefFile(project.Path("CrossRef.txt"), text));
  EXPECT_EQ(Lines(LoadCrossRefFile(project.Path("CrossRef.txt"))), Lines(rows));
  EXPECT_TRUE(LoadCrossRefFile(project.Path("Absent.txt")).empty());
}

TEST(CrossRefPrint, ColumnsPaddedToTheLongestTextOrHeader) {
  // The first column is 8 wide, from both title and name; the second is 5, from "Mnemo", which is
  // longer than "CPT". The comment column is not printed.
  EXPECT_EQ(CrossRefPrintText({{"COMPTEUR", "CPT", "(P1),P1", "non imprimé"}, {"A", "", "P2", ""}}, "Variable", "Mnemo",
                              "Localisation"),
            "Variable Mnemo Localisation\r\n"
            "COMPTEUR  CPT    (P1),P1\r\n"
            "A                P2\r\n");
}

}  // namespace

// PCOmron from the request table: the unit text, the checks that keep cells out of it, the compiled
// unit's state and period, Serveur.cfg and Prog.oco.
#include <gtest/gtest.h>

#include <filesystem>

#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/typecodes.h"
#include "platform/tests/filesizelimit.h"
#include "tools/tesker/omronunit.h"
#include "tools/tesker/tests/teskerproject.h"
#include "unit32/project/kpuwalk.h"

namespace fs = std::filesystem;

namespace {

// The index is the row number: row r sits at g[r], so the vector has one element more than there
// are rows. Rows not listed keep empty cells, which make no request. A number beyond
// TeskerConfigRows would write outside the vector.
OmronGrid Grid(std::initializer_list<std::pair<int, OmronRow>> rows) {
  OmronGrid g(TeskerConfigRows + 1);
  for (const auto& [r, cells] : rows) g[size_t(r)] = cells;
  return g;
}

// The last line gets its CRLF too, because the generated source is compared byte for byte.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

// These bounds and types decide which rows pass: MOTS holds ten words (0 to 9), FLAGS sixteen
// booleans (0 to 15), W1 a single word, and N is an Integer, which a word request refuses.
// Changing them changes the refusals expected below.
GlobalTable Globals() {
  GlobalTable g;
  g["MOTS"] = {pt::Array, pt::Word, 0, 9};
  g["W1"] = {pt::Word};
  g["FLAGS"] = {pt::Array, pt::Boolean, 0, 15};
  g["N"] = {pt::Integer};
  return g;
}

}  // namespace

// Num is the number of the request whose turn it is and moves on only when ExecD returns true.
// With three requests it goes 1, 2, 3, 4, and the closing line puts 4 back to 1.
TEST(OmronUnitText, RequestLinesPaddedAndTheRoundRobinWrapsAfterTheLast) {
  const std::vector<OmronRequest> requests = {
      {1, "RD", "1", "MOTS", "100", 4},
      {2, "WD", "", "W1", "12345", 1},
      {3, "RG", "12", "FLAGS[4]", "7", 4},
  };
  // The settings come as speed, port, parity, stop bits, data bits, but OpenCom takes the data
  // bits first: "2", "8" ends as '8','2'. Units and addresses are padded to two and four digits (1
  // to '01', 7 to '0007'), while the empty unit and the five-digit address pass unchanged.
  EXPECT_EQ(OmronUnitText({"19200", "Com3", "Paire", "2", "8"}, requests),
            Lines({"Uses Serial,Omron,MVarglob,Sysplc;",
                   "Interface",
                   "Implementation",
                   "Var",
                   "  Num : Integer=1;",
                   "Begin",
                   "  If Start_Prog Then ComOmronOk:=OpenCom('3','19200','E','8','2');",
                   "  If ComOmronOk Then",
                   "  Begin",
                   "    If (Num=1) Then If (ExecD('01','RD','0100',4,MOTS,3,StatusOmron[1])) Then Num:=Num+1;",
                   "    If (Num=2) Then If (ExecD('','WD','12345',1,W1,3,StatusOmron[2])) Then Num:=Num+1;",
                   "    If (Num=3) Then If (ExecD('12','RG','0007',4,FLAGS[4],3,StatusOmron[3])) Then Num:=Num+1;",
                   "    If Num=4 Then Num:=1;",
                   "  End;",
                   "  If End_Prog Then DisableCom(3);",
                   "End."}));
}

// Complete rows become requests in grid order; rows missing one of Type, Adresse, Nombre, Variables
// are passed over silently; cells that would write wrong Pascal or outside a variable are refused by row.
TEST(CollectOmronRequests, TakesCheckedRowsAndNamesTheRefusedOnes) {
  // Rows at the limits: row 3 asks for 16 flags and FLAGS has exactly 16; row 13 takes elements 6
  // to 9 of MOTS, the last four; row 14 wants two words of W1, which has one; row 15 starts at
  // element 10, past the upper bound 9. Rows 9 to 11 fail on the variable's type.
  const OmronGrid grid = Grid({
      {1, {"Lecture Mot (DM)", " 100 ", "4", "MOTS", "1", "mesures"}},
      {2, {"Ecriture Mot (DM)", "5", "", "W1", "1", ""}},  // no Nombre: not a request
      {3, {"Lecture Bit Etat (TC)", "7", "16", "FLAGS", "", ""}},
      {4, {"Lecture Mot (XY)", "1", "1", "W1", "1", ""}},
      {5, {"Lecture Mot (DM)", "1A", "1", "W1", "1", ""}},
      {6, {"Lecture Mot (DM)", "1", "1", "W1", "1'", ""}},
      {7, {"Lecture Mot (DM)", "1", "1", "W1", "123", ""}},
      {8, {"Lecture Mot (DM)", "1", "1", "W1;Halt", "1", ""}},
      {9, {"Lecture Mot (DM)", "1", "1", "N", "1", ""}},
      {10, {"Lecture Mot (DM)", "1", "1", "FLAGS[1]", "1", ""}},
      {11, {"Lecture Bit Etat (TC)", "1", "1", "W1", "1", ""}},
      {12, {"Lecture Mot (DM)", "1", "5", "MOTS[6]", "1", ""}},   // 4 left from element 6
      {13, {"Lecture Mot (DM)", "1", "4", "MOTS[6]", "1", ""}},
      {14, {"Ecriture Mot (HR)", "1", "2", "W1", "1", ""}},
      {15, {"Lecture Mot (DM)", "1", "1", "MOTS[10]", "1", ""}},
      {50, {"Lecture Mot (DM)", "1", "1", "W1", "1", ""}},  // kept by the file, never a request
  });
  const OmronRequests got = CollectOmronRequests(grid, Globals());
  ASSERT_EQ(got.requests.size(), 3u);
  EXPECT_EQ(got.requests[0].row, 1);
  EXPECT_EQ(got.requests[0].address, "100");
  EXPECT_EQ(got.requests[0].count, 4);
  EXPECT_EQ(got.requests[1].header, "RG");
  EXPECT_EQ(got.requests[1].unit, "");
  EXPECT_EQ(got.requests[2].row, 13);
  std::vector<int> refused;
  // A refusal opens with "Ligne " and its row number: the six characters are skipped and stoi
  // stops after the digits. Rows 2 and 50 appear neither here nor among the requests.
  for (const std::string& r : got.refusals) refused.push_back(std::stoi(r.substr(6)));
  EXPECT_EQ(refused, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15})) << ::testing::PrintToString(got.refusals);
  EXPECT_NE(got.refusals[0].find("Lecture Mot (XY)"), std::string::npos) << "the unknown type is named";
}

// Unlike an empty Nombre, which makes the row incomplete, a text without leading digits counts as
// 0 and the row stays a request.
TEST(CollectOmronRequests, NombreReadsItsLeadingDigits) {
  const OmronGrid grid = Grid({{1, {"Lecture Mot (DM)", "1", "3x", "MOTS", "1", ""}},
                               {2, {"Lecture Mot (DM)", "1", "abc", "MOTS", "1", ""}}});
  const OmronRequests got = CollectOmronRequests(grid, Globals());
  ASSERT_EQ(got.requests.size(), 2u);
  EXPECT_EQ(got.requests[0].count, 3);
  EXPECT_EQ(got.requests[1].count, 0);
}

using OmronGenerationTest = TeskerProject;

TEST_F(OmronGenerationTest, CompilesWithStateAndPeriodZeroAndListsTheUnit) {
  bool saved = false;
  const OmronGrid grid = Grid({{1, {"Lecture Mot (DM)", "100", "4", "MOTS", "1", ""}},
                               {2, {"Lecture Bit Etat (TC)", "3", "4", "FLAGS[2]", "", ""}}});
  // With false, a new Prog.oco gets the spelling PCOmron; with true, as in the silent driver's
  // test, it gets PComron.
  const OmronGeneration g = SaveAndGenerateOmron(TeskerSettings(), grid, false, saved);
  EXPECT_TRUE(saved);
  ASSERT_TRUE(g.compiled) << g.compileError;
  EXPECT_NE(FileText("PCOmron.Pas")
                .find("    If (Num=1) Then If (ExecD('01','RD','0100',4,MOTS,1,StatusOmron[1])) Then Num:=Num+1;\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadKpuPeriod((folder / "PCOmron.KPU").string()), 0);
  KpuUnit unit;
  ASSERT_EQ(ReadKpuFile((folder / "PCOmron.KPU").string(), unit), KpuError::None);
  EXPECT_EQ(unit.initialState, 0);
  EXPECT_EQ(FileText("Serveur.cfg"), "PCOMRON\r\n");
  EXPECT_EQ(FileText("Prog.oco"), "PCOmron\r\n");
  // The 24 characters are the five settings with their line ends: 6 + 6 + 6 + 3 + 3.
  EXPECT_EQ(FileText("Tesker.Cfg").substr(0, 24), "9600\r\nCom1\r\nSans\r\n1\r\n7\r\n");
  // Saved again: no second entry.
  SaveAndGenerateOmron(TeskerSettings(), grid, false, saved);
  EXPECT_EQ(FileText("Prog.oco"), "PCOmron\r\n");
}

// A source that cannot be written (a full disk) is told and the former one stays whole.
TEST_F(OmronGenerationTest, AFailedWriteIsToldAndTheFormerSourceStays) {
  bool saved = false;
  OmronGrid grid = Grid({{1, {"Lecture Mot (DM)", "100", "4", "MOTS", "1", ""}}});
  ASSERT_TRUE(SaveAndGenerateOmron(TeskerSettings(), grid, false, saved).compiled);
  const std::string former = FileText("PCOmron.Pas");
  // The second request makes the new source longer than the former one, whose size is the limit
  // below; an unchanged source would still fit.
  grid[2] = {"Lecture Bit Etat (TC)", "3", "4", "FLAGS[2]", "", ""};
  OmronGeneration g;
  {
    FileSizeLimit limit(former.size());
    g = SaveAndGenerateOmron(TeskerSettings(), grid, false, saved);
  }
  EXPECT_FALSE(g.compiled);
  EXPECT_EQ(g.compileError, "Error OpenFile " + (folder / "PCOmron.Pas").string());
  EXPECT_EQ(FileText("PCOmron.Pas"), former);
}

// A name already listed leaves the file's bytes alone and still returns true. When the name is
// added, bare LF ends and a last line without an end become CRLF. A missing file is created with
// the spelling passed in.
TEST_F(OmronGenerationTest, ProgOcoGetsTheNameOnceWhateverItsCase) {
  std::ofstream(folder / "Prog.oco", std::ios::binary) << "MAIN\r\npcomron\r\n";
  EXPECT_TRUE(ListInProgOco("PCOmron"));
  EXPECT_EQ(FileText("Prog.oco"), "MAIN\r\npcomron\r\n");
  std::ofstream(folder / "Prog.oco", std::ios::binary) << "MAIN\nGRAF1";
  EXPECT_TRUE(ListInProgOco("PCOmron"));
  EXPECT_EQ(FileText("Prog.oco"), "MAIN\r\nGRAF1\r\nPCOmron\r\n");
  fs::remove(folder / "Prog.oco");
  EXPECT_TRUE(ListInProgOco("PComron"));
  EXPECT_EQ(FileText("Prog.oco"), "PComron\r\n");
}

// No complete row: the driver compiled in the place of the old one opens no port and exchanges nothing;
// its first scan says the link is down.
TEST_F(OmronGenerationTest, WithoutACompleteRowASilentDriverIsCompiledAndTheListsAreWritten) {
  std::ofstream(folder / "PCOmron.KPU", std::ios::binary) << "former";
  bool saved = false;
  const OmronGeneration g =
      SaveAndGenerateOmron(TeskerSettings(), Grid({{1, {"Lecture Mot (DM)", "100", "", "MOTS", "1", ""}}}), true, saved);
  ASSERT_TRUE(g.compiled) << g.compileError;
  EXPECT_TRUE(g.collected.requests.empty());
  // Neither Serial nor Omron is in the Uses clause, since nothing here calls OpenCom or ExecD.
  EXPECT_EQ(FileText("PCOmron.Pas"), Lines({"Uses MVarglob,Sysplc;", "Interface", "Implementation", "Begin",
                                           "  If Start_Prog Then ComOmronOk:=False;", "End."}));
  EXPECT_EQ(ReadKpuPeriod((folder / "PCOmron.KPU").string()), 0);
  EXPECT_EQ(FileText("Serveur.cfg"), "PCOMRON\r\n");
  EXPECT_EQ(FileText("Prog.oco"), "PComron\r\n") << "a new Prog.oco from the OK button";
}

TEST_F(OmronGenerationTest, ACompileErrorIsToldAndTheFormerUnitStays) {
  // The source generated for a request uses Omron, so without its KPU the compile fails. The
  // placeholder bytes show that the old unit is not overwritten, though Serveur.cfg is still
  // written.
  fs::remove(folder / "Omron.KPU");
  std::ofstream(folder / "PCOmron.KPU", std::ios::binary) << "former";
  bool saved = false;
  const OmronGeneration g = SaveAndGenerateOmron(
      TeskerSettings(), Grid({{1, {"Lecture Mot (DM)", "100", "1", "MOTS", "1", ""}}}), false, saved);
  EXPECT_FALSE(g.compiled);
  EXPECT_FALSE(g.compileError.empty());
  EXPECT_EQ(FileText("PCOmron.KPU"), "former");
  EXPECT_EQ(FileText("Serveur.cfg"), "PCOMRON\r\n");
}

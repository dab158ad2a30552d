// PCMODBUS from the request table: the unit text, the checks that keep cells out of it, and the files
// a save leaves in the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"
#include "platform/tests/filesizelimit.h"
#include "tools/serlink/modbusunit.h"
#include "tools/serlink/tests/serlinkproject.h"
#include "unit32/dictionary/traduit.h"

namespace fs = std::filesystem;

namespace {

// Builds a grid row in column order 1 to 7; column 0 stays empty, as the checks do not need the
// row's number there.
RequestRow Row(const char* type, const char* address, const char* count, const char* variable, const char* command,
               const char* slave, const char* comment = "") {
  return {"", type, address, count, variable, command, slave, comment};
}

// Each key is a row's own index in a grid of 151 rows, 0 to 150, so the row numbers in the tests'
// messages match the keys. Rows not given stay empty.
RequestGrid Grid(std::initializer_list<std::pair<int, RequestRow>> rows) {
  RequestGrid g(151);
  for (const auto& [r, cells] : rows) g[size_t(r)] = cells;
  return g;
}

// Reads in binary, so the CR LF ends are compared as they are on the disk. A file that cannot be
// opened gives an empty text.
std::string FileText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Puts CR LF after every line, the last one included, since the generated units are compared byte
// for byte.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string t;
  for (const char* l : lines) t += std::string(l) + "\r\n";
  return t;
}

}  // namespace

TEST(ModbusUnitText, OneLineAndNineLineBranchesAroundTheRoundRobin) {
  // The second field becomes ExecD's first argument and the fourth its second. The third chooses
  // the next one: 1, a word request, gives 3 and 0, a bit request, gives 2. So 0,1,0 here comes
  // out as ExecD(0,0,3,...) and 1,0,1 below as ExecD(1,1,2,...).
  ModbusRequest write{1, 0, 1, 0, "1", "MOTS", "100", "1", ""};
  // GO is cleared, and Num moves on, only once ExecD returns true; while GO is off the else branch
  // moves Num on, so an idle command does not hold up the other requests. After the second request
  // Num is 3, which no branch takes, and the Case's Else brings it back to 1.
  ModbusRequest flagged{2, 1, 0, 1, "3", "FLAGS[2]", "0", "8", "GO"};
  EXPECT_EQ(ModbusUnitText({"9600", "Com2", "Paire", "2"}, {write, flagged}),
            Lines({"Uses Serial,Modbus,MVarglob,Sysplc;",
                   "Interface",
                   "Implementation",
                   "Var",
                   "  Num : Integer=1;",
                   "Begin",
                   "  If Start_Prog Then ComModbusOk:=OpenCom('2','9600','E','8','2');",
                   "  If ComModbusOk Then",
                   "  Begin",
                   "    Case Num Of",
                   "      1 : If ExecD(0,0,3,100,1,MOTS,2,1,StatusModbus[1]) then  Num:=Num+1;",
                   "      2 : If GO then",
                   "          begin",
                   "             If ExecD(1,1,2,0,8,FLAGS[2],2,3,StatusModbus[2]) then ",
                   "             begin",
                   "                GO:=false;",
                   "                Num:=Num+1;",
                   "             end;",
                   "          end",
                   "          else Num:=Num+1;",
                   "    Else Num:=1;",
                   "    End;",
                   "  End;",
                   "  If End_Prog Then DisableCom(2);",
                   "End."}));
}

// The port is quoted when opened and bare elsewhere; parity names count in any language of the
// dictionary, anything else is N.
TEST(ModbusUnitText, PortQuotingAndParityLetters) {
  // The dictionary is shared by the whole program: it is emptied first so that no earlier entry
  // counts, and again at the end so that these two do not reach later tests.
  ProgramDictionary.clear();
  TMotsDico even, odd;
  even.Columns = {u"Paire", u"Even", u"Pari", u"Gerade", u"Par", u""};
  odd.Columns = {u"Impaire", u"Odd", u"Dispari", u"Ungerade", u"Impar", u""};
  ProgramDictionary = {even, odd};
  ModbusRequest r{1, 1, 1, 0, "1", "MOTS[1]", "0", "2", ""};
  // Only the number of Com3 is used: '3' in quotes for OpenCom, a bare 3 in ExecD and DisableCom.
  std::string text = ModbusUnitText({"19200", "Com3", "Sans", "1"}, {r});
  EXPECT_NE(text.find("OpenCom('3','19200','N','8','1');"), std::string::npos);
  EXPECT_NE(text.find("ExecD(1,0,3,0,2,MOTS[1],3,1,StatusModbus[1])"), std::string::npos);
  EXPECT_NE(text.find("DisableCom(3);"), std::string::npos);
  // The names must match in case as well: "Paire" gives E, but "paire" is found in no column and
  // falls back to N. Sans and None give N in the same way, without an entry of their own.
  const std::pair<const char*, char> parities[] = {{"Paire", 'E'}, {"Even", 'E'}, {"Gerade", 'E'}, {"Impaire", 'O'},
                                                   {"Odd", 'O'},   {"Sans", 'N'},  {"None", 'N'},   {"paire", 'N'}};
  for (const auto& [text, letter] : parities) EXPECT_EQ(ParityLetter(text), letter) << text;
  ProgramDictionary.clear();
}

TEST_F(SerlinkProject, RowsBecomeRequestsOnlyWhenEveryCellIsSound) {
  GlobalTable globals = ReadGlobalTable((folder / "MVarglob.Kpu").string());
  // With an empty table each variable would be unknown, and the refusals below would prove nothing
  // about the other checks.
  ASSERT_FALSE(globals.empty());
  // Each refused row breaks one rule. REGS[2] with 4 values has only elements 2, 3 and 4 left;
  // address 65535 with 2 values would reach 65536; 126 words are one more than a Modbus read may
  // ask for; slave 248 is past 247. Row 14 would put statements of its own into the generated
  // source. Row 4 has blanks around its cells and a variable in lower case, and is still accepted.
  RequestGrid grid = Grid({
      {1, Row("Lecture Mot", "100", "10", "MOTS", "", "1", "all ten")},
      {2, Row("Lecture Mot", "100", "", "MOTS", "", "1", "no count: kept, named")},
      {4, Row(" Ecriture Bit ", " 7 ", "2", "flags[14]", "GO", "5")},
      {5, Row("", "", "", "", "GO", "", "only a command and a comment")},
      {6, Row("Lecture Mot Interne", "0", "1", "W1", "", "247")},
      {7, Row("Ecriture Mot", "0", "4", "REGS[2]", "", "1", "three left from element 2")},
      {8, Row("Lecture Bit", "0", "1", "MOTS[1]", "", "1", "a word for bits")},
      {9, Row("Lecture Mot", "0", "1", "MOTS[10]", "", "1", "past the end")},
      {10, Row("Lecture Mot", "65536", "1", "MOTS", "", "1")},
      {11, Row("Lecture Mot", "65535", "2", "MOTS", "", "1")},
      {12, Row("Lecture Mot", "0", "126", "MOTS", "", "1")},
      {13, Row("Lecture Mot", "0", "1", "MOTS", "", "248")},
      {14, Row("Lecture Mot", "0", "1", "MOTS);Halt;(", "", "1")},
      {15, Row("Lecture Mot", "0", "1", "NOWHERE", "", "1")},
      {16, Row("Lecture Mot", "0", "1", "N", "", "1")},
      {17, Row("Lecture Mot", "0", "1", "MOTS", "W1", "1", "a command that is no Boolean")},
      {18, Row("Lecture Registre", "0", "1", "MOTS", "", "1")},
      {19, Row("Lecture Mot", "0x10", "1", "MOTS", "", "1")},
      {20, Row("Lecture Bit", "0", "2", "GO", "", "1", "a plain variable holds one value")},
      {21, Row("Lecture Bit Interne", "3", "16", "FLAGS", "COMMODBUSOK", "2")},
  });
  CollectedRequests c = CollectModbusRequests(grid, globals);
  // Stops here on another count, because the lines below index the four requests directly.
  ASSERT_EQ(c.requests.size(), 4u);
  EXPECT_EQ(c.requests[0].row, 1);
  EXPECT_EQ(c.requests[1].row, 4);
  // The blanks around " 7 " are gone, while the variable below keeps the case it was typed in.
  EXPECT_EQ(c.requests[1].address, "7");
  EXPECT_EQ(c.requests[1].variable, "flags[14]");
  EXPECT_EQ(c.requests[1].isRead, 0);
  EXPECT_EQ(c.requests[2].row, 6);
  EXPECT_EQ(c.requests[2].isInternal, 1);
  EXPECT_EQ(c.requests[3].row, 21);
  // A typed row with a missing cell is listed here and not among the refusals. Row 5, which has no
  // type, is in neither list.
  EXPECT_EQ(c.incomplete, std::vector<int>{2});
  std::vector<int> refused;
  // "Ligne " is six characters long, so the number starts at index 6, and stoi stops at the blank
  // after it: "Ligne 7 : ..." gives 7.
  for (const std::string& why : c.refusals) refused.push_back(std::stoi(why.substr(6)));
  EXPECT_EQ(refused, (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(c.refusals[0].rfind("Ligne 7 : ", 0), 0u) << c.refusals[0];
  EXPECT_EQ(grid[2][7], "no count: kept, named") << "rows are not emptied";
}

TEST_F(SerlinkProject, ASaveCompilesTheDriverAndWithoutRequestsASilentOne) {
  RequestGrid grid = Grid({{3, Row("Lecture Mot", "0", "2", "MOTS[4]", "", "1")},
                           {9, Row("Ecriture Bit", "0", "1", "FLAGS[1]", "GO", "2")}});
  ModbusGeneration g = GenerateModbusUnit({"9600", "Com1", "Sans", "1"}, grid);
  ASSERT_TRUE(g.compiled) << g.compileError;
  EXPECT_TRUE(fs::exists(folder / "PCMODBUS.KPU"));
  // Branches are numbered by the request's place among the accepted ones, not by its grid row: row
  // 9 is the second request, hence 2.
  EXPECT_NE(FileText(folder / "PCMODBUS.Pas").find("      2 : If GO then\r\n"), std::string::npos);
  // The driver's name has eight characters and must open the file.
  EXPECT_EQ(FileText(folder / "Serveur.cfg").substr(0, 8), "PCMODBUS");

  // A source that cannot be written (a full disk) is told and the former one stays whole.
  const std::string former = FileText(folder / "PCMODBUS.Pas");
  // One more request makes the new source longer than the former one, so a limit of exactly the
  // former size has to stop the write.
  grid[4] = Row("Lecture Mot", "4", "2", "MOTS[6]", "", "3");
  {
    // The limit lasts for this block only; the generation further down must be able to write
    // again.
    FileSizeLimit limit(former.size());
    g = GenerateModbusUnit({"9600", "Com1", "Sans", "1"}, grid);
  }
  EXPECT_FALSE(g.compiled);
  // The error names the source by its full path.
  EXPECT_EQ(g.compileError, "Error OpenFile " + (folder / "PCMODBUS.Pas").string());
  EXPECT_EQ(FileText(folder / "PCMODBUS.Pas"), former);

  // No valid request: the driver compiled in the place of the old one opens no port and exchanges
  // nothing; its first scan says the link is down.
  fs::remove(folder / "Serveur.cfg");
  // The missing count makes the only row incomplete, which leaves no request at all.
  g = GenerateModbusUnit({"9600", "Com1", "Sans", "1"}, Grid({{3, Row("Lecture Mot", "0", "", "MOTS", "", "1")}}));
  ASSERT_TRUE(g.compiled) << g.compileError;
  EXPECT_TRUE(g.collected.requests.empty());
  EXPECT_EQ(g.collected.incomplete, std::vector<int>{3});
  // Serial and Modbus are absent from the Uses line, as nothing here calls them.
  EXPECT_EQ(FileText(folder / "PCMODBUS.Pas"), Lines({"Uses MVarglob,Sysplc;", "Interface", "Implementation", "Begin",
                                                      "  If Start_Prog Then ComModbusOk:=False;", "End."}));
  EXPECT_TRUE(fs::exists(folder / "PCMODBUS.KPU"));
  EXPECT_TRUE(fs::exists(folder / "Serveur.cfg"));
}

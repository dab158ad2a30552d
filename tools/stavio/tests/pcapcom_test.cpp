// The station table's file, the driver source it gives, the rows the driver refuses and the driver's
// compilation by Stavio's compiler in a project folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "tools/stavio/pcapcom.h"
#include "tools/stavio/stationtable.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs and the Windows-1252 bytes as they are on disk, which the
// exact comparisons below depend on. A file that can't be opened reads as an empty string rather
// than failing here.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a compiler or loader opens it. Existing content is replaced.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Table rows count from 1 and go in pairs, input before output: station 3 has rows 7 and 8,
// station 128 has rows 257 and 258.
int InputRow(int station) { return 2 * station + 1; }
int OutputRow(int station) { return 2 * station + 2; }

// Sets all four cells of the row, so leaving out the comment clears one set earlier.
void Fill(StationTable& table, int row, const std::string& io, const std::string& bytes, const std::string& words,
          const std::string& comment = "") {
  table.Cell(row, IoColumn) = io;
  table.Cell(row, BytesColumn) = bytes;
  table.Cell(row, WordsColumn) = words;
  table.Cell(row, CommentColumn) = comment;
}

// The expected source is cut where the table's lines go in: the status requests between Head and
// Middle, the reads and writes between Middle and Tail. Head ends inside the still open procedure
// Etats. The comparison is byte for byte, so the odd spacing and the CR LF ends are part of what
// is expected.
const std::string Head =
    " Uses MVarglob,Sysplc;\r\n"
    "Interface\r\n"
    "  function  IO_Init( wCard :Integer ;Var Status : Integer): Boolean; STDCALL 'appio.dll';\r\n"
    "  function  IO_WriteQByte(wCard,Equipment,offset,NB : Integer; var TabWord ; var status : Integer): Boolean; "
    "STDCALL 'appio.dll';\r\n"
    "  function  IO_ReadIByte (wCard,Equipment,offset,NB : Integer; var TabWord ; var status : Integer): Boolean; "
    "STDCALL 'appio.dll';\r\n"
    "  function  IO_RefreshOutput( wCard :Integer ;var  status : Integer): Boolean; STDCALL 'appio.dll';\r\n"
    "  function  IO_RefreshInput( wCard :Integer ;var  status : Integer): Boolean; STDCALL 'appio.dll';\r\n"
    "  function  IO_SetReply    ( wCard,TimeR :Integer; var status : Integer): Boolean; STDCALL 'appio.dll';\r\n"
    "  function  IO_GetEquipmentStatus( wCard,Equipment : Integer; EquipmentStatus :Integer; var status :Integer): "
    "Boolean; STDCALL 'appio.dll';\r\n"
    "  function  IO_GetDigitalInput( wCard :Integer ;var  status : Integer): Integer; STDCALL 'appio.dll';\r\n"
    "Var\r\n"
    "  ApplicomOK : Boolean=False;\r\n"
    "  ApCard     : Integer=1;\r\n"
    "  ApSlaves   : Array [0..128] Of Integer;\r\n"
    "  ApStatus   : Integer;\r\n"
    "  ApWd       : Integer=20;\r\n"
    "  ApDi       : Integer=0;\r\n"
    "Implementation\r\n"
    "Procedure Etats;\r\n"
    "Begin\r\n";
// Closes Etats and opens the unit's body. The inputs are refreshed last here, just ahead of the
// reads that follow, so the reads take the values of the current scan.
const std::string Middle =
    "End;\r\n"
    "Begin\r\n"
    "If Start_Prog Then ApplicomOK:=IO_Init(ApCard,ApStatus);\r\n"
    "IF BT_100=1 Then Etats;\r\n"
    "IO_SetReply(ApCard,ApWd,ApStatus);\r\n"
    "IO_RefreshInput(ApCard,ApStatus);\r\n";
// Comes after the writes, so that the refresh sends out the values they have just set.
const std::string Tail =
    "IO_RefreshOutput(ApCard,ApStatus);\r\n"
    "ApDi:=IO_GetDigitalInput(ApCard,ApStatus);\r\n"
    "End.\r\n";

TEST(StationTable, ByteCountsAndRowsInUse) {
  struct Case {
    const char* text;
    int count;
  };
  // A count is kept modulo 256, as a byte: 260 gives 4, -1 gives 255 and 256 gives 0. Spaces
  // around the number and a leading plus are accepted; text that is not wholly a number, or a
  // number far too large, gives 0.
  for (const Case& c : {Case{"4", 4}, Case{" 8 ", 8}, Case{"+3", 3}, Case{"256", 0}, Case{"260", 4}, Case{"-1", 255},
                        Case{"", 0}, Case{"abc", 0}, Case{"4x", 0}, Case{"-", 0}, Case{"99999999999999", 0}})
    EXPECT_EQ(ByteCount(c.text), c.count) << '"' << c.text << '"';

  StationTable table;
  Fill(table, 1, "Input", "4", "ENTREES");
  // Each of the next three rows lacks one thing a row in use needs: an I/O text that is not blank,
  // a variable, and a count other than 0 (256 wraps to 0). Row 5 was not filled at all.
  Fill(table, 2, "  ", "4", "ENTREES");
  Fill(table, 3, "Input", "4", " ");
  Fill(table, 4, "Output", "256", "ENTREES");
  EXPECT_TRUE(RowInUse(table, 1));
  for (int row : {2, 3, 4, 5}) EXPECT_FALSE(RowInUse(table, row)) << row;
}

TEST(StationTable, EveryRowIsSavedAndShorterFilesStillLoad) {
  // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char base[] = "/tmp/kplc-stavio-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const fs::path folder(base), file = folder / "PC5412.Cfg";
  StationTable table;
  Fill(table, InputRow(0), "Input", "2", "A", "premier");
  Fill(table, OutputRow(127), "Output", "4", "B[2]", "\xE9t\xE9");  // Windows-1252 kept as it is
  Fill(table, OutputRow(128), "Output", "1", "C", "dernier");
  ASSERT_EQ(SaveStationTable(file.string(), table), 0);
  const std::string saved = Read(file);
  size_t lines = 0;
  for (size_t at = saved.find("\r\n"); at != std::string::npos; at = saved.find("\r\n", at + 2)) ++lines;
  // 258 rows of four cells, one line per cell, empty ones included: a cell's place in the file
  // alone tells its row and column.
  EXPECT_EQ(lines, 1032u);
  EXPECT_EQ(saved.substr(0, 22), "Input\r\n2\r\nA\r\npremier\r\n");
  EXPECT_TRUE(saved.ends_with("Output\r\n1\r\nC\r\ndernier\r\n"));

  StationTable loaded;
  ASSERT_TRUE(LoadStationTable(file.string(), loaded));
  EXPECT_EQ(loaded.Cells, table.Cells);
  ASSERT_EQ(SaveStationTable(file.string(), loaded), 0);
  EXPECT_EQ(Read(file), saved) << "byte-identical round trip";

  // A file of stations 0 to 125 only, with LF line ends: the last rows stay empty.
  std::string old;
  for (int i = 0; i < 1008; ++i) old += (i == 0 ? "Input" : i == 1007 ? "fin" : "") + std::string("\n");
  Write(file, old);
  // Row 258 lies beyond the end of the short file. Loading must empty it, or a table loaded over
  // another would keep cells of the earlier one.
  loaded.Cell(OutputRow(128), WordsColumn) = "stale";
  ASSERT_TRUE(LoadStationTable(file.string(), loaded));
  EXPECT_EQ(loaded.Cell(1, IoColumn), "Input");
  EXPECT_EQ(loaded.Cell(252, CommentColumn), "fin");
  EXPECT_EQ(loaded.Cell(OutputRow(128), WordsColumn), "");
  EXPECT_FALSE(LoadStationTable((folder / "none.Cfg").string(), loaded));
  fs::remove_all(folder);
}

TEST(DriverSource, OneInputRow) {
  StationTable table;
  // The spaces around the variable are expected to be gone from the generated call.
  Fill(table, InputRow(3), "Input", "4", " ENTREES ");
  EXPECT_EQ(DriverSource(table), Head + "IO_GetEquipmentStatus(ApCard,3,@(ApSlaves[3]),ApStatus);\r\n" + Middle +
                                     "  IO_ReadIByte (ApCard,3,0,4,ENTREES,ApStatus);\r\n" + Tail);
}

// One status request per station with a row in use; reads and writes follow the row, not its I/O text.
TEST(DriverSource, StationsInOrderWithOneStatusRequestEach) {
  StationTable table;
  // Filled out of order on purpose: the source must follow the row numbers, so station 0's read
  // comes before its write.
  Fill(table, OutputRow(0), "Output", "2", "S0");
  // 258 wraps to 2, and the generated call holds the wrapped count, not the cell's text. The 256
  // of station 5 wraps to 0, which leaves its row out and the station without a status request.
  Fill(table, InputRow(0), "Input", "258", "E0");
  Fill(table, InputRow(5), "Input", "256", "NEVER");
  Fill(table, InputRow(128), "Output", "1", "E128");
  Fill(table, OutputRow(128), "Input", "3", "S128");
  Fill(table, OutputRow(127), "", "3", "NOTHING");
  EXPECT_EQ(DriverSource(table), Head +
                                     "IO_GetEquipmentStatus(ApCard,0,@(ApSlaves[0]),ApStatus);\r\n"
                                     "IO_GetEquipmentStatus(ApCard,128,@(ApSlaves[128]),ApStatus);\r\n" +
                                     Middle +
                                     "  IO_ReadIByte (ApCard,0,0,2,E0,ApStatus);\r\n"
                                     "  IO_WriteQByte(ApCard,0,0,2,S0,ApStatus);\r\n"
                                     "  IO_ReadIByte (ApCard,128,0,1,E128,ApStatus);\r\n"
                                     "  IO_WriteQByte(ApCard,128,0,3,S128,ApStatus);\r\n" +
                                     Tail);
  // An empty table still gives a complete unit, with an empty Etats and no reads or writes.
  EXPECT_EQ(DriverSource(StationTable{}), Head + Middle + Tail);
}

// Builds a variable as a compiled unit would list it. The bounds and elemSize matter for arrays
// only; elemType is Integer for each array, even for Mots with its 2-byte elements, so the
// expected limits below come from elemSize.
KpuVar Global(const std::string& name, uint8_t type, int32_t size, int32_t low = 0, int32_t high = 0,
              int32_t elemSize = 0) {
  KpuVar v;
  v.name = name;
  v.type = type;
  v.size = size;
  v.low = low;
  v.high = high;
  v.elemSize = elemSize;
  v.elemType = type == pt::Array ? pt::Integer : pt::Unknown;
  v.exported = true;
  return v;
}

TEST(DriverSource, RowsOfUnknownVariablesOrWritingPastTheirVariableAreRefusedByName) {
  KpuUnit globals;
  globals.vars = {Global("ENTREES", pt::Array, 8, 0, 1, 4), Global("Mots", pt::Array, 20, 1, 10, 2),
                  Global("W", pt::Word, 2), Global("K", pt::ConstInt, 4), Global("B", pt::IntBool, 4)};
  // Same type and size as an acceptable variable, so only the missing export can be the reason for
  // its refusal.
  globals.vars.push_back(Global("HIDDEN", pt::Integer, 4));
  globals.vars.back().exported = false;
  KpuUnit sysplc;
  sysplc.vars = {Global("SYSW", pt::Word, 2)};
  const std::vector<KpuUnit> units{globals, sysplc};
  struct Case {
    const char* words;
    const char* bytes;
    const char* refusal;  // empty: accepted
  };
  // A lone name may take the variable's whole size, a name with an index just that element's:
  // ENTREES allows 8 bytes, ENTREES[1] allows 4. Indexes are checked against the declared bounds,
  // so Mots starts at 1. Names match in any case, but the message repeats them as typed. In a list
  // each name is checked but the byte count is not, hence 200 bytes pass. Text that is not a name
  // or name[index] is refused, since the cell is copied into the generated source.
  const Case cases[] = {
      {"ENTREES", "8", ""},
      {"entrees", "8", ""},
      {"ENTREES[1]", "4", ""},
      {"MOTS[ 10 ]", "2", ""},
      {"W", "2", ""},
      {"ENTREES", "9", "9 octets dépassent ENTREES (8 octets)"},
      {"ENTREES[1]", "5", "5 octets dépassent ENTREES[1] (4 octets)"},
      {"Mots[10]", "3", "3 octets dépassent Mots[10] (2 octets)"},
      {"ENTREES[2]", "1", "ENTREES[2] : indice hors de [0..1]"},
      {"Mots[0]", "1", "Mots[0] : indice hors de [1..10]"},
      {"W", "3", "3 octets dépassent W (2 octets)"},
      {"W[0]", "1", "W n'est pas un tableau"},
      {"sysw", "2", ""},
      {"SYSW", "3", "3 octets dépassent SYSW (2 octets)"},
      {"ENTREES,W", "8", ""},
      {"W, SYSW,Mots[2]", "200", ""},
      {"ENTREES, NOPE", "8", "NOPE n'est pas une variable de MVARGLOB ou SYSPLC"},
      {"ENTREES,W[0]", "8", "W n'est pas un tableau"},
      {"ENTREES,", "8", "\"\" : variable globale attendue (nom ou nom[indice])"},
      {"ENTREES[1", "4", "\"ENTREES[1\" : variable globale attendue (nom ou nom[indice])"},
      {"ENTREES[1]x", "4", "\"ENTREES[1]x\" : variable globale attendue (nom ou nom[indice])"},
      {"ENTREES[i]", "4", "\"ENTREES[i]\" : variable globale attendue (nom ou nom[indice])"},
      {"ENTREES);Halt(", "4", "\"ENTREES);Halt(\" : variable globale attendue (nom ou nom[indice])"},
      {"ENTREES,W);Halt(", "4", "\"W);Halt(\" : variable globale attendue (nom ou nom[indice])"},
      {"NOPE", "1", "NOPE n'est pas une variable de MVARGLOB ou SYSPLC"},
      {"HIDDEN", "1", "HIDDEN n'est pas une variable de MVARGLOB ou SYSPLC"},
      {"K", "1", "K n'est pas une variable de MVARGLOB ou SYSPLC"},
      {"B", "1", "B n'est pas une variable de MVARGLOB ou SYSPLC"},
  };
  for (const Case& c : cases) {
    StationTable table;
    // Row 8, which is where the fixed "Ligne 8 (équipement 3, sortie)" of the expected message
    // comes from.
    Fill(table, OutputRow(3), "Output", c.bytes, c.words);
    const std::vector<std::string> refused = RefusedRows(table, units);
    if (*c.refusal == 0) {
      EXPECT_TRUE(refused.empty()) << c.words << ": " << (refused.empty() ? "" : refused[0]);
    } else {
      // Must stop the test on a mismatch, because the next line reads the first element.
      ASSERT_EQ(refused.size(), 1u) << c.words;
      EXPECT_EQ(refused[0], std::string("Ligne 8 (équipement 3, sortie) : ") + c.refusal);
    }
  }

  StationTable table;  // rows not in use are never refused; each refused row is named
  // The count of 0 takes this row out of use, so its unknown name goes unreported, while the same
  // name with 4 bytes in row 3 is refused.
  Fill(table, InputRow(0), "Input", "0", "NOPE");
  Fill(table, InputRow(1), "Input", "4", "NOPE");
  Fill(table, OutputRow(128), "Output", "5", "ENTREES[1]");
  const std::vector<std::string> refused = RefusedRows(table, units);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0], "Ligne 3 (équipement 1, entrée) : NOPE n'est pas une variable de MVARGLOB ou SYSPLC");
  EXPECT_EQ(refused[1], "Ligne 258 (équipement 128, sortie) : 5 octets dépassent ENTREES[1] (4 octets)");
}

// Gives each test a fresh project folder with a compiled MVarglob. SysPLC is left to the tests,
// since one of them needs it to be absent.
class MakeDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    char base[] = "/tmp/kplc-stavio-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    folder = base;
    Compile("MVarglob.pas", "UNIT MVarglob;\nINTERFACE\nVAR\n  ENTREES : ARRAY [0..1] OF INTEGER;\n  SORTIES : WORD;\n"
                            "IMPLEMENTATION\nBEGIN\nEND.\n");
  }
  void TearDown() override { fs::remove_all(folder); }
  // Leaves both the source and its compiled KPU file in the folder; a second call with the same
  // name replaces them. A failed ASSERT here only leaves this helper: the calling test goes on,
  // with the failure recorded.
  void Compile(const std::string& name, const std::string& source) {
    Write(folder / name, source);
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder / name).string())) << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }
  fs::path folder;
};

TEST_F(MakeDriverTest, CompilesWithStaviosCompilerIntoAUnitCallingTheLibrary) {
  Compile("SysPLC.pas", "Unit SysPLC;\nInterface\nImplementation\nBegin\nEnd.\n");
  StationTable table;
  Fill(table, InputRow(3), "Input", "4", "ENTREES");
  Fill(table, OutputRow(5), "Output", "2", "SORTIES");
  const DriverOutcome outcome = MakeDriver(folder.string(), table);
  ASSERT_TRUE(outcome.Compiled) << outcome.Error;
  // The one-argument DriverSource matches what MakeDriver wrote because these globals hold no
  // ApSlaves; with one, the array's name would differ.
  EXPECT_EQ(Read(folder / "PCAPCOM.Pas"), DriverSource(table));
  KpuUnit unit;
  ASSERT_EQ(ReadKpuFile((folder / "PCAPCOM.KPU").string(), unit), KpuError::None);
  EXPECT_FALSE(unit.library);
  int external = 0;
  for (const KpuRoutine& r : unit.routines)
    if (r.external) {
      ++external;
      EXPECT_EQ(r.dllName, "appio.dll");
      EXPECT_TRUE(r.stdcall) << r.name;
    }
  // One for each routine that Head declares, whether or not the table makes the driver call it.
  EXPECT_EQ(external, 8);
}

TEST_F(MakeDriverTest, RefusedRowsWriteNothingAndCompileErrorsLeaveTheSource) {
  StationTable table;
  // 12 bytes against the 8 of ENTREES, two Integers of 4 bytes.
  Fill(table, InputRow(3), "Input", "12", "ENTREES");
  DriverOutcome outcome = MakeDriver(folder.string(), table);
  EXPECT_FALSE(outcome.Compiled);
  EXPECT_EQ(outcome.Refusals.size(), 1u);
  EXPECT_FALSE(fs::exists(folder / "PCAPCOM.Pas"));

  // Only the compiled file goes, the Pascal source stays: the known variables are taken from the
  // KPU. The count is then set to 4, which would fit, so the refusal can only come from the
  // unknown name.
  fs::remove(folder / "MVarglob.KPU");
  table.Cell(InputRow(3), BytesColumn) = "4";
  EXPECT_EQ(MakeDriver(folder.string(), table).Refusals.size(), 1u) << "no globals unit: no variable";

  // Read returns the whole text before Compile is entered, so rewriting the same file from its own
  // content loses nothing.
  Compile("MVarglob.pas", Read(folder / "MVarglob.pas"));
  // The rows now pass, so the source gets written; compilation then stops because the driver's
  // Uses clause names Sysplc. That is reported in Error, not as a refusal, and the source stays
  // for inspection without a KPU.
  outcome = MakeDriver(folder.string(), table);  // SysPLC is missing
  EXPECT_FALSE(outcome.Compiled);
  EXPECT_TRUE(outcome.Refusals.empty());
  EXPECT_NE(outcome.Error, "");
  EXPECT_TRUE(fs::exists(folder / "PCAPCOM.Pas"));
  EXPECT_FALSE(fs::exists(folder / "PCAPCOM.KPU"));
}

// A Mots cell may name variables of SysPLC; a cell of several variables is written as it stands, and the
// compiler, not Stavio, judges the call it makes.
TEST_F(MakeDriverTest, VariablesOfSysplcAndCellsOfSeveralVariables) {
  Compile("SysPLC.pas", "Unit SysPLC;\nInterface\nVar\n  SYSW : Word;\nImplementation\nBegin\nEnd.\n");
  StationTable table;
  Fill(table, OutputRow(5), "Output", "2", "SYSW");
  DriverOutcome outcome = MakeDriver(folder.string(), table);
  // The streamed text is evaluated only when the assertion fails, so the first element is read
  // only if there is one.
  ASSERT_TRUE(outcome.Refusals.empty()) << outcome.Refusals[0];
  EXPECT_TRUE(outcome.Compiled) << outcome.Error;

  // The outer spaces are trimmed and the one after the comma is kept, as the searched line shows.
  // IO_ReadIByte takes six arguments and this call passes seven, so the compiler expects the
  // closing parenthesis after the sixth.
  Fill(table, InputRow(3), "Input", "8", " ENTREES, SORTIES ");
  outcome = MakeDriver(folder.string(), table);
  EXPECT_TRUE(outcome.Refusals.empty());
  EXPECT_NE(Read(folder / "PCAPCOM.Pas").find("\r\n  IO_ReadIByte (ApCard,3,0,8,ENTREES, SORTIES,ApStatus);\r\n"),
            std::string::npos);
  EXPECT_FALSE(outcome.Compiled) << "one argument too many for the library's routine";
  EXPECT_EQ(outcome.Error, ") Manquante");
}

// The driver declares its station states itself: where the globals unit holds an ApSlaves of its own (as
// the Profibus configurator declares one), the driver's array takes its second name and both compile.
TEST_F(MakeDriverTest, TheStationStatesTakeTheSecondNameBesideAGlobalApSlaves) {
  Compile("SysPLC.pas", "Unit SysPLC;\nInterface\nImplementation\nBegin\nEnd.\n");
  // Replaces the MVarglob made by SetUp. The name is in capitals here and ApSlaves in the driver:
  // Pascal ignores case, so the clash must be found without regard to it.
  Compile("MVarglob.pas", "UNIT MVarglob;\nINTERFACE\nVAR\n  ENTREES : ARRAY [0..1] OF INTEGER;\n"
                          "  APSLAVES : ARRAY[0..255] OF Boolean;\nIMPLEMENTATION\nBEGIN\nEND.\n");
  StationTable table;
  Fill(table, InputRow(3), "Input", "4", "ENTREES");
  const DriverOutcome outcome = MakeDriver(folder.string(), table);
  EXPECT_TRUE(outcome.Compiled) << outcome.Error;
  const std::string source = Read(folder / "PCAPCOM.Pas");
  EXPECT_NE(source.find("\r\n  ApEquipements : Array [0..128] Of Integer;\r\n"), std::string::npos) << source;
  EXPECT_NE(source.find("\r\nIO_GetEquipmentStatus(ApCard,3,@(ApEquipements[3]),ApStatus);\r\n"), std::string::npos);
  // The search is case-sensitive and covers the whole source: a single use left under the first
  // name would refer to the global array of Booleans instead of the driver's own.
  EXPECT_EQ(source.find("ApSlaves"), std::string::npos);
}

}  // namespace

// The Modbus TCP configuration files and the unit generated from them: the template for three
// requests, the values that are refused (named), and the generation in a project folder, which mends
// the driver's globals and compiles the unit against the library units.
#include "ide/openmodbus/modbustcpunit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/typecodes.h"
#include "platform/tests/isolated.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each CR and LF as stored, which the byte comparisons need. A file that cannot
// be opened gives an empty string, so it shows up as a failed comparison and not as an error of
// its own.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The type names that a row's first cell is matched against. Spaces around the cell do not matter
// (" Ecriture Bits " in Example is accepted), but the name must be whole: "Lecture Mot" matches
// none of them.
const std::array<std::string, 10> Types = {"Lecture Mots", "Ecriture Mots", "Lecture Bits", "Lecture Bits Internes",
                                           "Lecture/Ecriture Bits", "Lecture/Ecriture Mots", "Ecriture 1 Bit",
                                           "Ecriture Bits", "Ecriture 1 Mot", "Lecture Statuts"};

// Each entry gives the type, then for an array its element type and its low and high index, so
// MOTS has 20 words and BITS 8 booleans. The variables that Example names are declared alike in
// the MVarglob.pas of the project test, which is why both ways of generating are compared with the
// same ExampleUnit.
ModbusTcpGlobals Globals() {
  ModbusTcpGlobals g;
  g["MOTS"] = {pt::Array, pt::Word, 0, 19};
  g["BITS"] = {pt::Array, pt::Boolean, 0, 7};
  g["CMD"] = {pt::Boolean, 0, 0, 0};
  g["W"] = {pt::Word, 0, 0, 0};
  g["N"] = {pt::Array, pt::Integer, 0, 9};
  return g;
}

// The three-row example: request 2 is gated by CMD.
ModbusTcpConfig Example() {
  // The cells run type, address, count, variable, command, slave, comment. The sizes matter to the
  // refusal tests: row 2 fills all 8 elements of BITS, so a later start index leaves too few,
  // while row 3 takes MOTS[10] to MOTS[13], inside 0..19.
  ModbusTcpConfig c;
  c.address = "192.168.1.20";
  c.port = "1502";
  c.tick = "50";
  c.rows[0] = {"Lecture Mots", "100", "10", "MOTS", "", "1", "mesures"};
  c.rows[1] = {" Ecriture Bits ", "0", "8", "BITS", "CMD", "1", ""};
  c.rows[2] = {"Lecture/Ecriture Mots", "200", "4", "MOTS[10]", "", "2", ""};
  return c;
}

// The expected source, with LF line ends. LOCAL[n] holds the result of request n and each request
// runs only if the one before succeeded; when CMD is off, LOCAL[2] is set to True so that request
// 3 still runs. The last result therefore tells whether the whole chain worked, and it decides
// OpenModbusDisconnected. LOCAL is copied to STATUSOPENMODBUS before it is cleared, and the copy
// takes Sizeof(LOCAL), 401 booleans, so that global must be just as large.
const char* const ExampleUnit = R"(Uses MVarglob,OpenModbus,threads,sysplc;
Interface
Var
  OpenModbusCounter: Integer;
  StopOpenModbus   : Boolean=False;
  OpenModbusDisconnected  : Boolean=False;
Procedure ReconnectOpenModbus;
Implementation
Const
  OMDELAY =50;
Var
  Chrono  : Integer;
  DSocket : Integer;
  H       : Integer;
  Local   : Array [0..400] Of Boolean;
  LocalComOpenModbusOk : Boolean;
  Mem_Init: Boolean=True;
  ReadWriteWords_3: S_LectureMots;
//******** Manual Reconection - Reconnexion Manuelle ******
Procedure ReconnectOpenModbus;
Begin
  FermeConnexion(DSocket);
  LocalComOpenModbusOk:=OuvreConnexion('192.168.1.20',1502,DSocket);
  ComOpenModbusOk     :=LocalComOpenModbusOk;
End;
//******** Threads Callback Proc - Appellé par le Thread *******
Procedure Traite;
Begin
    If (LocalComOpenModbusOk)  And (StopOpenModbus=False) Then
    Begin
         LOCAL[1]:=LectureMotsInterne(DSocket,100,10,1,MOTS,Mem_Init)=0;
      //*********************************************************************
      If LOCAL[1] Then
      If CMD Then
      Begin
           LOCAL[2]:=EcritureBits(DSocket,0,8,1,BITS,Mem_Init)=0;
        If LOCAL[2] Then CMD:=False;
      End Else LOCAL[2]:=True;
      //*********************************************************************
      If LOCAL[2] Then
         LOCAL[3]:=ReadWriteWords_3(DSocket,200,4,2,MOTS[10],Mem_Init)=0;
      //*********************************************************************
      OpenModbusCounter:=OpenModbusCounter+3;
      Move(LOCAL[0],STATUSOPENMODBUS[0],Sizeof(LOCAL));
      OpenModbusDisconnected:=(LOCAL[3]=False);
      FillChar(LOCAL,Sizeof(LOCAL),0);
      If OpenModbusDisconnected Then ComOpenModbusOk:=False;
      If OpenModbusDisconnected Then LocalComOpenModbusOk:=False;
      Mem_Init:=False;
    End;
    If  (LocalComOpenModbusOk=False) Then
    Begin
      ReconnectOpenModbus;
    End Else Chrono:=GetTick;
End;
//***** Initialization ******************
Begin
  If Start_Prog Then
  Begin
    ReconnectOpenModbus;
    Chrono:=GetTick;
  End;
  If End_Prog Then
  Begin
  End;
  If GetTick-Chrono>=20000 then
  Begin
    Chrono:=GetTick;
    ReconnectOpenModbus;
  End;
  Traite;
End.
)";

// Puts a CR before each LF. The text passed in must have bare LF ends, as a CRLF would come out as
// CR CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The whole text is compared, so a changed space or blank fails too. The error is asserted first,
// since a refused configuration has an empty text and its message says more than the difference
// would.
TEST(ModbusTcpUnit, ThreeRequestsFollowTheTemplateLineForLine) {
  ModbusTcpUnit unit = MakeModbusTcpUnit("PCOPENMODBUS", Example(), Globals(), Types);
  ASSERT_EQ(unit.error, "");
  EXPECT_EQ(unit.requests, 3);
  EXPECT_EQ(unit.text, WithCrLf(ExampleUnit));
}

// A row with a type but no count makes no request, yet its read/write object is declared; unknown
// types are skipped; with no complete row the unit still comes, counting no request.
TEST(ModbusTcpUnit, IncompleteAndUnknownRows) {
  // The unknown type in row 2 makes its row ignored before its variable is looked at: "$$$" would
  // be refused in a row of a known type.
  ModbusTcpConfig c = Example();
  c.rows[0] = {"Lecture/Ecriture Mots", "100", "", "MOTS", "", "1", ""};
  c.rows[1] = {"Lecture Mot", "1", "1", "$$$", "", "1", ""};
  c.rows[2] = {};
  c.rows[4] = {"Lecture Bits", "5", "2", "BITS[6]", "", "3", ""};
  ModbusTcpUnit unit = MakeModbusTcpUnit("PC2", c, Globals(), Types);
  ASSERT_EQ(unit.error, "");
  EXPECT_EQ(unit.requests, 1);
  // The object carries the number of its table row, here 1, although that row makes no request.
  EXPECT_NE(unit.text.find("  ReadWriteWords_1: S_LectureMots;\r\n"), std::string::npos);
  // Requests are numbered without gaps: the fifth table row is the first complete one and gets
  // LOCAL[1]. BITS[6] with a count of 2 reaches element 7, the last one, and is accepted.
  EXPECT_NE(unit.text.find("\r\n         LOCAL[1]:=LectureBits(DSocket,5,2,3,BITS[6],Mem_Init)=0;\r\n"), std::string::npos);

  // Rows of a known type count even when incomplete: rows 1 and 5 here, not the misspelt row 2.
  EXPECT_EQ(unit.typedRows, 2);

  // Without its count row 5 makes no request any more but keeps its type, so requests falls to 0
  // while typedRows stays at 2.
  c.rows[4] = {"Lecture Bits", "5", "", "BITS", "", "1", ""};
  unit = MakeModbusTcpUnit("PC2", c, Globals(), Types);
  EXPECT_EQ(unit.error, "");
  EXPECT_EQ(unit.requests, 0);
  EXPECT_EQ(unit.typedRows, 2);
  EXPECT_NE(unit.text.find("\r\n      OpenModbusCounter:=OpenModbusCounter+0;\r\n"), std::string::npos);
}

// Each case spoils one value of a valid configuration. These refusals concern the whole unit: the
// error is set and no text is returned, unlike a number beyond a protocol limit, which costs only
// its own row.
TEST(ModbusTcpUnit, RefusesWhatWouldInjectTextOrOverrunAVariableNamingIt) {
  struct Case {
    const char* what;
    std::function<void(ModbusTcpConfig&, std::string&)> change;
    const char* named;
  };
  // Builds a change to one cell of rows[1], the row that messages call "ligne 2". The inner lambda
  // captures by copy because it outlives the parameters of the outer one.
  auto row2 = [](int cell, const char* text) {
    return [=](ModbusTcpConfig& c, std::string&) { c.rows[1][size_t(cell)] = text; };
  };
  // The numeric cases sit just past an edge: 256 for an octet, 65536 for a port. BITS[1] leaves
  // elements 1 to 7, seven where the row asks for 8, and BITS[8] is one past the last index.
  const Case cases[] = {
      {"name", [](ModbusTcpConfig&, std::string& n) { n = "PC;X"; }, "nom de configuration"},
      {"address quote", [](ModbusTcpConfig& c, std::string&) { c.address = "1.2.3.4');Halt;('"; }, "adresse IP"},
      {"address octet", [](ModbusTcpConfig& c, std::string&) { c.address = "1.2.3.256"; }, "adresse IP"},
      {"port 0", [](ModbusTcpConfig& c, std::string&) { c.port = "0"; }, "port"},
      {"port 65536", [](ModbusTcpConfig& c, std::string&) { c.port = "65536"; }, "port"},
      {"tick", [](ModbusTcpConfig& c, std::string&) { c.tick = "5;Halt"; }, "tick"},
      {"address text", row2(CellAddress, "1,2"), "ligne 2, adresse"},
      {"count text", row2(CellCount, "8;"), "ligne 2, nombre"},
      {"slave empty", row2(CellSlave, ""), "ligne 2, esclave"},
      {"variable code", row2(CellVariables, "BITS,0,0);Halt;X(B"), "ligne 2, variable"},
      {"variable unknown", row2(CellVariables, "NOPE"), "ligne 2, variable NOPE"},
      {"variable kind", row2(CellVariables, "MOTS"), "ligne 2, variable MOTS : pas un tableau de Boolean"},
      {"variable too small", row2(CellVariables, "BITS[1]"), "ligne 2, variable BITS[1] : moins de 8"},
      {"index outside", row2(CellVariables, "BITS[8]"), "ligne 2, variable BITS[8] : indice"},
      {"command code", row2(CellCommand, "CMD Then Halt; If CMD"), "ligne 2, commande"},
      {"command kind", row2(CellCommand, "W"), "ligne 2, commande W"},
  };
  // Every case starts from a fresh Example, so the refusal can only come from its own change.
  for (const Case& c : cases) {
    ModbusTcpConfig config = Example();
    std::string name = "PCOPENMODBUS";
    c.change(config, name);
    ModbusTcpUnit unit = MakeModbusTcpUnit(name, config, Globals(), Types);
    EXPECT_EQ(unit.text, "") << c.what;
    // Position 0 means that the message must begin with the name of the faulty field, not merely
    // contain it.
    EXPECT_EQ(unit.error.find(c.named), 0u) << c.what << ": " << unit.error;
  }
  // A scalar for one element; an array of another kind is refused.
  ModbusTcpConfig c = Example();
  c.rows[0] = {"Ecriture 1 Mot", "0", "1", "W", "", "1", ""};
  EXPECT_EQ(MakeModbusTcpUnit("P", c, Globals(), Types).error, "");
  // N has ten elements, enough for a count of 2, so only its Integer element type can cause the
  // refusal.
  c.rows[0] = {"Lecture Mots", "0", "2", "N", "", "1", ""};
  EXPECT_NE(MakeModbusTcpUnit("P", c, Globals(), Types).error.find("pas un tableau de Word"), std::string::npos);
}

// A number beyond the protocol's limits leaves its row out, named; the other rows become requests 1
// and 2, the second tested on the first.
TEST(ModbusTcpUnit, ARowBeyondAProtocolLimitIsLeftOutNamedAndTheOthersGenerated) {
  // The counts 126 and 8 show two different limits. 126 also exceeds the 20 words of MOTS, yet the
  // row is reported for its range and left out, where too small a variable would have refused the
  // unit. For 65530 and 8 each number is valid alone, but the sum 65538 passes 65536.
  struct Case {
    std::array<std::string, 7> row;
    const char* named;
  } cases[] = {
      {{"Lecture Mots", "0", "126", "MOTS", "", "1", ""}, "ligne 2, nombre \"126\" : de 1 à 125"},
      {{"Ecriture 1 Mot", "0", "2", "MOTS", "", "1", ""}, "ligne 2, nombre \"2\" : de 1 à 1"},
      {{"Lecture Mots", "0", "0", "MOTS", "", "1", ""}, "ligne 2, nombre \"0\" : de 1 à 125"},
      {{"Lecture Mots", "65536", "1", "MOTS", "", "1", ""}, "ligne 2, adresse \"65536\" : de 0 à 65535"},
      {{"Lecture Mots", "65530", "8", "MOTS", "", "1", ""}, "ligne 2, adresse + nombre au-delà de 65536"},
      {{"Lecture Mots", "0", "8", "MOTS", "", "256", ""}, "ligne 2, esclave \"256\" : de 0 à 255"},
  };
  for (const Case& c : cases) {
    ModbusTcpConfig config = Example();
    config.rows[1] = c.row;
    ModbusTcpUnit unit = MakeModbusTcpUnit("P", config, Globals(), Types);
    EXPECT_EQ(unit.error, "") << c.named;
    // The list must hold this one message, word for word, while error stays empty: a row left out
    // is not a failure of the unit.
    EXPECT_EQ(unit.refusedRows, std::vector<std::string>{c.named});
    EXPECT_EQ(unit.requests, 2) << c.named;
    EXPECT_NE(unit.text.find("   LOCAL[1]:=LectureMotsInterne(DSocket,100,10,1,MOTS,Mem_Init)=0;"), std::string::npos);
    // Table row 3 becomes request 2, tested on LOCAL[1], while its object keeps the row number in
    // ReadWriteWords_3. Were the requests numbered by row, it would wait on a LOCAL[2] that no
    // request sets.
    EXPECT_NE(unit.text.find("      If LOCAL[1] Then\r\n         LOCAL[2]:=ReadWriteWords_3(DSocket,200,4,2,"),
              std::string::npos)
        << c.named;
  }
}

// Gives each test its own folder and points the global ProjectFolder at it, because
// GenerateModbusTcpUnit takes no folder argument. mkdtemp writes the final name into its argument,
// hence the local array.
class ModbusTcpProject : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_openmodbus_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    ProjectFolder = folder.string();
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(ModbusTcpProject, TheFilesRoundTripByteForByte) {
  ModbusTcpConfig c = Example();
  // Index 398 is the last of the 399 rows, so the test covers the end of the table as well as its
  // start.
  c.rows[398] = {"Ecriture 1 Bit", "7", "1", "CMD", "", "255", "last"};
  ASSERT_TRUE(SaveModbusTcpConfig(folder.string(), "PCOPENMODBUS", c));
  const std::string tcp = ReadBytes(folder / "PCOPENMODBUS.TCP");
  // Two lines for address and port, then eight per row: seven cells and one more line, which holds
  // the number of the next row. That makes 2 + 399 * 8 = 3194.
  EXPECT_EQ(std::count(tcp.begin(), tcp.end(), '\n'), 3194);
  // Row 1 has no number before it; the first one written is the 2 that follows its cells. The type
  // of row 2 keeps its leading space, so cells are saved untrimmed.
  const std::string head = "192.168.1.20\r\n1502\r\nLecture Mots\r\n100\r\n10\r\nMOTS\r\n\r\n1\r\nmesures\r\n2\r\n Ecri";
  EXPECT_EQ(tcp.substr(0, head.size()), head);
  // No row follows row 399, so its eighth line is empty instead of holding 400.
  const std::string tail = "\r\n398\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n399\r\nEcriture 1 Bit\r\n7\r\n1\r\nCMD\r\n\r\n255\r\nlast\r\n\r\n";
  EXPECT_EQ(tcp.substr(tcp.size() - tail.size()), tail);
  EXPECT_EQ(ReadBytes(folder / "PCOPENMODBUS.TCK"), "50\r\n");

  ModbusTcpConfig loaded;
  // The lower-case name must find the file saved in upper case.
  ASSERT_TRUE(LoadModbusTcpConfig(folder.string(), "pcopenmodbus", loaded));
  EXPECT_EQ(loaded.rows, c.rows);
  EXPECT_EQ(loaded.tick, "50");
  ASSERT_TRUE(SaveModbusTcpConfig(folder.string(), "COPY", loaded));
  EXPECT_EQ(ReadBytes(folder / "COPY.TCP"), tcp);
  // One name per configuration, without extension: the .TCK files add no entries, and COPY comes
  // first although it was saved second.
  EXPECT_EQ(ModbusTcpConfigNames(folder.string()), (std::vector<std::string>{"COPY", "PCOPENMODBUS"}));

  // A short file leaves the rest empty; no .TCK keeps the tick; no .TCP loads nothing.
  std::ofstream(folder / "SHORT.TCP", std::ios::binary) << "10.0.0.1\r\n502\r\nLecture Mots\r\n5\r\n";
  loaded.tick = "77";
  ASSERT_TRUE(LoadModbusTcpConfig(folder.string(), "SHORT", loaded));
  EXPECT_EQ(loaded.rows[0][CellAddress], "5");
  EXPECT_EQ(loaded.rows[0][CellCount], "");
  // Row 3 held a type from the previous load, so the cells that a short file lacks are emptied and
  // not left as they were.
  EXPECT_EQ(loaded.rows[2][CellType], "");
  EXPECT_EQ(loaded.tick, "77");
  EXPECT_FALSE(LoadModbusTcpConfig(folder.string(), "NONE", loaded));
  // A failed load leaves the configuration untouched: this is still the address from SHORT.
  EXPECT_EQ(loaded.address, "10.0.0.1");
}

// The globals are checked for kind and size, not presence: a STATUSOPENMODBUS too small for the
// status copy is declared again before the unit is compiled.
TEST_F(ModbusTcpProject, GenerationMendsTheGlobalsAndCompilesTheUnit) {
  // The source holds two wrong globals: STATUSOPENMODBUS has 11 elements instead of 401, and
  // COMOPENMODBUSOK is an Integer. REARMOPENMODBUS is missing altogether. The test never compiles
  // this unit itself; the generation has to.
  std::ofstream(folder / "MVarglob.pas", std::ios::binary)
      << "UNIT MVarglob;\r\nInterface\r\nVAR\r\n  MOTS : Array[0..19] Of Word;\r\n  BITS : Array[0..7] Of Boolean;\r\n"
         "  CMD : Boolean;\r\n  STATUSOPENMODBUS : Array[0..10] Of Boolean;\r\n  COMOPENMODBUSOK : Integer;\r\n"
         "BEGIN\r\nEND.\r\n";
  // The generated unit uses these three, so their compiled files must be in the project folder
  // before it is compiled.
  for (const char* unit : {"SysPLC", "threads", "OpenModbus"}) {
    fs::copy_file(fs::path(LIBRARY_UNITS) / (std::string(unit) + ".pas"), folder / (std::string(unit) + ".pas"));
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder / (std::string(unit) + ".pas")).string())) << unit << ": " << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }
  std::string caption, message;
  ModbusTcpConfig empty;
  empty.address = "127.0.0.1";
  // Cleared first, so that finding it true below proves that the generation set it.
  ProjectTreeChanged = false;
  // No row of a known type: the unit is compiled without a request, and the save says so.
  EXPECT_EQ(GenerateModbusTcpUnit("PCOPENMODBUS", empty, Types, caption, message), ModbusTcpOutcome::Empty) << caption << ": " << message;
  EXPECT_EQ(caption, "Driver sans requête");
  EXPECT_EQ(message, "Aucune ligne de la table n'a de type : PCOPENMODBUS.KPU est compilé sans requête et n'échange rien");
  EXPECT_TRUE(fs::exists(folder / "PCOPENMODBUS.Pas"));
  EXPECT_TRUE(fs::exists(folder / "PCOPENMODBUS.KPU"));
  EXPECT_TRUE(ProjectTreeChanged) << "the tree is asked to list the source";

  // A row of a known type, incomplete: no request either, compiled as a table that has one.
  ModbusTcpConfig typed = empty;
  // As with the empty table no request is made, but one row now has a known type, and that alone
  // turns the outcome from Empty into Generated.
  typed.rows[0] = {"Lecture Mots", "100", "", "MOTS", "", "1", ""};
  // Removed so that the check below sees the file of this generation and not the one left by the
  // last.
  fs::remove(folder / "PCOPENMODBUS.KPU");
  EXPECT_EQ(GenerateModbusTcpUnit("PCOPENMODBUS", typed, Types, caption, message), ModbusTcpOutcome::Generated) << caption << ": " << message;
  EXPECT_TRUE(fs::exists(folder / "PCOPENMODBUS.KPU"));

  ASSERT_EQ(GenerateModbusTcpUnit("PCOPENMODBUS", Example(), Types, caption, message), ModbusTcpOutcome::Generated) << caption << ": " << message;
  // The same text as from the hand-made Globals, this time with the globals read from the
  // project's compiled MVarglob.
  EXPECT_EQ(ReadBytes(folder / "PCOPENMODBUS.Pas"), WithCrLf(ExampleUnit));
  EXPECT_TRUE(fs::exists(folder / "PCOPENMODBUS.KPU"));
  ModbusTcpGlobals g = ReadModbusTcpGlobals((folder / "MVARGLOB.Kpu").string());
  // The high index went from 10 to 400, room for the 401 booleans that the unit copies at each
  // pass.
  EXPECT_EQ(g["STATUSOPENMODBUS"].high, 400);
  EXPECT_EQ(pt::Strip(g["COMOPENMODBUSOK"].type), pt::Boolean);
  EXPECT_EQ(pt::Strip(g["REARMOPENMODBUS"].type), pt::Boolean);
  EXPECT_FALSE(fs::exists(folder / "Temp.pas"));

  // A row beyond a protocol limit: the others are written and compiled, and the refusal names the row.
  ModbusTcpConfig limited = Example();
  // 300 is above the 255 allowed for this type. The eight elements of BITS would not hold it
  // either, but the range decides, so the other two rows are still built.
  limited.rows[1][CellCount] = "300";
  fs::remove(folder / "PCOPENMODBUS.KPU");
  EXPECT_EQ(GenerateModbusTcpUnit("PCOPENMODBUS", limited, Types, caption, message), ModbusTcpOutcome::RowsLeftOut);
  EXPECT_EQ(caption, "Lignes refusées");
  EXPECT_EQ(message, "PCOPENMODBUS.KPU compilé avec 2 requête(s)\nligne 2, nombre \"300\" : de 1 à 255");
  EXPECT_TRUE(fs::exists(folder / "PCOPENMODBUS.KPU")) << "compiled without the refused row";
  const std::string source = ReadBytes(folder / "PCOPENMODBUS.Pas");
  EXPECT_NE(source.find("LOCAL[2]:=ReadWriteWords_3("), std::string::npos);
  // The refused row was the only one of its type, so no call of it may remain in the source.
  EXPECT_EQ(source.find("EcritureBits("), std::string::npos);
}

}  // namespace

/*
 * Turns the request table of a Modbus TCP configuration into Pascal source and compiles it into a
 * unit of the project. Generation checks the settings, declares the globals the unit needs, reads
 * the compiled globals back, builds the text and then writes and compiles it. The text builder
 * writes no file, so the check without generation uses it too. Some errors refuse the whole
 * configuration, while a number beyond the limits only leaves its row out and is reported. The
 * requests keep the order of the rows and form a chain in which each needs the success of the one
 * before.
 */
#include "ide/openmodbus/modbustcpunit.h"

#include <unistd.h>

#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/typecodes.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/projectfolder.h"

// The position in this list is the type's index, so TypeIndex, Rules and the typeNames passed in
// must keep the same order.
const char16_t* const ModbusTcpTypeNames[10] = {
    FrenchText(u"Lecture Mots"),          FrenchText(u"Ecriture Mots"),         FrenchText(u"Lecture Bits"),
    FrenchText(u"Lecture Bits Internes"), FrenchText(u"Lecture/Ecriture Bits"), FrenchText(u"Lecture/Ecriture Mots"),
    FrenchText(u"Ecriture 1 Bit"),        FrenchText(u"Ecriture Bits"),         FrenchText(u"Ecriture 1 Mot"),
    FrenchText(u"Lecture Statuts")};

namespace {

// Only RWBits and RWMots are used by name; the other entries hold the positions that index Rules.
enum TypeIndex { LectureMots, EcritureMots, LectureBits, LectureBitsInternes, RWBits, RWMots, Ecriture1Bit,
                 EcritureBits, Ecriture1Mot, LectureStatuts };

// What the generator needs to know of a type: the routine to call, whether its data is Boolean or
// Word, and how many elements one request may move.
struct TypeRule {
  const char* routine;  // empty: the row's read/write object
  bool bits;
  int maxCount;  // the function's limit (the grid caps counts at 255)
};
// The two entries without a routine are RWBits and RWMots, which call through an object declared
// for the row. The types that write a single bit or word allow a count of 1 only.
const TypeRule Rules[10] = {
    {"LectureMotsInterne", false, 125}, {"EcritureMots", false, 123}, {"LectureBits", true, 255},
    {"LectureBitsInterne", true, 255},  {"", true, 255},              {"", false, 123},
    {"EcritureUnBit", true, 1},         {"EcritureBits", true, 255},  {"EcritureUnMot", false, 1},
    {"LectureStatuts", false, 125}};

// Changes ASCII letters only; accented bytes of the code page stay as they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Refuses empty text, signs and blanks. The limit of nine digits keeps std::stoll in range and
// leaves room for the sums made later.
bool IsDigits(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal number in [low, high].
bool NumberIn(const std::string& s, int64_t low, int64_t high, int64_t& value) {
  // The value stays unset when the text is no number, so callers must not use it after a false.
  if (!IsDigits(s)) return false;
  value = std::stoll(s);
  return value >= low && value <= high;
}

// The last part runs to the end of the text, so in 1.2.3.4.5 it is 4.5 and fails the digit check.
// Too few dots fail in the search.
bool IsIPv4(const std::string& s) {
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    size_t end = part < 3 ? s.find('.', start) : s.size();
    if (end == std::string::npos) return false;
    int64_t v;
    if (end - start > 3 || !NumberIn(s.substr(start, end - start), 0, 255, v)) return false;
    start = end + 1;
  }
  return true;
}

// NAME or NAME[index]: the name, upper-cased, and the index (-1 without one).
bool ParseVariable(const std::string& s, std::string& name, int64_t& index) {
  // For TAB[5] the bracket is at 3 and the size is 6, so the index text is the one character from
  // position 4. The last character is tested first, which keeps that length from going below zero
  // on a lone bracket.
  size_t bracket = s.find('[');
  name = Upper(s.substr(0, bracket));
  index = -1;
  if (!IsIdentifier(name)) return false;
  if (bracket == std::string::npos) return true;
  return s.back() == ']' && NumberIn(s.substr(bracket + 1, s.size() - bracket - 2), 0, 999999999, index);
}

// A cell's text (Windows-1252) in a message (UTF-8).
std::string U(const std::string& ansi) { return platform::ansiToUtf8(ansi); }

bool Is(uint8_t type, uint8_t code) { return pt::Strip(type) == code; }

// The row's data variable: a global of the layout's kind holding count elements from the one named.
std::string CheckVariable(const std::string& cell, bool bits, int64_t count, const ModbusTcpGlobals& globals) {
  const uint8_t kind = bits ? pt::Boolean : pt::Word;
  const char* kindName = bits ? "Boolean" : "Word";
  std::string name;
  int64_t index;
  if (!ParseVariable(cell, name, index)) return TranslateFilled("variable \"%1\" : nom ou indice invalide", {U(cell)});
  auto found = globals.find(name);
  if (found == globals.end()) return TranslateFilled("variable %1 : pas une variable globale", {name});
  const ModbusTcpGlobal& g = found->second;
  if (Is(g.type, pt::Array)) {
    if (!Is(g.elemType, kind)) return TranslateFilled("variable %1 : pas un tableau de %2", {name, kindName});
    // Without an index the data starts at the array's lower bound.
    const int64_t first = index < 0 ? g.low : index;
    if (first < g.low || first > g.high) return TranslateFilled("variable %1 : indice hors du tableau", {U(cell)});
    // For an array 0 to 99 and TAB[90], 99 - 90 + 1 leaves ten elements: a count of 10 passes and
    // 11 is refused. The 64-bit sum cannot overflow at wide bounds.
    if (int64_t(g.high) - first + 1 < count)
      return TranslateFilled("variable %1 : moins de %2 éléments", {U(cell), std::to_string(count)});
    return "";
  }
  if (index >= 0) return TranslateFilled("variable %1 : pas un tableau", {U(cell)});
  if (!Is(g.type, kind)) return TranslateFilled("variable %1 : pas de type %2", {name, kindName});
  // A plain variable holds one element, so it serves only a count of 1.
  if (count != 1) return TranslateFilled("variable %1 : un seul élément pour %2", {name, std::to_string(count)});
  return "";
}

// The generated code tests the command and sets it to False, so it must name exactly one Boolean:
// a plain variable without an index, or an array element with one inside the bounds.
std::string CheckCommand(const std::string& cell, const ModbusTcpGlobals& globals) {
  std::string name;
  int64_t index;
  if (!ParseVariable(cell, name, index)) return TranslateFilled("commande \"%1\" : nom ou indice invalide", {U(cell)});
  auto found = globals.find(name);
  if (found == globals.end()) return TranslateFilled("commande %1 : pas une variable globale", {name});
  const ModbusTcpGlobal& g = found->second;
  const bool array = Is(g.type, pt::Array);
  if (array != (index >= 0) || !Is(array ? g.elemType : g.type, pt::Boolean) ||
      (array && (index < g.low || index > g.high)))
    return TranslateFilled("commande %1 : pas un Boolean", {U(cell)});
  return "";
}

// The refusal of a cell that is no number.
const char* NoNumber(int cell) {
  return cell == CellAddress ? FrenchText("adresse \"%1\" : pas un nombre")
         : cell == CellCount ? FrenchText("nombre \"%1\" : pas un nombre")
                             : FrenchText("esclave \"%1\" : pas un nombre");
}

// Why the name, the server's address, its port or the tick cannot go into the unit; empty when they can.
std::string SettingsRefusal(const std::string& name, const ModbusTcpConfig& config) {
  // These values go into the source as they stand, the address between quotes and the numbers
  // bare. Passing here also guarantees that the std::stoll calls in MakeModbusTcpUnit get plain
  // digits.
  int64_t value;
  if (!IsIdentifier(name)) return TranslateFilled("nom de configuration \"%1\" : pas un identificateur", {U(name)});
  if (!IsIPv4(TrimBlanks(config.address)))
    return TranslateFilled("adresse IP \"%1\" : quatre nombres de 0 à 255", {U(config.address)});
  if (!NumberIn(TrimBlanks(config.port), 1, 65535, value)) return TranslateFilled("port \"%1\" : de 1 à 65535", {U(config.port)});
  if (!NumberIn(TrimBlanks(config.tick), 1, 3600000, value))
    return TranslateFilled("tick \"%1\" : de 1 à 3600000", {U(config.tick)});
  return "";
}

// Joins text and numbers into one source line. The operators are members, so they can be used on a
// temporary whose text is then taken.
struct Line {
  std::string text;
  Line& operator<<(const std::string& s) { return text += s, *this; }
  Line& operator<<(int64_t v) { return text += std::to_string(v), *this; }
};

}  // namespace

// Gives an empty map when the unit is missing or cannot be read; the rows' variables are then
// refused as not being globals.
ModbusTcpGlobals ReadModbusTcpGlobals(const std::string& unitFile) {
  ModbusTcpGlobals globals;
  KpuUnit unit;
  if (access(platform::resolvePath(unitFile).c_str(), F_OK) != 0 || ReadKpuFile(unitFile, unit) != KpuError::None)
    return globals;
  // The keys are upper-cased to match ParseVariable, which makes the lookup ignore case.
  for (const KpuVar& v : unit.vars)
    if (v.exported) globals[Upper(v.name)] = ModbusTcpGlobal{v.type, v.elemType, v.low, v.high};
  return globals;
}

// Builds the source text, or sets error and leaves the text empty. The row counts may already be
// partly filled on an error, so callers test error first.
ModbusTcpUnit MakeModbusTcpUnit(const std::string& name, const ModbusTcpConfig& config,
                                const ModbusTcpGlobals& globals, const std::array<std::string, 10>& typeNames) {
  ModbusTcpUnit unit;
  if (unit.error = SettingsRefusal(name, config); !unit.error.empty()) return unit;
  int64_t port = std::stoll(TrimBlanks(config.port)), tick = std::stoll(TrimBlanks(config.tick));

  std::vector<std::string> objects, blocks;
  for (int row = 1; row <= ModbusTcpRows; ++row) {
    const auto& cells = config.rows[size_t(row - 1)];
    auto cell = [&](int c) { return TrimBlanks(cells[size_t(c)]); };
    int type = -1;
    // The type is recognised by the text shown in the cell. Empty names are passed over so that a
    // blank cell matches no type, and a text that is not in the list counts as untyped.
    for (int t = 0; t < 10 && type < 0; ++t)
      if (!typeNames[size_t(t)].empty() && cell(CellType) == typeNames[size_t(t)]) type = t;
    if (type < 0) continue;
    ++unit.typedRows;
    const TypeRule& rule = Rules[type];
    // The name carries the table row, not the request number, so two rows of the same type get
    // separate objects: row 12 gives ReadWriteBits_12.
    const std::string object = type == RWBits ? "ReadWriteBits_" + std::to_string(row)
                               : type == RWMots ? "ReadWriteWords_" + std::to_string(row) : "";
    // The object is declared even when the row turns out incomplete or is left out below.
    if (type == RWBits) objects.push_back("  " + object + " : S_LectureBits;");
    if (type == RWMots) objects.push_back("  " + object + ": S_LectureMots;");
    // A row still missing its address, count or variable is passed over without a message. An
    // empty slave is not covered here and is refused as no number just below.
    if (cell(CellAddress).empty() || cell(CellCount).empty() || cell(CellVariables).empty()) continue;

    auto at = [row](const std::string& why) { return TranslateFilled("ligne %1, %2", {std::to_string(row), why}); };
    // A cell that is no number refuses the configuration: it would put other text into the source.
    for (int c : {CellAddress, CellCount, CellSlave})
      if (!IsDigits(cell(c))) return unit.error = at(TranslateFilled(NoNumber(c), {U(cell(c))})), unit;
    // A number beyond the protocol's limits leaves this row out; the other rows are generated.
    int64_t address, count, slave;
    // The order of the tests matters: address and count have their values by the time they are
    // added. Address 65530 with a count of 6 reaches 65536 and passes; a count of 7 is refused.
    std::string refused;
    if (!NumberIn(cell(CellAddress), 0, 65535, address))
      refused = TranslateFilled("adresse \"%1\" : de 0 à 65535", {U(cell(CellAddress))});
    else if (!NumberIn(cell(CellCount), 1, rule.maxCount, count))
      refused = TranslateFilled("nombre \"%1\" : de 1 à %2", {U(cell(CellCount)), std::to_string(rule.maxCount)});
    else if (address + count > 65536)
      refused = TranslateUtf8("adresse + nombre au-delà de 65536");
    else if (!NumberIn(cell(CellSlave), 0, 255, slave))
      refused = TranslateFilled("esclave \"%1\" : de 0 à 255", {U(cell(CellSlave))});
    // The row leaves before a request number is taken, so the numbers in LOCAL have no gaps.
    if (!refused.empty()) {
      unit.refusedRows.push_back(at(refused));
      continue;
    }
    // Unlike a number beyond the limits, a wrong data variable or command refuses the whole
    // configuration.
    if (std::string e = CheckVariable(cell(CellVariables), rule.bits, count, globals); !e.empty())
      return unit.error = at(e), unit;
    const std::string command = cell(CellCommand);
    if (!command.empty())
      if (std::string e = CheckCommand(command, globals); !e.empty()) return unit.error = at(e), unit;

    // Requests count from 1 and each has its result in LOCAL. Request 3 is written under If
    // LOCAL[2] Then, so it runs only when request 2 succeeded.
    const int i = ++unit.requests;
    if (i > 1) blocks.push_back((Line() << "      If LOCAL[" << i - 1 << "] Then").text);
    if (!command.empty()) {
      blocks.push_back("      If " + command + " Then");
      blocks.push_back("      Begin");
    }
    // A result of 0 counts as success. A word read of ten from address 100 on slave 1 becomes
    // LOCAL[1]:=LectureMotsInterne(DSocket,100,10,1,TAB,Mem_Init)=0;
    blocks.push_back((Line() << std::string(command.empty() ? 6 : 8, ' ') << "   LOCAL[" << i << "]:="
                             << (object.empty() ? std::string(rule.routine) : object) << "(DSocket," << address << ","
                             << count << "," << slave << "," << cell(CellVariables) << ",Mem_Init)=0;")
                         .text);
    if (!command.empty()) {
      // The command is cleared only after a success, so a failed request is still wanted in a
      // later pass.
      blocks.push_back((Line() << "        If LOCAL[" << i << "] Then " << command << ":=False;").text);
      // A request whose command is off counts as done. Otherwise it would stop the chain after it
      // and look like a lost connection.
      blocks.push_back((Line() << "      End Else LOCAL[" << i << "]:=True;").text);
    }
    blocks.push_back("      //*********************************************************************");
  }
  const int64_t k = unit.requests;
  std::vector<std::string> lines = {
      "Uses MVarglob,OpenModbus,threads,sysplc;", "Interface", "Var", "  OpenModbusCounter: Integer;",
      "  StopOpenModbus   : Boolean=False;", "  OpenModbusDisconnected  : Boolean=False;",
      "Procedure ReconnectOpenModbus;", "Implementation", "Const", (Line() << "  OMDELAY =" << tick << ";").text,
      "Var", "  Chrono  : Integer;", "  DSocket : Integer;", "  H       : Integer;",
      "  Local   : Array [0..400] Of Boolean;", "  LocalComOpenModbusOk : Boolean;", "  Mem_Init: Boolean=True;"};
  // The objects continue the Var section that ends the list above, so they must come before the
  // first procedure body.
  lines.insert(lines.end(), objects.begin(), objects.end());
  for (const char* l : {"//******** Manual Reconection - Reconnexion Manuelle ******", "Procedure ReconnectOpenModbus;",
                        "Begin", "  FermeConnexion(DSocket);"})
    lines.push_back(l);
  // The socket is closed on the line before, so a reconnection does not open a second one over it.
  lines.push_back((Line() << "  LocalComOpenModbusOk:=OuvreConnexion('" << TrimBlanks(config.address) << "',"
                          << port << ",DSocket);")
                      .text);
  for (const char* l : {"  ComOpenModbusOk     :=LocalComOpenModbusOk;", "End;",
                        "//******** Threads Callback Proc - Appellé par le Thread *******", "Procedure Traite;",
                        "Begin", "    If (LocalComOpenModbusOk)  And (StopOpenModbus=False) Then", "    Begin"})
    lines.push_back(l);
  // The requests sit inside the branch taken when the connection is up and StopOpenModbus is
  // False.
  lines.insert(lines.end(), blocks.begin(), blocks.end());
  // Adds the number of requests written, whether or not they succeed in that pass.
  lines.push_back((Line() << "      OpenModbusCounter:=OpenModbusCounter+" << k << ";").text);
  lines.push_back("      Move(LOCAL[0],STATUSOPENMODBUS[0],Sizeof(LOCAL));");
  // The last flag stands for the whole chain: a failure anywhere leaves the later flags False, so
  // LOCAL[k] tells whether all went through.
  lines.push_back((Line() << "      OpenModbusDisconnected:=(LOCAL[" << k << "]=False);").text);
  // LOCAL is cleared only after its copy and its last flag have been taken, so results of one pass
  // do not carry into the next. A lost connection lowers both flags and is reopened in the same
  // pass. Chrono is renewed in each pass that ends connected, so the main body's own reconnection
  // waits until GetTick has moved 20000 past the last renewal.
  for (const char* l :
       {"      FillChar(LOCAL,Sizeof(LOCAL),0);", "      If OpenModbusDisconnected Then ComOpenModbusOk:=False;",
        "      If OpenModbusDisconnected Then LocalComOpenModbusOk:=False;", "      Mem_Init:=False;", "    End;",
        "    If  (LocalComOpenModbusOk=False) Then", "    Begin", "      ReconnectOpenModbus;",
        "    End Else Chrono:=GetTick;", "End;", "//***** Initialization ******************", "Begin",
        "  If Start_Prog Then", "  Begin", "    ReconnectOpenModbus;", "    Chrono:=GetTick;", "  End;",
        "  If End_Prog Then", "  Begin", "  End;", "  If GetTick-Chrono>=20000 then", "  Begin",
        "    Chrono:=GetTick;", "    ReconnectOpenModbus;", "  End;", "  Traite;", "End."})
    lines.push_back(l);
  for (const std::string& l : lines) unit.text += l + "\r\n";
  return unit;
}

// Runs the same builder as the generation and keeps only its error, so both apply the same rules.
// Rows left out for their limits do not show here.
std::string ModbusTcpRefusal(const std::string& name, const ModbusTcpConfig& config,
                             const std::array<std::string, 10>& typeNames) {
  return MakeModbusTcpUnit(name, config, ReadModbusTcpGlobals(ProjectFolder + "/MVARGLOB.Kpu"), typeNames).error;
}

// Caption and message are set for each outcome except Generated, where they keep what the caller
// had.
ModbusTcpOutcome GenerateModbusTcpUnit(const std::string& name, const ModbusTcpConfig& config,
                                       const std::array<std::string, 10>& typeNames, std::string& caption,
                                       std::string& message) {
  // Settings the unit refuses leave everything as it was, the globals included.
  if (std::string refusal = SettingsRefusal(name, config); !refusal.empty()) {
    caption = "Erreur";
    message = refusal;
    return ModbusTcpOutcome::Refused;
  }
  struct Needed {
    const char* name;
    int count;
  };
  // Remembers whether a variable was really added, since only then do the lists need rebuilding.
  bool declared = false;
  for (Needed n : {Needed{"STATUSOPENMODBUS", 400}, Needed{"COMOPENMODBUSOK", 1}, Needed{"RearmOpenModbus", 1}}) {
    std::string error;
    GlobalDeclareResult r = DeclareGlobalVariable(n.name, n.count, "Boolean", error);
    if (r == GlobalDeclareResult::Failed) {
      caption = FrenchText("Erreur Compilation Vars globales");
      message = error;
      return ModbusTcpOutcome::Failed;
    }
    declared = declared || r == GlobalDeclareResult::Declared;
  }
  if (declared) RebuildGlobalVarLists();

  // The globals are read after the declarations, so the check sees the file as those left it. A
  // refusal from here on leaves the new globals declared.
  ModbusTcpUnit unit = MakeModbusTcpUnit(name, config, ReadModbusTcpGlobals(ProjectFolder + "/MVARGLOB.Kpu"), typeNames);
  if (!unit.error.empty()) {
    caption = "Erreur";
    message = unit.error;
    return ModbusTcpOutcome::Refused;
  }
  const std::string source = platform::resolvePath(ProjectFolder + "/" + name + ".Pas");
  ProjectTreeChanged = true;  // the tree lists the new source
  if (platform::replaceFile(source, unit.text) != 0) {
    caption = "Erreur";
    message = "Error OpenFile " + source;
    return ModbusTcpOutcome::Failed;
  }
  // A table without a typed row is compiled all the same, into a unit that exchanges nothing: it takes
  // the place of the unit of an earlier table, whose requests the saved table no longer holds, and the
  // task lists that name it still load.
  Compiler compiler;
  // The unit is written only when the compilation succeeded, so an empty errorText means that the
  // writing failed.
  if (!compiler.CompileFile(source) || !compiler.WriteKpuFile()) {
    caption = "Erreur";
    message = compiler.errorText.empty() ? compiler.writeError : compiler.errorText;
    return ModbusTcpOutcome::Failed;
  }
  // Typed rows are counted even when incomplete or left out, so a table with such rows and no
  // request does not end here.
  if (unit.typedRows == 0) {
    caption = FrenchText("Driver sans requête");
    message = TranslateFilled("Aucune ligne de la table n'a de type : %1.KPU est compilé sans requête et n'échange rien",
                              {name});
    return ModbusTcpOutcome::Empty;
  }
  if (unit.refusedRows.empty()) return ModbusTcpOutcome::Generated;
  caption = FrenchText("Lignes refusées");
  // The unit is compiled and usable at this point; the message gives the number of requests and
  // then one line for each row left out.
  message = TranslateFilled("%1.KPU compilé avec %2 requête(s)", {name, std::to_string(unit.requests)});
  for (const std::string& refusal : unit.refusedRows) message += "\n" + refusal;
  return ModbusTcpOutcome::RowsLeftOut;
}

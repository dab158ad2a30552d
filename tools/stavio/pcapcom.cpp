/*
 * Turns the station table into the Pascal unit PCAPCOM and compiles it. MakeDriver directs the
 * work: it reads the exported variables of two units, has RefusedRows test the table against them,
 * and only then lets DriverSource produce the text that is saved and compiled. The checks come
 * first because the generated calls pass a variable and a byte count to a DLL, which cannot know
 * where the variable ends. RefusedRows and DriverSource both choose rows with RowInUse, so a
 * generated exchange is one that was checked.
 */
#include "tools/stavio/pcapcom.h"

#include <cctype>
#include <filesystem>

#include "pascal/compiler/compiler.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/replacefile.h"
#include "unit32/dictionary/traduit.h"

namespace fs = std::filesystem;

namespace {

// The fixed start of the unit. It stops inside the body of Etats, which DriverSource fills with
// status requests and closes with "End;". <Slaves> is a placeholder for the array's name.
constexpr const char* Head[] = {
    " Uses MVarglob,Sysplc;",
    "Interface",
    "  function  IO_Init( wCard :Integer ;Var Status : Integer): Boolean; STDCALL 'appio.dll';",
    "  function  IO_WriteQByte(wCard,Equipment,offset,NB : Integer; var TabWord ; var status : Integer): Boolean; "
    "STDCALL 'appio.dll';",
    "  function  IO_ReadIByte (wCard,Equipment,offset,NB : Integer; var TabWord ; var status : Integer): Boolean; "
    "STDCALL 'appio.dll';",
    "  function  IO_RefreshOutput( wCard :Integer ;var  status : Integer): Boolean; STDCALL 'appio.dll';",
    "  function  IO_RefreshInput( wCard :Integer ;var  status : Integer): Boolean; STDCALL 'appio.dll';",
    "  function  IO_SetReply    ( wCard,TimeR :Integer; var status : Integer): Boolean; STDCALL 'appio.dll';",
    "  function  IO_GetEquipmentStatus( wCard,Equipment : Integer; EquipmentStatus :Integer; var status :Integer): "
    "Boolean; STDCALL 'appio.dll';",
    "  function  IO_GetDigitalInput( wCard :Integer ;var  status : Integer): Integer; STDCALL 'appio.dll';",
    "Var",
    "  ApplicomOK : Boolean=False;",
    "  ApCard     : Integer=1;",
    "  <Slaves>: Array [0..128] Of Integer;",
    "  ApStatus   : Integer;",
    "  ApWd       : Integer=20;",
    "  ApDi       : Integer=0;",
    "Implementation",
    "Procedure Etats;",
    "Begin",
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first character may not be a digit and an empty name fails. The casts matter because the
// character functions are undefined for negative char values, which accented bytes can give.
bool Identifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The Mots cell as a name and an optional index: "NAME" or "NAME[INDEX]", blanks allowed around the
// index. False for anything else.
bool ParseVariable(const std::string& text, std::string& name, bool& indexed, long long& index) {
  // Without a bracket, open is npos and substr takes the whole text as the name. "Tab[ -3 ]" gives
  // the name Tab and the index -3.
  const size_t open = text.find('[');
  name = Trimmed(text.substr(0, open));
  indexed = open != std::string::npos;
  if (!Identifier(name)) return false;
  if (!indexed) return true;
  const size_t close = text.find(']', open);
  // The closing bracket must be the last character, so "Tab[2]x" is refused.
  if (close == std::string::npos || close + 1 != text.size()) return false;
  std::string number = Trimmed(text.substr(open + 1, close - open - 1));
  // A minus counts as a sign only when something follows it; a lone "-" is left to the digit test,
  // which refuses it.
  size_t digits = number.size() > 1 && number[0] == '-' ? 1 : 0;
  // Ten characters at most, sign included, keep std::stoll within range so that it cannot throw.
  if (digits == number.size() || number.size() > 10) return false;
  for (size_t i = digits; i < number.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  index = std::stoll(number);
  return true;
}

// Pascal names ignore case, hence Upper on both sides. The first unit holding the name wins. The
// pointer leads into units and is valid only while that vector is unchanged.
const KpuVar* FindGlobal(const std::vector<KpuUnit>& units, const std::string& name) {
  for (const KpuUnit& unit : units)
    for (const KpuVar& v : unit.vars)
      if (v.exported && Upper(v.name) == Upper(name)) return &v;
  return nullptr;
}

// Why one variable of the Mots cell cannot be served; empty when it can. bytes < 0: the cell lists
// several variables and the byte count is not checked against this one.
std::string Refusal(const std::string& words, int bytes, const std::vector<KpuUnit>& units) {
  std::string name;
  bool indexed = false;
  long long index = 0;
  if (!ParseVariable(words, name, indexed, index))
    return TranslateFilled("\"%1\" : variable globale attendue (nom ou nom[indice])", {words});
  const KpuVar* v = FindGlobal(units, name);
  // An unknown name gets type 0, and the test below refuses it before v is used.
  const uint8_t type = v ? pt::Strip(v->type) : 0;
  if (!v || type == pt::ConstInt || type == pt::ConstReal || type == pt::ConstStr || type == pt::IntBool)
    return TranslateFilled("%1 n'est pas une variable de MVARGLOB ou SYSPLC", {name});
  long long room = v->size;
  if (type == pt::Array) {
    // An array named without an index is served from its first element.
    if (!indexed) index = v->low;
    if (index < v->low || index > v->high)
      return TranslateFilled("%1 : indice hors de [%2..%3]", {words, std::to_string(v->low), std::to_string(v->high)});
    // Bytes from the chosen element to the array's end: with bounds 0..9, 2-byte elements and
    // index 7, (9 - 7 + 1) * 2 = 6, so a count of 7 is refused.
    room = (v->high - index + 1) * (long long)v->elemSize;
  } else if (indexed) {
    return TranslateFilled("%1 n'est pas un tableau", {name});
  }
  if (bytes > room)
    return TranslateFilled("%1 octets dépassent %2 (%3 octets)", {std::to_string(bytes), words, std::to_string(room)});
  return {};
}

// The variables of a Mots cell, separated by commas.
std::vector<std::string> SplitWords(const std::string& words) {
  // There is one more item than there are commas. "A,,B" gives an empty middle item, which
  // ParseVariable later refuses, so a stray comma is reported rather than dropped.
  std::vector<std::string> list;
  for (size_t start = 0;;) {
    const size_t comma = words.find(',', start);
    list.push_back(Trimmed(words.substr(start, comma - start)));
    if (comma == std::string::npos) return list;
    start = comma + 1;
  }
}

}  // namespace

std::string DriverSource(const StationTable& table, const std::string& slaves) {
  std::vector<std::string> lines;
  for (std::string line : Head) {
    // The name is padded to 11 characters to align the colon: ApSlaves gets 3 blanks, while the
    // longer ApEquipements gets 1.
    if (const size_t at = line.find("<Slaves>"); at != std::string::npos)
      line.replace(at, 8, slaves + std::string(slaves.size() < 11 ? 11 - slaves.size() : 1, ' '));
    lines.push_back(line);
  }
  auto input = [](int n) { return 2 * n + 1; };
  auto output = [](int n) { return 2 * n + 2; };
  // One request per station, even when both its rows are in use.
  for (int n = 0; n < StationCount; ++n)
    if (RowInUse(table, input(n)) || RowInUse(table, output(n)))
      lines.push_back("IO_GetEquipmentStatus(ApCard," + std::to_string(n) + ",@(" + slaves + "[" + std::to_string(n) +
                      "]),ApStatus);");
  lines.insert(lines.end(), {"End;", "Begin", "If Start_Prog Then ApplicomOK:=IO_Init(ApCard,ApStatus);",
                             "IF BT_100=1 Then Etats;", "IO_SetReply(ApCard,ApWd,ApStatus);",
                             "IO_RefreshInput(ApCard,ApStatus);"});
  for (int n = 0; n < StationCount; ++n)
    for (int row : {input(n), output(n)}) {
      // For station 3 the input row is 2 * 3 + 1 = 7; with 4 bytes and the variable Tab it gives "
      // IO_ReadIByte (ApCard,3,0,4,Tab,ApStatus);".
      if (!RowInUse(table, row)) continue;
      lines.push_back(std::string(IsOutputRow(row) ? "  IO_WriteQByte(" : "  IO_ReadIByte (") + "ApCard," +
                      std::to_string(n) + ",0," + std::to_string(ByteCount(table.Cell(row, BytesColumn))) + "," +
                      Trimmed(table.Cell(row, WordsColumn)) + ",ApStatus);");
    }
  lines.insert(lines.end(), {"IO_RefreshOutput(ApCard,ApStatus);", "ApDi:=IO_GetDigitalInput(ApCard,ApStatus);", "End."});
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Collects at most one refusal per row and goes on to the next, so the user sees all the rows to
// correct at once.
std::vector<std::string> RefusedRows(const StationTable& table, const std::vector<KpuUnit>& units) {
  std::vector<std::string> refusals;
  auto refuse = [&](int row, const std::string& why) {
    const char* place = IsOutputRow(row) ? FrenchText("Ligne %1 (équipement %2, sortie) : %3")
                                         : FrenchText("Ligne %1 (équipement %2, entrée) : %3");
    refusals.push_back(TranslateFilled(place, {std::to_string(row), std::to_string(StationOfRow(row)), why}));
  };
  for (int row = 1; row <= TableRows; ++row) {
    // A byte count that is no number would leave out a row that names its I/O and its variables.
    const std::string& count = table.Cell(row, BytesColumn);
    if (!Trimmed(table.Cell(row, IoColumn)).empty() && !Trimmed(table.Cell(row, WordsColumn)).empty() &&
        !Trimmed(count).empty() && !IsByteCountText(count)) {
      refuse(row, TranslateFilled("nombre \"%1\" : pas un nombre", {platform::ansiToUtf8(count)}));
      continue;
    }
    if (!RowInUse(table, row)) continue;
    // Cells are Windows-1252 while refusal texts are UTF-8, so the cell is converted before its
    // names can enter a message.
    const std::vector<std::string> words = SplitWords(platform::ansiToUtf8(Trimmed(table.Cell(row, WordsColumn))));
    // With -1 the size test in Refusal cannot fail; the names and indexes are still checked.
    const int bytes = words.size() == 1 ? ByteCount(table.Cell(row, BytesColumn)) : -1;
    for (const std::string& variable : words)
      if (const std::string why = Refusal(variable, bytes, units); !why.empty()) {
        refuse(row, why);
        break;
      }
  }
  return refusals;
}

// Compiled is set only at the very end; on any earlier exit the outcome carries refusals, a file
// error or the compiler's text.
DriverOutcome MakeDriver(const std::string& folder, const StationTable& table) {
  DriverOutcome outcome;
  // The units the driver uses, found as the compiler finds them; a missing one gives no variable.
  std::vector<KpuUnit> units(2);
  ReadKpuFile(folder + "/MVarglob.KPU", units[0]);
  std::error_code ec;
  const std::string sysplc = platform::resolvePath(folder + "/SysPLC.Kpu");
  // A SysPLC unit in the project folder takes precedence over the one in Modules. The error code
  // form of is_regular_file returns false instead of throwing.
  ReadKpuFile(fs::is_regular_file(sysplc, ec) ? sysplc : platform::programFolder() + "/Modules/SysPLC.Kpu", units[1]);
  outcome.Refusals = RefusedRows(table, units);
  // Leaves before any file is touched, so the former source and unit remain.
  if (!outcome.Refusals.empty()) return outcome;
  const std::string source = platform::resolvePath(folder + "/PCAPCOM.Pas");
  // If either unit exports ApSlaves, the driver's own Integer array becomes ApEquipements and does
  // not hide that global.
  const std::string slaves = FindGlobal(units, StationStatusArray) ? SharedStationStatusArray : StationStatusArray;
  if (int error = platform::replaceFile(source, DriverSource(table, slaves)); error != 0) {
    outcome.FileError = true;
    return outcome;
  }
  // The compiler reads the source from disk, so this must follow the successful replacement.
  Compiler compiler(BuiltinProgram::Stavio);
  // The unit is written only after a compilation without error.
  if (!compiler.CompileFile(source))
    outcome.Error = compiler.errorText;
  else if (!compiler.WriteKpuFile())
    outcome.Error = compiler.writeError;
  else
    outcome.Compiled = true;
  return outcome;
}

/*
 * Turns the rows of the request grid into the Pascal source of a driver unit and compiles it into
 * the project folder. GenerateModbusUnit reads the exported globals of MVarglob.Kpu, has the rows
 * sorted into requests, incomplete rows and refusals, and writes a Case branch for each request.
 * The texts of a row are copied into the source as typed, so CheckRow and CheckVariable have to
 * settle ranges, names and types beforehand. Cells are Windows-1252 and messages UTF-8, hence the
 * conversions on the way.
 */
#include "tools/serlink/modbusunit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/typecodes.h"
#include "platform/codepage.h"
#include "platform/replacefile.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/serverunit.h"

namespace {

namespace fs = std::filesystem;

// Removes blanks and tabs only; a text made of nothing else becomes empty, which is how a blank
// cell is recognised.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// A cell's text (Windows-1252) in a message (UTF-8).
std::string U(const std::string& ansi) { return platform::ansiToUtf8(ansi); }

// Makes the keys of GlobalTable. Pascal names ignore case, so storing and looking up must both go
// through here. The cast is needed because toupper is undefined for negative char values.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A cell or setting (Windows-1252) is the French name or its translation in any column of the program
// dictionary (exact compare).
bool SameInAnyLanguage(const std::string& ansi, const char* french) {
  // The leading :: reaches the dictionary's function; the bare name would find this one, which
  // takes other types.
  return ::SameInAnyLanguage(platform::ansiToWide(ansi), platform::utf8ToWide(french));
}

// The flags are ints because isRead is printed into the generated call as 0 or 1. isWord selects
// the count limit and the variable's type, and with isInternal the function number.
struct TypeFlags {
  const char* name;
  int isRead, isWord, isInternal;
};
const TypeFlags kTypes[] = {
    {"Lecture Mot", 1, 1, 0}, {"Lecture Mot Interne", 1, 1, 1}, {"Ecriture Mot", 0, 1, 0},
    {"Lecture Bit", 1, 0, 0}, {"Lecture Bit Interne", 1, 0, 1}, {"Ecriture Bit", 0, 0, 0},
};

// A decimal number within [low, high]; false for anything else.
bool Number(const std::string& text, long low, long high, long& value) {
  // Nine digits at most, so stol cannot overflow even a 32-bit long. Signs and blanks are refused,
  // so callers trim first and handle a minus themselves.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stol(text);
  return value >= low && value <= high;
}

// The reason a complete row cannot become a request; empty when it can (r is then filled).
std::string CheckRow(const RequestRow& cells, const GlobalTable& globals, ModbusRequest& r) {
  const std::string type = Trim(cells[1]);
  const TypeFlags* flags = nullptr;
  for (const TypeFlags& t : kTypes)
    if (SameInAnyLanguage(type, t.name)) flags = &t;
  if (!flags) return TranslateFilled("type inconnu « %1 »", {U(type)});
  r.isRead = flags->isRead;
  r.isWord = flags->isWord;
  r.isInternal = flags->isInternal;
  r.address = Trim(cells[2]);
  r.count = Trim(cells[3]);
  r.variable = Trim(cells[4]);
  r.command = Trim(cells[5]);
  r.slave = Trim(cells[6]);
  long address, count, slave, room;
  // The most elements the Modbus protocol allows in one request, by direction and by word or bit.
  long maxCount = r.isWord ? (r.isRead ? 125 : 123) : (r.isRead ? 2000 : 1968);
  if (!Number(r.address, 0, 65535, address)) return TranslateFilled("adresse « %1 » hors de 0 à 65535", {U(r.address)});
  if (!Number(r.count, 1, maxCount, count))
    return TranslateFilled("nombre « %1 » hors de 1 à %2", {U(r.count), std::to_string(maxCount)});
  // The last address used is address + count - 1. 65535 with a count of 1 just fits, with 2 the
  // sum is 65537 and the row is refused.
  if (address + count > 65536) return TranslateUtf8("les adresses dépassent 65535");
  if (!Number(r.slave, 1, ModbusSlaves, slave)) return TranslateFilled("esclave « %1 » hors de 1 à 247", {U(r.slave)});
  std::string why = CheckVariable(r.variable, globals, r.isWord ? pt::Word : pt::Boolean, room);
  if (!why.empty()) return why;
  // Room is counted from the given index to the end of the array: with IW declared 0..1, a count
  // of 2 fits IW but not IW[1], where 1 element is left.
  if (count > room)
    return TranslateFilled("« %1 » n'a que %2 éléments pour %3", {U(r.variable), std::to_string(room), r.count});
  // The command is optional; without one the request is sent on every round.
  if (!r.command.empty()) {
    why = CheckVariable(r.command, globals, pt::Boolean, room);
    if (!why.empty()) return TranslateFilled("commande : %1", {why});
  }
  return "";
}

}  // namespace

// Returns an empty text when the variable can be used, otherwise the reason. room is set only on
// success, so it must not be read after a refusal.
std::string CheckVariable(const std::string& text, const GlobalTable& globals, uint8_t type, long& room) {
  size_t bracket = text.find('[');
  // Without a bracket, find gives npos and substr takes the whole text as the name.
  std::string name = Upper(Trim(text.substr(0, bracket)));
  bool identifier = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') &&
                    std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  if (!identifier) return TranslateFilled("« %1 » n'est pas un nom de variable", {U(text)});
  auto found = globals.find(name);
  if (found == globals.end()) return TranslateFilled("« %1 » n'est pas une variable globale", {name});
  const GlobalVar& v = found->second;
  const char* typeName = type == pt::Word ? "Word" : "Boolean";
  if (v.type == pt::Array) {
    if (v.elemType != type) return TranslateFilled("« %1 » n'est pas un tableau de %2", {name, typeName});
    // An array named without an index starts at its low bound, which need not be 0.
    long index = v.low;
    if (bracket != std::string::npos) {
      std::string inside = text.substr(bracket + 1);
      if (inside.empty() || inside.back() != ']') return TranslateFilled("« %1 » : indice mal écrit", {U(text)});
      inside = Trim(inside.substr(0, inside.size() - 1));
      // Number takes digits only, so the minus is removed here and put back after the conversion.
      // This allows arrays with negative bounds.
      bool negative = !inside.empty() && inside[0] == '-';
      if (!Number(negative ? inside.substr(1) : inside, 0, 99999999, index))
        return TranslateFilled("« %1 » : indice mal écrit", {U(text)});
      if (negative) index = -index;
      if (index < v.low || index > v.high) return TranslateFilled("« %1 » : indice hors du tableau", {U(text)});
    }
    // BIG[4] in an array 0..9 leaves 9 - 4 + 1 = 6 elements.
    room = v.high - index + 1;
    return "";
  }
  if (bracket != std::string::npos) return TranslateFilled("« %1 » n'est pas un tableau", {name});
  if (v.type != type) return TranslateFilled("« %1 » n'est pas de type %2", {name, typeName});
  room = 1;
  return "";
}

// A unit file that cannot be read gives an empty table and no error of its own; every variable is
// then refused as not being global.
GlobalTable ReadGlobalTable(const std::string& kpuPath) {
  GlobalTable table;
  KpuUnit unit;
  if (ReadKpuFile(kpuPath, unit) != KpuError::None) return table;
  for (const KpuVar& v : unit.vars)
    if (v.exported) table[Upper(v.name)] = GlobalVar{v.type, v.elemType, v.low, v.high};
  return table;
}

// Each row from 1 to 149 ends in one of four ways: blank and skipped, incomplete, refused with a
// reason, or a request. A bad row does not stop the others.
CollectedRequests CollectModbusRequests(const RequestGrid& grid, const GlobalTable& globals) {
  CollectedRequests out;
  for (int row = 1; row <= 149 && row < int(grid.size()); ++row) {
    const RequestRow& cells = grid[size_t(row)];
    int filled = 0;
    // Column 5, the command, is not counted because it may stay blank. A row holding only a
    // command therefore passes for empty.
    for (int column : {1, 2, 3, 4, 6}) filled += !Trim(cells[size_t(column)]).empty();
    if (filled == 0) continue;
    if (filled < 5) {
      out.incomplete.push_back(row);
      continue;
    }
    ModbusRequest r;
    r.row = row;
    std::string why = CheckRow(cells, globals, r);
    if (why.empty())
      out.requests.push_back(r);
    else
      out.refusals.push_back(TranslateFilled("Ligne %1 : %2", {std::to_string(row), why}));
  }
  return out;
}

// The setting may be in any language of the dictionary. Whatever is neither even nor odd becomes
// N, no parity.
char ParityLetter(const std::string& parity) {
  if (SameInAnyLanguage(parity, "Paire")) return 'E';
  if (SameInAnyLanguage(parity, "Impaire")) return 'O';
  return 'N';
}

// A driver without requests: it only sets the link flag to false at the start and never opens a
// port.
std::string SilentDriverText(const std::string& linkFlag) {
  return "Uses MVarglob,Sysplc;\r\nInterface\r\nImplementation\r\nBegin\r\n  If Start_Prog Then " + linkFlag +
         ":=False;\r\nEnd.\r\n";
}

std::string ModbusUnitText(const SerlinkSettings& settings, const std::vector<ModbusRequest>& requests) {
  if (requests.empty()) return SilentDriverText("ComModbusOk");
  // The digit after "COM": "COM2" gives "2". A shorter setting falls back to port 1.
  std::string port = settings.port.size() >= 4 ? settings.port.substr(3, 1) : "1";
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\r\n"; };
  line("Uses Serial,Modbus,MVarglob,Sysplc;");
  line("Interface");
  line("Implementation");
  line("Var");
  line("  Num : Integer=1;");
  line("Begin");
  line("  If Start_Prog Then ComModbusOk:=OpenCom('" + port + "','" + settings.speed + "','" +
       ParityLetter(settings.parity) + "','8','" + settings.stop + "');");
  line("  If ComModbusOk Then");
  line("  Begin");
  // Each pass runs the branch of Num alone, so one request is handled at a time. Num moves on when
  // ExecD returns true; after the last request it matches no branch, and Else sets it back to 1.
  line("    Case Num Of");
  for (size_t k = 0; k < requests.size(); ++k) {
    const ModbusRequest& r = requests[k];
    // The number is both the Case label and the index in StatusModbus. It counts accepted
    // requests, not grid rows: if row 1 is refused, the request of row 2 gets 1.
    std::string i = std::to_string(k + 1);
    // The Modbus read functions: 1 coils, 2 discrete inputs, 3 holding registers, 4 input
    // registers. Writes get 1 or 3 as well and differ by isRead. "Lecture Mot Interne" at address
    // 10, count 2, into IW, port 1, slave 5 as first request gives
    // (1,0,4,10,2,IW,1,5,StatusModbus[1]).
    int function = r.isWord ? (r.isInternal ? 4 : 3) : (r.isInternal ? 2 : 1);
    std::string a = "(" + std::to_string(r.isRead) + "," + (r.isWord ? "0" : "1") + "," + std::to_string(function) +
                    "," + r.address + "," + r.count + "," + r.variable + "," + port + "," + r.slave +
                    ",StatusModbus[" + i + "]) then ";
    if (r.command.empty()) {
      line("      " + i + " : If ExecD" + a + " Num:=Num+1;");
      continue;
    }
    // The command is cleared only once ExecD returns true, so a request under way keeps its turn.
    // If the command is off, the Else part passes to the next request; without it the cycle would
    // stop here.
    line("      " + i + " : If " + r.command + " then");
    line("          begin");
    line("             If ExecD" + a);
    line("             begin");
    line("                " + r.command + ":=false;");
    line("                Num:=Num+1;");
    line("             end;");
    // No semicolon after this end, since Pascal does not allow one before else.
    line("          end");
    line("          else Num:=Num+1;");
  }
  line("    Else Num:=1;");
  line("    End;");
  line("  End;");
  line("  If End_Prog Then DisableCom(" + port + ");");
  line("End.");
  return text;
}

ModbusGeneration GenerateModbusUnit(const SerlinkSettings& settings, const RequestGrid& grid) {
  ModbusGeneration g;
  fs::path folder(ProjectFolder);
  // Refused and incomplete rows do not prevent the generation: the unit is made from the accepted
  // ones, and the caller finds the rest in collected.
  g.collected = CollectModbusRequests(grid, ReadGlobalTable((folder / "MVarglob.Kpu").string()));
  fs::path source = folder / "PCMODBUS.Pas";
  if (platform::replaceFile(source.string(), ModbusUnitText(settings, g.collected.requests)) != 0) {
    g.compileError = "Error OpenFile " + source.string();
  } else {
    // TranslationOn is global, so its former value is kept and put back after the compilation,
    // whether that succeeds or not.
    bool translation = TranslationOn;
    TranslationOn = false;
    Compiler c;
    // The unit file is written only if the source compiled. An empty errorText after a failure
    // thus points to the writing, and writeError is reported.
    g.compiled = c.CompileFile(source.string()) && c.WriteKpuFile();
    if (!g.compiled) g.compileError = c.errorText.empty() ? c.writeError : c.errorText;
    TranslationOn = translation;
  }
  // Done on every path, even when the source could not be written or compiled.
  RegisterServerUnit("PCMODBUS");
  return g;
}

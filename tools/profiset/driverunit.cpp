/*
 * Turns the slave table into the Pascal source of the driver unit and compiles it.
 * GenerateDriverUnit first has CheckDriverTable compare the rows with the global unit's variables,
 * then writes the text from DriverUnitText and runs the compiler on it. The text builder checks no
 * sizes itself, so its moves are only as sound as that check.
 */
#include "tools/profiset/driverunit.h"

#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "platform/replacefile.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/globalsfile.h"

namespace {

class Lines {
 public:
  Lines& operator<<(const std::string& line) {
    text += line + "\r\n";
    return *this;
  }
  std::string text;
};

std::string N(int v) { return std::to_string(v); }

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A name with an optional [index]: the name and the index (nothing when there is none); false when the
// text is neither.
bool SplitName(const std::string& text, std::string& name, std::optional<long>& index) {
  std::string s = Trim(text);
  size_t open = s.find('[');
  index.reset();
  if (open == std::string::npos) {
    name = s;
    return IsIdentifier(name);
  }
  name = Trim(s.substr(0, open));
  // The text holds at least the bracket, so back() is valid here. The limit of nine characters
  // below keeps the index within the range of long.
  if (s.back() != ']' || !IsIdentifier(name)) return false;
  std::string digits = Trim(s.substr(open + 1, s.size() - open - 2));
  if (digits.empty() || digits.size() > 9) return false;
  size_t at = digits[0] == '-' ? 1 : 0;
  if (at == digits.size()) return false;
  for (size_t i = at; i < digits.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return false;
  index = std::stol(digits);
  return true;
}

// Bytes from the named element to the end of its variable; -1 when the name is not declared (or the
// index lies outside the array).
long RoomOf(const std::map<std::string, KpuVar>& vars, const std::string& text) {
  std::string name;
  std::optional<long> index;
  if (!SplitName(text, name, index)) return -1;
  auto it = vars.find(Upper(name));
  if (it == vars.end()) return -1;
  const KpuVar& v = it->second;
  if (!index) return v.size;
  if (pt::Strip(v.type) != pt::Array || *index < v.low || *index > v.high) return -1;
  // Counts from the element to the array's end: for an Array [1..100] Of Byte, index 91 leaves 10
  // bytes.
  return (v.high - *index + 1) * static_cast<long>(v.elemSize);
}

// Records that take part: a station number and a PLC word.
bool TakesPart(const SlaveRecord& r) { return r.Station() != 0 && !r.PlcWord().empty(); }

}  // namespace

std::string DriverUnitText(const SlaveTable& table) {
  Lines out;
  out << "Uses MVarglob;" << "Interface" << "Type" << "ProBDiag   = Record"
      << "               Length : Byte;" << "               Value  : Array [1..100] Of Byte;"
      << "             End;" << "Var" << "  PBKOK      : Boolean=False;"
      << "  APExtDiag  : Array [0..255] of ProBdiag;" << "Procedure  ProfiDial;" << "Implementation"
      << "  Function   SendValue( SlaveNB : Integer; Var DataS,DataR ) : Boolean; STDCALL 'Brvdp.dll';"
      << "  Procedure  AfStatuts ( Var Tablo ); STDCALL 'Brvdp.dll';"
      << "  Procedure  AfDiag    ( Var Tablo ); STDCALL 'Brvdp.dll';"
      << "  Procedure  AfByteDiag( Var Tablo ); STDCALL 'Brvdp.dll';"
      << "  Function   OpenComDP : Boolean; STDCALL 'Brvdp.dll';"
      << "  Procedure  CloseComDP;          STDCALL 'Brvdp.dll';" << "Var"
      << "  TabloE : Array [0..300] Of Byte;" << "  TabloS : Array [0..300] Of Byte;" << "  Ok     : Boolean;"
      << "  Cpt    : Integer=1;" << "  EnRun  : boolean=False;" << " " << "Procedure  ProfiDial;" << "Begin"
      << "  If Start_Prog Then" << "  Begin" << "    AfStatuts(ApSlaves);" << "    AfDiag    (ApDiag);"
      << "    AfByteDiag(ApExtDiag);" << "    PBKOK:=OpenComDp;" << "  End;" << "  If EnRun=False Then"
      << "  Begin" << "    EnRun:=True;";

  // Marks rows already placed in a block, so that a later row of the same station does not open a
  // second one.
  std::array<bool, SlaveTable::Rows> generated{};
  int block = 1;
  for (int i = 1; i <= SlaveTable::Rows; ++i) {
    const int station = table.Row(i).Station();
    if (station == 0) continue;
    std::string command;
    int inputOffset = 0, outputOffset = 0;
    bool open = false;
    std::vector<std::string> deferred;
    // Gathers all the station's rows into one block, packing their bytes in row order. If the
    // first row has 2 inputs and the second 1 input, their moves read from TabloE[0] and
    // TabloE[2].
    for (int h = i; h <= SlaveTable::Rows; ++h) {
      const SlaveRecord& r = table.Row(h);
      if (r.Station() != station || generated[static_cast<size_t>(h - 1)] || r.PlcWord().empty()) continue;
      if (!open) {
        out << "    If Cpt=" + N(block) + " Then" << "    Begin";
        open = true;
      }
      generated[static_cast<size_t>(h - 1)] = true;
      // The station's first command guards the exchange. Ok is set to True before the test, so a
      // block whose command is off still advances Cpt and does not hold up the other stations.
      if (!r.Command().empty() && command.empty()) {
        command = r.Command();
        out << "      Ok:=True;" << "      If " + command + " Then" << "      Begin";
      }
      if (r.Outputs() > 0) {
        out << "      Move(" + r.PlcWord() + ",TabloS[" + N(outputOffset) + "]," + N(r.Outputs()) + ");";
        outputOffset += r.Outputs();
      }
      if (r.Inputs() > 0) {
        // Input moves wait until SendValue has been written, since that call fills TabloE. Their
        // test of Ok leaves the PLC words unchanged after a failed exchange.
        deferred.push_back("      If Ok Then Move(TabloE[" + N(inputOffset) + "]," + r.PlcWord() + "," +
                           N(r.Inputs()) + ");");
        inputOffset += r.Inputs();
      }
    }
    if (!open) continue;
    out << "      OK:=SendValue(" + N(station) + ",TabloS,TabloE);";
    for (const std::string& line : deferred) out << line;
    // The command becomes the inverse of the station's status, so it drops once ApSlaves is True
    // and stays on for another try otherwise.
    if (!command.empty()) out << "      " + command + ":=Not(ApSlaves[" + N(station) + "]);" << "      End;";
    // A failed exchange keeps Cpt on this block, so it is tried again at the next scan. Chained
    // blocks are separate Ifs, and an advanced Cpt enters the next one in the same scan; the Else
    // form runs at most one.
    out << "      If Ok Then Cpt:=Cpt+1;" << (table.chained ? "    End;" : "    End Else");
    ++block;
  }
  // The empty Begin and End complete the last Else. With two stations block is now 3, so a Cpt of
  // 3 returns to 1 within the same scan.
  out << "    Begin" << "    End;" << "    If Cpt=" + N(block) + " Then CPT:=1;" << "    EnRun:=False;" << "  End;"
      << "  If End_Prog   Then CloseComDp;" << "End;" << "Begin" << "  Profidial;" << "End.";
  return out.text;
}

std::string CheckDriverTable(const SlaveTable& table, const std::string& globalsKpu) {
  std::map<std::string, KpuVar> vars;
  KpuUnit unit;
  // If the global unit cannot be read, vars stays empty and each word that takes part is refused
  // as absent.
  if (ReadKpuFile(globalsKpu, unit) == KpuError::None)
    for (const KpuVar& v : unit.vars)
      if (v.exported) vars[Upper(v.name)] = v;

  std::string refusals;
  auto refuse = [&refusals](const std::string& text) { refusals += text + "\n"; };
  std::map<int, std::pair<int, int>> totals;  // station: input and output bytes
  for (int i = 1; i <= SlaveTable::Rows; ++i) {
    const SlaveRecord& r = table.Row(i);
    if (!TakesPart(r)) continue;
    const long room = RoomOf(vars, r.PlcWord());
    if (room < 0) refuse(TranslateFilled("Ligne %1 : %2 absent de MVARGLOB", {N(i), r.PlcWord()}));
    else if (r.Inputs() > room || r.Outputs() > room)
      refuse(TranslateFilled("Ligne %1 : %2 trop petit (%3 octets)", {N(i), r.PlcWord(), N(int(room))}));
    if (!r.Command().empty() && RoomOf(vars, r.Command()) < 0)
      refuse(TranslateFilled("Ligne %1 : %2 absent de MVARGLOB", {N(i), r.Command()}));
    totals[r.Station()].first += r.Inputs();
    totals[r.Station()].second += r.Outputs();
  }
  for (const auto& [station, bytes] : totals) {
    // The limits apply to the station's sum, as its rows share the buffers: 128 input bytes pass,
    // 129 are refused.
    if (bytes.first > StationInputLimit) refuse(TranslateFilled("Equipement %1 : plus de 128 octets d'entrée", {N(station)}));
    if (bytes.second > DriverBufferBytes) refuse(TranslateFilled("Equipement %1 : plus de 301 octets de sortie", {N(station)}));
  }
  if (!refusals.empty()) refusals.pop_back();
  return refusals;
}

bool GenerateDriverUnit(const std::string& folder, const SlaveTable& table, std::string& error) {
  // Checked before anything is written, so a refusal leaves the former source and unit file in
  // place.
  error = CheckDriverTable(table, folder + "/MVARGLOB.KPU");
  if (!error.empty()) return false;
  const std::string source = folder + "/PCBRVDP.Pas";
  if (platform::replaceFile(source, DriverUnitText(table)) != 0) {
    error = TranslateFilled("Ecriture impossible : %1", {source});
    return false;
  }
  // The compiler's messages are its own, untranslated.
  const bool translation = TranslationOn;
  TranslationOn = false;
  Compiler compiler(BuiltinProgram::Profiset);
  const bool compiled = compiler.CompileFile(source);
  const bool written = compiled && compiler.WriteKpuFile();
  // TranslationOn is global, so it is restored before either way out.
  TranslationOn = translation;
  if (!written) {
    error = compiled ? compiler.writeError : compiler.errorText;
    return false;
  }
  return true;
}

bool DeclareStatusArrays(std::string& error) {
  // Only Failed stops the loop; any other result counts as success.
  for (const char* name : {"ApSlaves", "ApDiag"})
    if (DeclareGlobalVariable(name, 255, "Boolean", error) == GlobalDeclareResult::Failed) return false;
  return true;
}

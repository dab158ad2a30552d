/*
 * Turns the grid of PLC requests into a Pascal driver unit, compiles it and lists it in the
 * project. SaveAndGenerateOmron saves the settings first, then GenerateOmronUnit collects the
 * usable rows, writes PCOmron.Pas and compiles it to a KPU. Each complete row is checked against
 * the project's global variables and ends up either as a request or as a refusal with its reason.
 * The row's strings are pasted into the Pascal source, so the checks made before that decide what
 * the compiler sees.
 */
#include "tools/tesker/omronunit.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/typecodes.h"
#include "platform/codepage.h"
#include "platform/replacefile.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/serverunit.h"

namespace {

namespace fs = std::filesystem;

struct TypeHeader {
  const char16_t* name;
  const char* header;
};
const TypeHeader kTypes[] = {
    {FrenchText(u"Lecture Mot (DM)"), "RD"}, {FrenchText(u"Ecriture Mot (DM)"), "WD"},
    {FrenchText(u"Lecture Mot (IR)"), "RR"}, {FrenchText(u"Ecriture Mot (IR)"), "WR"},
    {FrenchText(u"Lecture Mot (HR)"), "RH"}, {FrenchText(u"Ecriture Mot (HR)"), "WH"},
    {FrenchText(u"Lecture Mot (TC)"), "RC"}, {FrenchText(u"Lecture Bit Etat (TC)"), "RG"},
};

// Empty text passes, which is what lets a row without a unit number through CheckRow.
bool Digits(const std::string& text) {
  return text.find_first_not_of("0123456789") == std::string::npos;
}

// The leading decimal number of text after its blanks; 0 when there is none.
int32_t LeadingNumber(const std::string& text) {
  int64_t value = 0;
  size_t i = text.find_first_not_of(' ');
  // The bound is tested before each digit, so the 64-bit value cannot overflow: "99999999999"
  // stops at 9999999999 and is cut to 2147483647.
  for (; i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9' && value < INT32_MAX; ++i)
    value = value * 10 + (text[i] - '0');
  return int32_t(std::min<int64_t>(value, INT32_MAX));
}

// Empty text stays empty rather than becoming zeros, and longer text is never cut.
std::string PadLeft(std::string text, size_t width) {
  if (!text.empty() && text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// The reason a complete row cannot become a request; empty when it can (r is then filled).
std::string CheckRow(const OmronRow& cells, const GlobalTable& globals, OmronRequest& r) {
  const std::string type = cells[0];
  // The cell holds the type in the current language and the ANSI code page, so each table text is
  // translated and converted before comparing.
  for (const TypeHeader& t : kTypes)
    if (type == platform::wideToAnsi(Translate(t.name))) r.header = t.header;
  if (r.header.empty()) return TranslateFilled("type inconnu « %1 »", {platform::ansiToUtf8(type)});
  r.address = TrimBlanks(cells[1]);
  r.count = LeadingNumber(TrimBlanks(cells[2]));
  r.variable = TrimBlanks(cells[3]);
  r.unit = TrimBlanks(cells[4]);
  if (!Digits(r.address))
    return TranslateFilled("adresse « %1 » : des chiffres seulement", {platform::ansiToUtf8(r.address)});
  if (!Digits(r.unit) || r.unit.size() > 2)
    return TranslateFilled("esclave « %1 » : deux chiffres au plus", {platform::ansiToUtf8(r.unit)});
  // CheckVariable sets room to the number of elements the variable offers; a count of 12 against a
  // room of 10 is refused. "RG" reads flags and so wants Boolean, the other headers Word.
  long room = 0;
  std::string why = CheckVariable(r.variable, globals, r.header == "RG" ? pt::Boolean : pt::Word, room);
  if (!why.empty()) return why;
  if (r.count > room)
    return TranslateFilled("« %1 » n'a que %2 éléments pour %3",
                           {platform::ansiToUtf8(r.variable), std::to_string(room), std::to_string(r.count)});
  return "";
}

}  // namespace

OmronRequests CollectOmronRequests(const OmronGrid& grid, const GlobalTable& globals) {
  OmronRequests out;
  // Row 0 is never read, and rows past 49 are ignored even in a larger grid.
  for (size_t row = 1; row <= 49 && row < grid.size(); ++row) {
    const OmronRow& cells = grid[row];
    bool complete = true;
    // The fifth cell, the unit, is not required. A row lacking one of the first four is skipped
    // silently, without a refusal.
    for (size_t col = 0; col < 4; ++col) complete = complete && !cells[col].empty();
    if (!complete) continue;
    OmronRequest r;
    r.row = int(row);
    const std::string why = CheckRow(cells, globals, r);
    if (why.empty()) out.requests.push_back(r);
    else out.refusals.push_back(TranslateFilled("Ligne %1 : %2", {std::to_string(row), why}));
  }
  return out;
}

std::string OmronUnitText(const TeskerSettings& settings, const std::vector<OmronRequest>& requests) {
  if (requests.empty()) return SilentDriverText("ComOmronOk");
  // Takes the digit out of a name such as "COM1", giving "1"; a shorter text gives an empty port.
  const std::string port = settings.port.size() >= 4 ? settings.port.substr(3, 1) : "";
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\r\n"; };
  line("Uses Serial,Omron,MVarglob,Sysplc;");
  line("Interface");
  line("Implementation");
  line("Var");
  line("  Num : Integer=1;");
  line("Begin");
  line("  If Start_Prog Then ComOmronOk:=OpenCom('" + port + "','" + settings.speed + "','" +
       ParityLetter(settings.parity) + "','" + settings.data + "','" + settings.stop + "');");
  line("  If ComOmronOk Then");
  line("  Begin");
  // Num selects the request in progress and moves on only when its ExecD returns true. Unit 1,
  // "RD", address 12 and count 3 on COM1 as first request give
  // ExecD('01','RD','0012',3,variable,1,StatusOmron[1]).
  for (size_t k = 0; k < requests.size(); ++k) {
    const OmronRequest& r = requests[k];
    const std::string i = std::to_string(k + 1);
    line("    If (Num=" + i + ") Then If (ExecD('" + PadLeft(r.unit, 2) + "','" + r.header + "','" +
         PadLeft(r.address, 4) + "'," + std::to_string(r.count) + "," + r.variable + "," + port + ",StatusOmron[" +
         i + "])) Then Num:=Num+1;");
  }
  // Wraps after the last request: with three of them, Num reaches 4 and returns to 1.
  line("    If Num=" + std::to_string(requests.size() + 1) + " Then Num:=1;");
  line("  End;");
  line("  If End_Prog Then DisableCom(" + port + ");");
  line("End.");
  return text;
}

OmronGeneration GenerateOmronUnit(const TeskerSettings& settings, const OmronGrid& grid) {
  OmronGeneration g;
  const fs::path folder(ProjectFolder);
  g.collected = CollectOmronRequests(grid, ReadGlobalTable((folder / "MVarglob.Kpu").string()));
  const fs::path source = folder / "PCOmron.Pas";
  // Nothing is compiled when the source cannot be written, so an older PCOmron.Pas is not built by
  // mistake.
  if (platform::replaceFile(source.string(), OmronUnitText(settings, g.collected.requests)) != 0) {
    g.compileError = "Error OpenFile " + source.string();
    return g;
  }
  // TranslationOn is a global, switched off only around the compilation; a return added before it
  // is restored would leave the whole program untranslated.
  const bool translation = TranslationOn;
  TranslationOn = false;
  Compiler c;
  g.compiled = c.CompileFile(source.string()) && c.WriteKpuFile();
  // An empty errorText means the compilation itself passed and writing the KPU failed.
  if (!g.compiled) g.compileError = c.errorText.empty() ? c.writeError : c.errorText;
  else WriteKpuPeriod((folder / "PCOmron.KPU").string(), 0, 0);
  TranslationOn = translation;
  return g;
}

// Makes sure the unit appears once in Prog.oco, ignoring case. The created spelling serves only
// when the file cannot be opened and is written anew; an existing list gets "PCOmron" at its end,
// and one that already names the unit is left untouched.
bool ListInProgOco(const std::string& created) {
  const std::string path = ProjectFolder + "/Prog.oco";
  std::ifstream in(path, std::ios::binary);
  if (!in) return platform::replaceFile(path, created + "\r\n") == 0;
  std::string text, line;
  bool listed = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    listed = listed || AnsiUpperCase(line) == "PCOMRON";
    text += line + "\r\n";
  }
  if (listed) return true;
  return platform::replaceFile(path, text + "PCOmron\r\n") == 0;
}

OmronGeneration SaveAndGenerateOmron(const TeskerSettings& settings, const OmronGrid& grid, bool okButton,
                                     bool& configSaved) {
  // A failed save is reported through configSaved but does not stop the generation.
  configSaved = SaveTeskerConfig(ProjectFolder + "/Tesker.Cfg", settings, grid);
  OmronGeneration g = GenerateOmronUnit(settings, grid);
  RegisterServerUnit("PCOMRON");
  ListInProgOco(okButton ? "PComron" : "PCOmron");
  return g;
}

/*
 * Turns a compiled unit, as far as it was read, into the browser's list lines, each packing its
 * text and colour between code 1 characters. KpuReportLines weighs the part reached against the
 * chosen sections and calls the section functions in turn. These append to one shared Report, so
 * the order of the calls is the order on screen, and its lines are moved out at the end. Labels go
 * through the translation, while names from the unit are converted from the ANSI code page.
 */
#include "ide/unittools/kpureport.h"

#include "ide/unittools/kputime.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"

namespace {

constexpr const char* Black = "0";
// Blue sits in the high byte: $800000 is blue 128 with no green or red, and 255 below is pure red.
constexpr const char* Navy = "$800000";
constexpr const char* Red = "255";

std::u16string Tr(const char* french) { return Translate(platform::utf8ToWide(french)); }
std::u16string Ansi(const std::string& text) { return platform::ansiToWide(text); }
std::u16string Number(int64_t n) { return platform::utf8ToWide(std::to_string(n)); }
std::u16string Name(uint8_t code) { return platform::utf8ToWide(BrowserTypeName(code)); }
// Unknown has a text of its own, so testing for an empty name is not enough to reject it.
bool HasTypeName(uint8_t code) { return *BrowserTypeName(code) && pt::Strip(code) != pt::Unknown; }

class Report {
public:
  void Line(const std::u16string& text, const char* colour = Black) {
    lines_.push_back(u'\1' + text + u'\1' + platform::utf8ToWide(colour) + u'\1');
  }
  // The two literals must stay apart: written as one, "\115" would be read as a single octal
  // escape, the letter M, and the offset would be lost.
  void RoutineLine(const std::u16string& text) { lines_.push_back(u'\1' + text + u'\1' + u"255\1" + u"15\1"); }
  void Separator() { Line(std::u16string(75, u'-')); }
  void Empty() { lines_.push_back(u"\1"); }
  void Heading(const char* title) {
    Separator();
    Line(u"          " + platform::utf8ToWide(title), Navy);
    Separator();
  }
  // Moves the lines out, so the report is spent after this call.
  std::vector<std::u16string> Take() { return std::move(lines_); }

private:
  std::vector<std::u16string> lines_;
};

void Header(Report& r, const KpuUnit& u) {
  r.Line(Tr("Date de Création : ") + u' ' + platform::utf8ToWide(KpuTimeText(u.compileTime)));
  r.Separator();
  r.Line(Tr(u.debugInfo ? "Avec Infos Debug" : "Sans infos Debug"));
  r.Line(Tr(u.graphic ? "Kpu Graphique" : "Kpu Programme"));
  r.Separator();
}

void Types(Report& r, const KpuUnit& u, bool whole) {
  r.Line(Tr("Taille des Variables en Interface : ") + Number(u.dataSize) + u" Bytes");
  r.Line(Tr("Taille des programmes : ") + Number(u.headerCodeSize) + u" Bytes");
  r.Separator();
  r.Line(u"          " + Tr("Types"), Navy);
  r.Separator();
  // In a table cut short the size counts just the types read so far, so the total is left out.
  if (whole) r.Line(Number(int64_t(u.types.size())) + u' ' + Tr(" Types déclarés"));
  for (const KpuType& t : u.types) {
    r.Separator();
    r.Line(Ansi(t.name) + u"   " + Tr("Taille du Type : ") + Number(t.size) + u" Bytes");
    r.Line(Tr("Nombre d'éléments dans Structure : ") + Number(int64_t(t.members.size())));
    r.Empty();
    // Each member takes seven lines, array or not: a plain Integer shows Unknown, 0 and 0 for the
    // array part.
    for (const KpuMember& m : t.members) {
      r.Line(Ansi(m.name), Red);
      r.Line(u"    " + Tr("Type de l'élément : ") + Name(m.type));
      r.Line(u"    " + Tr("Référence à autre type :") + Ansi(m.typeName));
      r.Line(u"    " + Tr("Taille élément : ") + Number(m.size) + u" Bytes");
      r.Line(u"    " + Tr("Type Array : ") + Name(m.elemType));
      r.Line(u"    " + Tr("Dimension Départ : ") + Number(m.low));
      r.Line(u"    " + Tr("Dimension Arrivée : ") + Number(m.high));
    }
  }
}

void Variables(Report& r, const KpuUnit& u, bool whole) {
  r.Heading("VARIABLES");
  if (whole) r.Line(Tr("Nombre de Variables : ") + Number(int64_t(u.vars.size())));
  for (const KpuVar& v : u.vars) {
    r.Line(Tr("Nom de Variable : ") + Ansi(v.name) + u"  : " + Name(v.type), Red);
    // Only an array's element type is shown: a record variable that stands for a simple type holds that
    // type there, the other variables Unknown.
    if (pt::Strip(v.type) == pt::Array && HasTypeName(v.elemType)) {
      // TABLE, an ARRAY[0..9] OF Word, gives Word, 2, 0 and 9 here.
      r.Line(Tr("Type Array : ") + u' ' + Name(v.elemType));
      r.Line(Tr("Taille élément : ") + Number(v.elemSize));
      r.Line(Tr("Dimension Départ : ") + Number(v.low));
      r.Line(Tr("Dimension Arrivée : ") + Number(v.high));
    }
    if (!v.initial.empty()) r.Line(u"  " + Tr("Valeur d'initialisation : ") + Ansi(v.initial));
    if (!v.recordType.empty()) r.Line(Tr("Type associé : ") + Ansi(v.recordType));
  }
}

std::u16string RoutineText(const KpuRoutine& f) {
  std::u16string text = Name(f.kind) + u' ' + Ansi(f.name);
  if (!f.params.empty()) {
    text += u" (";
    for (const KpuParam& p : f.params)
      text += (p.byValue ? u" " : u"Var ") + Ansi(p.name) + u" : " + Name(p.type) + u';';
    // Each parameter ends in a semicolon; the last one becomes the closing bracket, as in "( V :
    // Integer;Var S : String)". This needs at least one parameter, hence the test above.
    text.back() = u')';
    text += u' ';
  }
  // A result that is Unknown or unnamed leaves a bare semicolon, which is how a procedure ends.
  text += HasTypeName(f.result) ? u": " + Name(f.result) + u';' : u";";
  if (f.external) text += u" StdCall " + Ansi(f.dllName);
  return text;
}

void Routines(Report& r, const KpuUnit& u) {
  r.Heading("PROCEDURES & FUNCTIONS");
  for (const KpuRoutine& f : u.routines)
    if (f.exported) r.RoutineLine(RoutineText(f));
}

}  // namespace

// The result is a literal and never null, so HasTypeName may read its first character without a
// test.
const char* BrowserTypeName(uint8_t code) {
  switch (pt::Strip(code)) {
    case pt::Boolean: case pt::IntBool: return "Boolean";
    case pt::Integer: return "Integer";
    case pt::Real: return "Real";
    case pt::Byte: return "Byte";
    case pt::String: return "String";
    case pt::Function: return "Function";
    case pt::Procedure: return "Procedure";
    case pt::Unknown: return "Unknown";
    case pt::All: return "All";
    case pt::Word: return "Word";
    case pt::OtherType: return "Other Type";
    case pt::TColor: return "TColor";
    default: return "";
  }
}

std::vector<std::u16string> KpuReportLines(const KpuUnit& unit, KpuReportSections sections, const std::string& error) {
  Report r;
  KpuPart upTo = unit.readUpTo;
  // The tests rely on the order of the parts. For a unit cut inside its variables, the types are
  // complete and get their count, the variables read are listed without one, and the routines are
  // left out.
  if (upTo > KpuPart::Header) {
    Header(r, unit);
    if (sections.types) Types(r, unit, upTo > KpuPart::Types);
    if (sections.variables && upTo >= KpuPart::Variables) Variables(r, unit, upTo > KpuPart::Variables);
    if (sections.routines && upTo >= KpuPart::Routines) Routines(r, unit);
  }
  // Stands outside the sections, so the error shows whichever boxes are ticked, even when nothing
  // else could be read.
  if (upTo != KpuPart::Whole) r.Line(Tr("Fichier KPU endommagé : ") + platform::utf8ToWide(error), Red);
  return r.Take();
}

#include "unit32/project/globalsfile.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/link/globalsview.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/textlines.h"
#include "unit32/project/globalslock.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/staleglobals.h"

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr int HeaderLines = 3;  // "UNIT", "Interface", "VAR"

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + LineEnd;
  return text;
}

// The whole unit as the source editors write it.
std::string UnitText(const std::vector<std::string>& declarations, const std::vector<std::string>& initialisation = {}) {
  std::vector<std::string> lines = {"UNIT", "Interface", "VAR"};
  lines.insert(lines.end(), declarations.begin(), declarations.end());
  lines.push_back("BEGIN");
  lines.insert(lines.end(), initialisation.begin(), initialisation.end());
  lines.push_back("END.");
  return JoinLines(lines);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The name a declaration line declares: the text before its first ":", blanks and tabs trimmed.
std::string DeclaredName(const std::string& line) { return TrimBlanks(line.substr(0, line.find(':'))); }

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool CompileGlobals(std::string& error) {
  GlobalsError failure;
  if (CompileGlobalsUnit(failure)) return true;
  error = failure.text;
  return false;
}

// The source as it stands: its bytes, kept for an undo, and its text in UTF-8.
struct Source {
  bool exists = false;
  bool ansi = false;  // read as Windows-1252, and written back so
  std::string bytes;
  std::string text;
};

Source ReadSource(const std::string& path) {
  Source source;
  source.exists = ReadWholeFile(path, source.bytes);
  source.ansi = source.exists && !platform::isUtf8(source.bytes);
  source.text = source.ansi ? platform::ansiToUtf8(source.bytes) : source.bytes;
  return source;
}

// The place of the first character of the text that Windows-1252 cannot hold; false when there is none.
bool FirstUnwritable(const std::string& text, GlobalsError& place) {
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i)
    if (const size_t column = platform::firstUnheldCharacter(lines[i])) {
      place.line = int(i) + 1;
      place.column = int(column);
      return true;
    }
  return false;
}

// The text in the encoding of the source it replaces: Windows-1252 for a Windows-1252 source, else
// UTF-8. False, with the first character Windows-1252 cannot hold and the message that names its line,
// when the source is Windows-1252 and the text holds such a character.
bool Encode(const std::string& text, const Source& source, std::string& bytes, GlobalsError& refusal) {
  if (!source.ansi) {
    bytes = text;
    return true;
  }
  if (FirstUnwritable(text, refusal)) {
    refusal.text = TranslateFilled("%1.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne %2",
                                   {"MVarglob", std::to_string(refusal.line)});
    return false;
  }
  bytes = platform::utf8ToAnsi(text);
  return true;
}

std::string BackupPath(const std::string& path) {
  return platform::resolvePath(path.substr(0, path.size() - std::filesystem::path(path).extension().string().size()) +
                               ".Bak");
}

// Puts the source back as it was before a failed change (its former bytes, or no file when it is new)
// -- unless it no longer holds what this writer wrote: a change of someone else's is never undone.
void Restore(const std::string& path, bool existed, const std::string& original, const std::string& written) {
  std::string now;
  if (!ReadWholeFile(path, now) || now != written) return;
  if (existed)
    WriteWholeFile(path, original);
  else
    std::filesystem::remove(path);
}

// Under the globals' lock: the file as it is now, the declarations inserted, the unit compiled.
bool InsertLinesLocked(const std::vector<std::string>& declarations, std::string& error) {
  GlobalsWriteLock lock;
  std::string path = GlobalsSourcePath();
  const Source source = ReadSource(path);
  std::vector<std::string> lines;
  if (source.exists) {
    // The unchanged unit compiled once tells the line of its main BEGIN (-1 when never reached).
    Compiler probe;
    probe.CompileFile(path);
    std::vector<std::string> old = SplitLines(source.text);
    size_t head = probe.mainBeginLine > 1 ? std::min(old.size(), size_t(probe.mainBeginLine - 1)) : 0;
    lines.assign(old.begin(), old.begin() + std::ptrdiff_t(head));
    lines.insert(lines.end(), declarations.begin(), declarations.end());
    lines.insert(lines.end(), old.begin() + std::ptrdiff_t(head), old.end());
  }
  std::string bytes;
  GlobalsError refusal;
  if (!Encode(source.exists ? JoinLines(lines) : UnitText(declarations), source, bytes, refusal)) {
    error = refusal.text;
    return false;
  }
  if (source.exists) WriteWholeFile(BackupPath(path), source.bytes);
  if (!WriteWholeFile(path, bytes)) {
    error = "Error OpenFile " + path;
    return false;
  }
  if (!CompileGlobals(error)) {
    Restore(path, source.exists, source.bytes, bytes);
    return false;
  }
  return true;
}

bool InsertLines(const std::vector<std::string>& declarations, std::string& error) {
  for (const auto& line : declarations)
    if (std::string name = DeclaredName(line); !IsIdentifier(name)) {
      error = ErrorMessage(6) + " : " + name;
      return false;
    }
  if (!InsertLinesLocked(declarations, error)) return false;
  // The run-time takes the new unit too, keeping its running values.
  ReloadAfterCompile(GlobalVarUnit);
  NotifyFileSaved("MVARGLOB.PAS");
  GlobalsRewritten = true;
  return true;
}

}  // namespace

bool CompileGlobalsUnit(GlobalsError& error) {
  GlobalsWriteLock lock;
  Compiler compiler;
  // The unit file is written only after a successful compile, and replaced whole: a failure keeps the
  // previous one.
  if (compiler.CompileFile(GlobalsSourcePath()) && compiler.WriteKpuFile()) {
    ReloadGlobalsView();
    TellStaleProgramsSoon();
    return true;
  }
  error.text = compiler.errorText.empty() ? compiler.writeError : compiler.errorText;
  error.line = compiler.errorLine;
  error.column = compiler.errorColumn;
  return false;
}

GlobalsText ParseGlobals(const std::string& content) {
  const std::vector<std::string> lines = SplitLines(content);
  GlobalsText text;
  size_t i = 3;
  for (; i < lines.size() && lines[i] != "BEGIN"; ++i)
    if (i + 1 < lines.size()) text.Declarations.push_back(lines[i]);
  for (++i; i < lines.size() && lines[i] != "END."; ++i) text.Initialisation.push_back(lines[i]);
  return text;
}

bool ReadGlobalsSource(std::string& text) { return ReadGlobalsText(GlobalsSourcePath(), text); }

bool ReadGlobalsText(const std::string& path, std::string& text) {
  const Source source = ReadSource(path);
  text = source.text;
  return source.exists;
}

bool GlobalsViewHeld = false;

void ReloadGlobalsView() {
  // Only a view this program holds is reloaded: the tools compile the unit without placing it.
  if (FindProgram(GlobalVarUnit) || GlobalsViewHeld) LoadGlobalsView();
  RebuildGlobalVarLists();
}

namespace {

// The source editors' save, under the globals' lock: the file copied to backup, then written whole from
// both parts in its own encoding (without initialisation lines given, those the file holds); blank
// declarations remove the source and its unit, only once the copy is kept. A text the encoding cannot
// hold changes nothing.
GlobalsSaved WriteWholeUnit(const std::string& backup, const std::vector<std::string>& declarations,
                            const std::optional<std::vector<std::string>>& initialisation,
                            std::vector<std::string>& failed, GlobalsError& refusal) {
  GlobalsWriteLock lock;
  const std::string path = GlobalsSourcePath();
  const Source source = ReadSource(path);
  bool blank = true;
  for (const auto& line : declarations) blank = blank && TrimBlanks(line).empty();
  const std::string text =
      UnitText(declarations, initialisation ? *initialisation : ParseGlobals(source.text).Initialisation);
  std::string bytes;
  if (!blank && !Encode(text, source, bytes, refusal)) {
    // Named as the editors show the line: they hide the three lines of the header and give the
    // initialisation part an editor of its own.
    const int declared = int(declarations.size()), line = refusal.line - HeaderLines;
    refusal.text = line <= declared
                       ? TranslateFilled("%1.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne %2",
                                         {"MVarglob", std::to_string(line)})
                       : TranslateFilled("%1.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne %2 "
                                         "de l'initialisation",
                                         {"MVarglob", std::to_string(line - declared - 1)});
    return GlobalsSaved::Refused;
  }
  bool backedUp = true;
  if (source.exists && !WriteWholeFile(backup, source.bytes)) {
    failed.push_back(backup);
    backedUp = false;
  }
  if (blank) {
    if (!backedUp) return GlobalsSaved::Failed;
    std::filesystem::remove(path);
    std::filesystem::remove(platform::resolvePath(ProjectFolder + "/" + GlobalVarUnit + ".KPU"));
    RescuedWorkSaved(path);
    return GlobalsSaved::Removed;
  }
  if (WriteWholeFile(path, bytes)) {
    RescuedWorkSaved(path);
    return GlobalsSaved::Written;
  }
  failed.push_back(path);
  return GlobalsSaved::Failed;
}

}  // namespace

bool WriteGlobalsSource(const std::vector<std::string>& declarations, GlobalsError& error,
                        const std::optional<std::vector<std::string>>& initialisation) {
  std::vector<std::string> failed;
  const GlobalsSaved saved = WriteWholeUnit(BackupPath(GlobalsSourcePath()), declarations, initialisation, failed, error);
  if (saved == GlobalsSaved::Failed) error.text = "Error OpenFile " + failed.back();
  return saved == GlobalsSaved::Written;
}

GlobalsSaved WriteGlobalsParts(const std::vector<std::string>& declarations,
                               const std::vector<std::string>& initialisation, std::vector<std::string>& failed,
                               GlobalsError& refusal) {
  return WriteWholeUnit(platform::resolvePath(ProjectFolder + "/MVARGLOB.Bak"), declarations, initialisation, failed,
                        refusal);
}

bool RescueGlobals(const std::vector<std::string>& declarations,
                   const std::optional<std::vector<std::string>>& initialisation) {
  const std::string path = GlobalsSourcePath();
  const Source source = ReadSource(path);
  const std::string text =
      UnitText(declarations, initialisation ? *initialisation : ParseGlobals(source.text).Initialisation);
  std::string bytes;
  GlobalsError refusal;
  // A rescue keeps the text whatever it holds: in UTF-8 when the source's encoding cannot.
  if (!Encode(text, source, bytes, refusal)) bytes = text;
  return KeepRescuedWork(path, bytes);
}

std::string GlobalsSourcePath() { return platform::resolvePath(ProjectFolder + "/MVarglob.pas"); }

bool IsIdentifier(const std::string& name) {
  if (name.empty() || !(IsLetter(name[0]) || name[0] == '_')) return false;
  for (char c : name)
    if (!(IsLetter(c) || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::vector<std::string> NumberedDeclarations(const std::string& line, int count) {
  size_t colon = line.find(':');
  if (count < 2 || colon == std::string::npos) return {line};
  std::string name = DeclaredName(line);
  std::string tail = line.substr(colon);
  size_t letters = 0;
  while (letters < name.size() && IsLetter(name[letters])) ++letters;
  std::string prefix = name.substr(0, letters), rest = name.substr(letters);
  long long start = 0;
  bool number = !rest.empty() && rest.size() <= 9;
  for (char c : rest) number = number && c >= '0' && c <= '9';
  if (number) start = std::stoll(rest);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(start + i) + tail);
  return lines;
}

bool InsertGlobalDeclaration(const std::string& line, std::string& error) { return InsertLines({line}, error); }

bool InsertNumberedDeclarations(const std::string& line, int count, std::string& error) {
  return InsertLines(NumberedDeclarations(line, count), error);
}

namespace {

// Declares upper (an upper-cased name) by decl, replacing the line whose squeezed (blanks and tabs
// removed, upper-cased) text starts with key, ahead of the first BEGIN or IMPLEMENTATION line.
// Unchanged when that line already starts with full. The source is put back when it does not compile.
GlobalDeclareResult DeclareLine(const std::string& upper, const std::string& decl, const std::string& key,
                                const std::string& full, std::string& error) {
  if (!IsIdentifier(upper)) {
    error = ErrorMessage(6) + " : " + upper;
    return GlobalDeclareResult::Failed;
  }
  GlobalsWriteLock lock;
  std::string path = GlobalsSourcePath();
  const Source source = ReadSource(path);
  std::string text;
  if (source.exists) {
    std::vector<std::string> lines = SplitLines(source.text);
    size_t i = 0;
    bool found = false;
    for (; i < lines.size(); ++i) {
      std::string line = AnsiUpperCase(TrimBlanks(lines[i]));
      if (line == "BEGIN" || line == "IMPLEMENTATION") break;
      // The whole key must match: a shorter line never counts as the declaration.
      std::string squeezed = WithoutBlanks(line);
      if (!StartsWith(squeezed, key)) continue;
      if (StartsWith(squeezed, full)) return GlobalDeclareResult::Unchanged;
      lines[i] = decl;
      found = true;
      break;
    }
    if (!found) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), decl);
    text = JoinLines(lines);
  } else {
    // A new project has no globals yet: its unit starts with the driver's declaration.
    text = UnitText({decl});
  }
  std::string bytes;
  GlobalsError refusal;
  if (!Encode(text, source, bytes, refusal)) {
    error = refusal.text;
    return GlobalDeclareResult::Failed;
  }
  if (!WriteWholeFile(path, bytes)) {
    error = "Error OpenFile " + path;
    return GlobalDeclareResult::Failed;
  }
  if (!CompileGlobals(error)) {
    Restore(path, source.exists, source.bytes, bytes);
    return GlobalDeclareResult::Failed;
  }
  GlobalsRewritten = true;
  return GlobalDeclareResult::Declared;
}

}  // namespace

GlobalDeclareResult DeclareGlobalArray(const std::string& name, int upperBound, const std::string& typeName,
                                       std::string& error) {
  std::string upper = AnsiUpperCase(name);
  std::string bound = std::to_string(upperBound);
  std::string key = upper + ":ARRAY[0..";
  return DeclareLine(upper, upper + " : Array[0.." + bound + "] Of " + typeName + ";", key,
                     key + bound + "]OF" + AnsiUpperCase(WithoutBlanks(typeName)) + ";", error);
}

GlobalDeclareResult DeclareGlobalVariable(const std::string& name, int count, const std::string& typeName,
                                          std::string& error) {
  std::string upper = AnsiUpperCase(name);
  std::string full = AnsiUpperCase(WithoutBlanks(typeName)) + ";";
  if (count >= 2) {
    std::string bound = std::to_string(count);
    std::string key = upper + ":ARRAY[0..";
    return DeclareLine(upper, upper + " : ARRAY[0.." + bound + "] OF " + typeName + ";", key, key + bound + "]OF" + full,
                       error);
  }
  std::string key = upper + ":";
  return DeclareLine(upper, upper + " : " + typeName + ";", key, key + full, error);
}

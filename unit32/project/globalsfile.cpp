#include "unit32/project/globalsfile.h"

#include <cctype>
#include <filesystem>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/initvalue.h"
#include "pascal/loader/loader.h"
#include "platform/paths.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"
#include "unit32/project/globalslock.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/staleglobals.h"

namespace {

constexpr const char* LineEnd = "\r\n";

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + LineEnd;
  return text;
}

// The whole unit as the source editors write it.
std::string GlobalsText(const std::vector<std::string>& declarations, const std::vector<std::string>& initialisation = {}) {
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
  GlobalsCompileError failure;
  if (CompileGlobalsUnit(failure)) return true;
  error = failure.text;
  return false;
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
  std::string original;
  bool existed = ReadWholeFile(path, original);
  std::vector<std::string> lines;
  if (existed) {
    WriteWholeFile(BackupPath(path), original);
    // The unchanged unit compiled once tells the line of its main BEGIN (-1 when never reached).
    Compiler probe;
    probe.CompileFile(path);
    std::vector<std::string> old = SplitLines(original);
    size_t head = probe.mainBeginLine > 1 ? std::min(old.size(), size_t(probe.mainBeginLine - 1)) : 0;
    lines.assign(old.begin(), old.begin() + std::ptrdiff_t(head));
    lines.insert(lines.end(), declarations.begin(), declarations.end());
    lines.insert(lines.end(), old.begin() + std::ptrdiff_t(head), old.end());
  }
  const std::string text = existed ? JoinLines(lines) : GlobalsText(declarations);
  if (!WriteWholeFile(path, text)) {
    error = "Error OpenFile " + path;
    return false;
  }
  if (!CompileGlobals(error)) {
    Restore(path, existed, original, text);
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
  ReloadGlobalUnitKeepingValues([] { ReloadAfterCompile(GlobalVarUnit); });
  NotifyFileSaved("MVARGLOB.PAS");
  GlobalsRewritten = true;
  return true;
}

}  // namespace

bool CompileGlobalsUnit(GlobalsCompileError& error) {
  GlobalsWriteLock lock;
  const std::string unitPath = ProjectFolder + "/" + GlobalVarUnit + ".KPU";
  KpuUnit before, after;
  const bool replacing = ReadKpuFile(unitPath, before) == KpuError::None;
  Compiler compiler;
  // The unit file is written only after a successful compile, and replaced whole: a failure keeps the
  // previous one.
  if (compiler.CompileFile(GlobalsSourcePath()) && compiler.WriteKpuFile()) {
    if (ReadKpuFile(unitPath, after) == KpuError::None) FindStalePrograms(replacing ? &before : nullptr, after);
    ReloadGlobalsView();
    return true;
  }
  error.text = compiler.errorText.empty() ? compiler.writeError : compiler.errorText;
  error.line = compiler.errorLine;
  error.column = compiler.errorColumn;
  return false;
}

bool GlobalsViewHeld = false;

void ReloadGlobalsView() {
  // Only a view this program holds is reloaded: a program without one would write every initial
  // value over the running ones.
  if (FindProgram(GlobalVarUnit)) {
    ReloadGlobalUnitKeepingValues([] { LoadUnit(std::string(GlobalVarUnit) + ".KPU"); });
  } else if (GlobalsViewHeld) {
    // The environment's first view of a unit compiled since its start: what the run-time runs stays.
    InitValuesFlag = !(RuntimeConnected() && IsProgramLoaded(GlobalVarUnit));
    LoadUnit(std::string(GlobalVarUnit) + ".KPU");
    InitValuesFlag = true;
  }
  RebuildGlobalVarLists();
}

namespace {

// The source editors' save, under the globals' lock: the file copied to backup, then written whole from
// both parts; blank declarations remove the source and its unit, only once the copy is kept.
GlobalsSaved WriteWholeUnit(const std::string& backup, const std::vector<std::string>& declarations,
                            const std::vector<std::string>& initialisation, std::vector<std::string>& failed) {
  GlobalsWriteLock lock;
  const std::string path = GlobalsSourcePath();
  std::string original;
  bool backedUp = true;
  if (ReadWholeFile(path, original) && !WriteWholeFile(backup, original)) {
    failed.push_back(backup);
    backedUp = false;
  }
  bool blank = true;
  for (const auto& line : declarations) blank = blank && TrimBlanks(line).empty();
  if (blank) {
    if (!backedUp) return GlobalsSaved::Failed;
    std::filesystem::remove(path);
    std::filesystem::remove(platform::resolvePath(ProjectFolder + "/" + GlobalVarUnit + ".KPU"));
    return GlobalsSaved::Removed;
  }
  if (WriteWholeFile(path, GlobalsText(declarations, initialisation))) return GlobalsSaved::Written;
  failed.push_back(path);
  return GlobalsSaved::Failed;
}

}  // namespace

bool WriteGlobalsSource(const std::vector<std::string>& declarations, std::string& error) {
  std::vector<std::string> failed;
  const GlobalsSaved saved = WriteWholeUnit(BackupPath(GlobalsSourcePath()), declarations, {}, failed);
  if (saved == GlobalsSaved::Failed) error = "Error OpenFile " + failed.back();
  return saved == GlobalsSaved::Written;
}

GlobalsSaved WriteGlobalsParts(const std::vector<std::string>& declarations,
                               const std::vector<std::string>& initialisation, std::vector<std::string>& failed) {
  return WriteWholeUnit(platform::resolvePath(ProjectFolder + "/MVARGLOB.Bak"), declarations, initialisation, failed);
}

bool WriteGlobalsBackup(const std::vector<std::string>& declarations) {
  return WriteWholeFile(BackupPath(GlobalsSourcePath()), GlobalsText(declarations));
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
  std::string original, text;
  bool existed = ReadWholeFile(path, original);
  if (existed) {
    std::vector<std::string> lines = SplitLines(original);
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
    text = GlobalsText({decl});
  }
  if (!WriteWholeFile(path, text)) {
    error = "Error OpenFile " + path;
    return GlobalDeclareResult::Failed;
  }
  if (!CompileGlobals(error)) {
    Restore(path, existed, original, text);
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

void ReloadGlobalUnitKeepingValues(const std::function<void()>& reload) {
  KpuUnit unit;
  bool readable = ReadKpuFile(ProjectFolder + "/" + GlobalVarUnit + ".KPU", unit) == KpuError::None;
  std::vector<const KpuVar*> fresh;
  if (readable)
    for (const KpuVar& v : unit.vars) {
      const TVarRun* known = FindRunVar(v.name);
      if (v.exported && !(known && known->UnitName == GlobalVarUnit)) fresh.push_back(&v);
    }
  InitValuesFlag = false;
  reload();
  InitValuesFlag = true;
  for (const KpuVar* v : fresh)
    if (TVarRun* placed = FindRunVar(v->name); placed && placed->UnitName == GlobalVarUnit)
      WriteInitialValue(placed->Address, *v);
}

/*
 * Drives one compilation from source path to code and tables, and answers the name look-ups that
 * the rest of the compiler makes. Each run clears the previous state, registers the built-in
 * routines and variables, then creates a scanner over the decoded source and dispatches on section
 * keywords until the main block, the end of the text or an error. Errors don't unwind: the first
 * one is recorded and sets a stop flag that the loops test. Symbols sit in append-order
 * collections, and variables and routines also have name indexes that catch up lazily, so a symbol
 * needs its name before the next look-up runs.
 */
#include "pascal/compiler/compiler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/kpu/kpufile.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

// Bytes outside a to z pass through unchanged, whatever the locale. Symbols are stored under names
// folded this way, so the look-ups can compare exactly.
std::string UpperCase(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

std::string FromSource(std::string_view sourceText) { return platform::ansiToUtf8(sourceText); }

Compiler::Compiler(BuiltinProgram p) : program(p) {
  shortKeywords = p == BuiltinProgram::Profiset || p == BuiltinProgram::Stavio;
  routineUnitNames = !shortKeywords;
  LoadTranslatedErrors();
}

Compiler::~Compiler() = default;

// ---- Errors ----------------------------------------------------------------------------------------------

void Compiler::ReportError(const std::string& text) {
  ReportErrorAt(text, scanner ? scanner->Line() : 0, scanner ? scanner->Column() : 0);
}

// Later errors are dropped, so the text and position stay those of the first one, and so is an
// empty text, which would otherwise stop the compilation while errorText still signalled success.
void Compiler::ReportErrorAt(const std::string& text, int32_t line, int32_t column) {
  if (!errorText.empty() || text.empty()) return;
  errorText = text;
  if (errorText.size() > 255) {
    // A two-byte character in bytes 254 and 255 shows the cut: byte 255 is a continuation byte, so
    // the cut moves to 254, a lead byte, and the text keeps bytes 0 to 253.
    size_t cut = 255;
    while (cut > 0 && (uint8_t(errorText[cut]) & 0xC0) == 0x80) --cut;  // keep whole UTF-8 characters
    errorText.resize(cut);
  }
  errorLine = line;
  errorColumn = column;
  stop = true;
}

// ---- Look-ups ----------------------------------------------------------------------------------------------

// Symbols by name: an index over each collection, brought up to date with the entries appended since
// the last look-up (entries are named when they are appended). Each name's entries are in declaration
// order, so the last one is found first: a local or a later declaration hides an earlier one.
const std::vector<uint32_t>* Compiler::VarsNamed(const std::string& name) const {
  // Fewer entries than were indexed means some were removed, so the index is rebuilt from the
  // start. Removals followed by as many additions escape this test; code that removes entries has
  // to call ReindexVars.
  if (vars.size() < indexedVars_) {
    varIndex_.clear();
    indexedVars_ = 0;
  }
  for (; indexedVars_ < vars.size(); ++indexedVars_) varIndex_[vars[indexedVars_].name].push_back(uint32_t(indexedVars_));
  auto it = varIndex_.find(name);
  return it == varIndex_.end() ? nullptr : &it->second;
}

// Works as VarsNamed does, over the routines. The positions returned stay valid only until the
// index is next cleared.
const std::vector<uint32_t>* Compiler::FuncsNamed(const std::string& name) {
  if (funcs.size() < indexedFuncs_) {
    funcIndex_.clear();
    indexedFuncs_ = 0;
  }
  for (; indexedFuncs_ < funcs.size(); ++indexedFuncs_)
    funcIndex_[funcs[indexedFuncs_].name].push_back(uint32_t(indexedFuncs_));
  auto it = funcIndex_.find(name);
  return it == funcIndex_.end() ? nullptr : &it->second;
}

void Compiler::ReindexVars() {
  varIndex_.clear();
  indexedVars_ = 0;
}

// String constants share the collection with the other symbols, so they are passed over here and
// found through FindStringConst.
int Compiler::FindVar(const std::string& upperName) const {
  if (const auto* found = VarsNamed(upperName))
    for (auto i = found->rbegin(); i != found->rend(); ++i)
      if (vars[*i].type != pt::ConstStr) return int(*i);
  return -1;
}

// Unit-level symbols of the same name are skipped rather than ending the search, so the result is
// -1 when only such symbols exist.
int Compiler::FindLocal(const std::string& upperName) const {
  if (const auto* found = VarsNamed(upperName))
    for (auto i = found->rbegin(); i != found->rend(); ++i)
      if (vars[*i].local || vars[*i].objectMember) return int(*i);
  return -1;
}

int Compiler::FindStringConst(const std::string& quotedName) const {
  if (const auto* found = VarsNamed(quotedName))
    for (auto i = found->rbegin(); i != found->rend(); ++i)
      if (vars[*i].type == pt::ConstStr) return int(*i);
  return -1;
}

// The pending qualifier restricts the match to one unit; without it, the latest declaration from
// whichever unit wins. The pointer survives later appends, because a deque doesn't move its
// elements when it grows at the end.
TFunc* Compiler::FindFunc(const std::string& upperName) {
  bool byUnit = routineUnitNames && !qualifier.empty();
  if (const auto* found = FuncsNamed(upperName))
    for (auto i = found->rbegin(); i != found->rend(); ++i)
      if (!byUnit || funcs[*i].unitName == qualifier) return &funcs[*i];
  return nullptr;
}

TFunc* Compiler::FindOwnFunc(const std::string& upperName) {
  // Without unit names on routines, the own routines are those with an empty unit name, and the
  // notOwn flag alone tells them from the built-in ones.
  std::string own = routineUnitNames ? unitName : std::string();
  if (const auto* found = FuncsNamed(upperName))
    for (auto i = found->rbegin(); i != found->rend(); ++i)
      if (!funcs[*i].notOwn && funcs[*i].unitName == own) return &funcs[*i];
  return nullptr;
}

TFunc* Compiler::FindObjectType(const std::string& upperName) {
  TFunc* f = FindFunc(upperName);
  return f && f->objectType ? f : nullptr;
}

// The hash is a quick filter and the name decides, so an entry needs both set. The scan runs
// forwards: of two equal names the earlier is found, unlike with variables and routines.
TTypeDef* Compiler::FindTypeDef(const std::string& upperName) {
  uint16_t h = KeywordHash(upperName);
  for (TTypeDef& t : types)
    if (t.hash == h && t.name == upperName) return &t;
  return nullptr;
}

// Follows a single alias step. When the target isn't declared, the alias itself is returned, so a
// null result means that the name is unknown.
const TTypeDef* Compiler::FindType(const std::string& upperName) {
  const TTypeDef* t = FindTypeDef(upperName);
  if (t && IsAliasType(*t) && t->members[0].type == pt::OtherType)
    if (const TTypeDef* target = FindTypeDef(t->members[0].typeName)) return target;
  return t;
}

TEquivalent* Compiler::FindEquivalent(const std::string& upperName) {
  uint16_t h = KeywordHash(upperName);
  for (TEquivalent& e : equivalents)
    if (e.hash == h && e.name == upperName) return &e;
  return nullptr;
}

static bool IsSimpleType(uint8_t type) {
  switch (type) {
    case pt::Boolean: case pt::Integer: case pt::Real: case pt::Char: case pt::Byte: case pt::String:
    case pt::Word: case pt::TColor: case pt::Single: case pt::Double: case pt::OpenParams:
      return true;
    default:
      return false;
  }
}

uint8_t Compiler::SimpleTypeOf(const TTypeDef& t) {
  return IsAliasType(t) && IsSimpleType(t.members[0].type) ? t.members[0].type : uint8_t(pt::OtherType);
}

// Descends one record per pass. For a record R whose only field is of record type S, and S with a
// single Integer field, the first pass moves on to S and the second returns its Integer field.
const TTypeMember* Compiler::OneSimpleMember(const std::string& recordType) {
  std::string name = recordType;
  // Each field of a record type names a type declared before its record: the chain is no longer than
  // the table.
  for (size_t depth = 0; depth <= types.size(); ++depth) {
    const TTypeDef* t = FindType(name);
    if (!t || IsAliasType(*t) || t->members.size() != 1) return nullptr;
    const TTypeMember& m = t->members[0];
    if (IsSimpleType(m.type)) return &m;
    if (m.type != pt::OtherType) return nullptr;
    name = m.typeName;
  }
  return nullptr;
}

// An alias of a simple type yields that type's own token, so it reads like the built-in name;
// every other declared type yields the record token.
uint8_t Compiler::TypeToken(const std::string& upperName) {
  const TTypeDef* t = FindTypeDef(upperName);
  if (!t) return 0;
  uint8_t simple = SimpleTypeOf(*t);
  return simple == pt::OtherType ? uint8_t(tk::TRecord) : TokenOfType(simple);
}

// A path ending in "Motor.v2.KPU" gives "Motor"; a file name without a dot is returned whole.
std::string UsedUnitName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  return name.substr(0, name.find('.'));
}

bool Compiler::IsUnitName(const std::string& upperName) const {
  if (upperName == SystemUnitName) return true;
  return std::any_of(usedUnits.begin(), usedUnits.end(),
                     [&](const std::string& p) { return UpperCase(UsedUnitName(p)) == upperName; });
}

// ---- Compile driver -------------------------------------------------------------------------------------

void Compiler::RegisterSystemUnit() {
  std::string systemUnit = routineUnitNames ? SystemUnitName : "";
  auto addFunc = [&](const BuiltinEntry& e) -> TFunc& {
    TFunc& f = funcs.emplace_back();
    f.name = UpperCase(e.name);
    f.hash = KeywordHash(f.name);
    f.unitName = systemUnit;
    return f;
  };
  RegisterHelperRoutines(program, [&](const BuiltinEntry& e) {
    // A helper already registered under this name is kept and takes no second slot.
    if (FindFunc(UpperCase(e.name))) return;
    TFunc& f = addFunc(e);
    f.helper = f.notOwn = f.exported = true;
    f.kind = e.type;
    f.result = e.result;
    // Slots are four bytes each: the first helper gets 0, the next 4, and the system routines
    // continue the count.
    f.entry = dataSize;  // provisional slot
    dataSize += 4;
  });
  RegisterSystemRoutines(program, [&](const BuiltinEntry& e) {
    TFunc& f = addFunc(e);
    f.notOwn = f.exported = true;
    f.kind = e.type;
    f.result = e.result;
    f.params.clear();
    for (int i = 0; i < e.paramCount; ++i)
      f.params.push_back({UpperCase(e.params[i].name), e.params[i].byValue, e.params[i].type});
    // Computed from the parameters, so they have to be filled in first.
    f.stackBytes = StackParamBytes(f);
    f.entry = dataSize;
    dataSize += 4;
  });
  RegisterSystemVars(program, [&](const BuiltinEntry& e) {
    TVar& v = vars.emplace_back();
    v.name = UpperCase(e.name);
    v.hash = KeywordHash(v.name);
    v.type = e.type;
    v.size = StorageSize(e.type);
    v.builtinOrImported = true;
    // The placement goes by the variable's flags and size, so these are set beforehand.
    PlaceVar(v);
  });
  // The slots counted so far are provisional and take no room in the unit, whose own data starts
  // again at offset 0.
  dataSize = 0;
}

// The debug switches and the line offset are left alone: the caller sets them before CompileFile,
// which resets them afterwards.
void Compiler::ResetState() {
  vars.clear();
  funcs.clear();
  equivalents.clear();
  types.clear();
  usedUnits.clear();
  usedGlobals_.reset();
  crossRefs.clear();
  code.clear();
  code.reserve(1 << 16);
  dataFixups.clear();
  routineFixups.clear();
  errorText.clear();
  errorLine = errorColumn = 0;
  writeError.clear();
  stop = false;
  readingHeading = inInterface = inRoutine = inObjectRoutine = isLibrary = false;
  unitName.clear();
  qualifier.clear();
  dataSize = frameSize = frameLowest = objectDataSize = 0;
  initEntry = cycleEntry = finalEntry = -1;
  mainBeginLine = -1;
  debugInfoFlag = 0;
  debugLineTable.clear();
  debugVarTable.clear();
  debugRecords_.clear();
  // The cache holds pointers into the routine collection cleared above, which would dangle in the
  // next compilation.
  helperCache_.clear();
  // Both indexes have to go with their collections: once as many new entries were appended, the
  // size test in the look-ups would no longer notice the change.
  ReindexVars();
  funcIndex_.clear();
  indexedFuncs_ = 0;
  currentRoutine = nullptr;
  asmBody = false;
  accLive = false;
  fpuDepth = 0;
  lastCompileOk_ = false;
}

// Written whole or not at all, like the unit file; a failure is the compilation's error.
void Compiler::SaveCrossReferences(const std::string& refPath) {
  // The lines come from a set, so they are written sorted and without duplicates.
  std::string text;
  for (const std::string& line : crossRefs) text += line + "\r\n";
  std::string failure;
  if (!SaveFileBytes(refPath, text, failure)) ReportErrorAt(failure, 0, 0);
}

bool Compiler::CompileFile(const std::string& path) {
  bool ok = Compile(path);
  // Reset after a failed compilation too, so that one run's switches don't leak into the next.
  collectDebugInfo = false;
  lineOffset = 0;
  stavioDebug = stavioLineFile = false;
  stavioDebugRoutines.clear();
  return ok;
}

bool Compiler::Compile(const std::string& path) {
  ResetState();
  // The environment's Modules folder, which the loader searches too; the running program's by default.
  modulesFolder = ModulesFolder.empty() ? platform::programFolder() + "/Modules" : ModulesFolder;
  sourcePath = platform::resolvePath(path);
  fs::path source(sourcePath);
  std::string refPath = fs::path(source).replace_extension(".REF").string();
  std::error_code ec;
  // Removed before the source is even opened, so a failed compilation doesn't leave the previous
  // run's references behind. The error code is ignored, as the file may not exist.
  fs::remove(platform::resolvePath(refPath), ec);
  sourceFolder = source.parent_path().string();
  if (sourceFolder.empty()) sourceFolder = ".";

  std::ifstream in(sourcePath, std::ios::binary);
  // Opening a directory as a stream can succeed on some platforms, hence the second test.
  if (!in || !fs::is_regular_file(source, ec)) {
    ReportErrorAt(path + ErrorMessage(61), 0, 0);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();

  unitName = SystemUnitName;
  RegisterSystemUnit();
  qualifier.clear();
  // Stays empty for a program; a UNIT heading sets it.
  unitName.clear();
  PrepareStavio();

  scanner = std::make_unique<TParser>(DecodeSource(std::move(text).str()), this);
  CompileUnitBody();
  // From here on ReportError has no scanner to ask and gives line and column 0.
  scanner.reset();
  FinishStavio();

  if (errorText.empty()) SaveCrossReferences(refPath);
  // Tested again because saving the cross-references can itself report an error.
  if (!errorText.empty()) {
    equivalents.clear();
    return false;
  }
  lastCompileOk_ = true;
  return true;
}

// Sections may come in any order and repeat. Each handler has to move the scanner past what it
// read, or the loop would meet the same token again. Reading ends with the main block; reaching
// the end of the text without one is accepted, as in a unit of declarations only.
void Compiler::CompileUnitBody() {
  dataFixups.clear();
  routineFixups.clear();
  while (!stop) {
    switch (scanner->Code()) {
      case tk::Const: CompileConstSection(); break;
      case tk::Procedure: case tk::Function: case tk::SObject: CompileRoutine(); break;
      case tk::Program: CompileProgramHeading(); break;
      case tk::Uses: CompileUses(); break;
      case tk::Unit: CompileUnitHeading(); break;
      case tk::Type: CompileTypeSection(); break;
      case tk::Var: CompileVarSection(); break;
      case tk::Equivalent: CompileEquivalent(); break;
      case tk::Implementation:
        inInterface = false;
        scanner->NextToken();
        break;
      case tk::Interface:
        inInterface = true;
        scanner->NextToken();
        break;
      case tk::Begin: CompileMainBlock(); return;
      case tk::Eof: return;
      default: ReportError(ErrorMessage(1)); return;
    }
  }
}

// The name is required but not stored.
void Compiler::CompileProgramHeading() {
  scanner->NextToken();
  if (scanner->Code() != tk::Ident) {
    ReportError(ErrorMessage(6));
    return;
  }
  scanner->NextToken();
  scanner->Expect(tk::Semicolon, 4);
}

// UNIT, then an optional name and an optional ";" (the environment writes its global-variable unit
// with a bare UNIT line). The unit's name is always its file name, whatever the source says.
void Compiler::CompileUnitHeading() {
  isLibrary = true;
  unitName = UpperCase(fs::path(sourcePath).stem().string());
  scanner->NextToken();
  if (scanner->Code() == tk::Ident) scanner->NextToken();
  if (scanner->Code() == tk::Semicolon) scanner->NextToken();
}

// Loading, linking and unloading units, and the program table.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "pascal/kpu/kpufile.h"
#include "pascal/loader/initvalue.h"
#include "pascal/loader/loader.h"
#include "pascal/loader/registry.h"
#include "pascal/machine/execmem.h"
#include "pascal/machine/sharedimage.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/sysvars.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/project/projectfolder.h"

std::string LastLoadError;
bool InitValuesFlag = true;

namespace {

#if defined(__i386__)
constexpr bool RunsUnitCode = true;
#else
constexpr bool RunsUnitCode = false;  // the environment places data and runs no unit code
#endif

constexpr size_t PageSize = 4096;

std::vector<TProgRun*> table;
std::mutex tableLock;  // guards table's changes against FindDataBlock on other threads
std::vector<TProgRun*> active;
uint32_t generation = 0;  // changes with every unit added to or freed from the table
std::vector<std::string> loading;  // units whose load is in progress, outermost first
LoaderEngineLink engine;

std::mutex runErrorMutex;
std::string runError;

// Where MVARGLOB placed its variables at its last load. While ReloadUnits loads the units again, a
// variable that keeps its name, place, size and type keeps its value in the shared image; the others
// start from their initial values.
struct GlobalPlace {
  int32_t offset, size;
  uint8_t type;
  bool operator==(const GlobalPlace&) const = default;
};
std::unordered_map<std::string, GlobalPlace> globalPlaces;
bool keepingGlobalValues = false;

// The declarations of the MVARGLOB loaded (its code left out), for what its layout decides.
std::optional<KpuUnit> loadedGlobals;

// The units refused for the globals' layout, each with its refusal, until a load of it gets past that
// check again (ForgetRefusedUnits aside).
std::map<std::string, std::string> refusedForGlobals;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The program name of a file name: folder cut, then everything from the first dot, upper-cased.
std::string ProgramKey(const std::string& name) {
  size_t slash = name.find_last_of("\\/");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  return Upper(file.substr(0, file.find('.')));
}

// At most 255 characters: the link variable's Windows-1252 bytes, one a character. The cut never splits
// a character's UTF-8 bytes.
std::string Cut(std::string text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((uint8_t(text[i]) & 0xC0) != 0x80 && ++characters > MaxErrorCharacters) {
      text.resize(i);
      break;
    }
  return text;
}

void SetError(std::string text) { LastLoadError = Cut(std::move(text)); }

// A NUL would end the path early (a file without the unit extension): no file name holds one.
bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
}

// The name as an error text shows it: control characters as '?'.
std::string Printable(std::string text) {
  for (char& c : text)
    if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// The unit file `name` from the project folder, else the Modules folder; each from the running
// program's archive first. Only the file-name part counts: a name that comes from a link variable
// or a program reaches no other folder. `path` gets the path it was read as.
bool ReadUnitFile(const std::string& name, std::string& bytes, std::string* path = nullptr) {
  size_t slash = name.find_last_of("\\/");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  if (file.empty() || file == "." || file == ".." || HasControlCharacter(file)) return false;
  for (const std::string* folder : {&ProjectFolder, &ModulesFolder}) {
    const std::string at = folder->empty() ? file : *folder + "/" + file;
    auto in = OpenArchivedFile(at);
    if (!in) continue;
    bytes.assign(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
    if (in->bad()) continue;
    if (path) *path = at;
    return true;
  }
  return false;
}

// True when the process has no descriptor left to open a file with (its limit or the system's).
bool OutOfDescriptors() {
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  return errno == EMFILE || errno == ENFILE;
}

uint32_t Address32(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

void Patch32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

bool SameStamp(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Suspends a running engine for the life of the object.
class EngineSuspension {
 public:
  EngineSuspension() { ok_ = !engine.suspend || engine.suspend(suspended_); }
  ~EngineSuspension() {
    if (suspended_ && engine.resume) engine.resume();
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
  bool suspended_ = false;
};

// Marks a unit as being loaded for the life of the object.
class LoadingMark {
 public:
  explicit LoadingMark(const std::string& name) : name_(name) { loading.push_back(name); }
  ~LoadingMark() { Clear(); }
  void Clear() {
    auto it = std::find(loading.begin(), loading.end(), name_);
    if (it != loading.end()) loading.erase(it);
  }

 private:
  std::string name_;
};

bool IsLoading(const std::string& name) { return std::find(loading.begin(), loading.end(), name) != loading.end(); }

// Checks what the reader cannot: the entry of every routine of the unit's own code lies in the code.
bool CheckRoutineEntries(const KpuUnit& unit, const std::string& name) {
  for (const KpuRoutine& r : unit.routines)
    if (!r.external && (r.entry < 0 || size_t(r.entry) >= unit.code.size())) {
      SetError("KPU File Damaged " + name + " (entry of " + r.name + " outside the code)");
      return false;
    }
  return true;
}

void FreeProgram(TProgRun* p) {
  ++generation;
  if (p->Name == GlobalVarUnit) loadedGlobals.reset();
  {
    std::lock_guard g(tableLock);
    table.erase(std::remove(table.begin(), table.end(), p), table.end());
  }
  active.erase(std::remove(active.begin(), active.end(), p), active.end());
  DropUnitVars(p->Name);
  DropUnitRoutines(p->Name);
  FreeExecBlock(p->Block, p->BlockSize);
  delete p;
}

// Calls an entry of a unit, within UnitEntryLimitMs; a fault or a time-out stops the program and is
// recorded. False when it faulted.
bool CallProgramEntry(TProgRun& p, const void* entry) {
  if (!RunsUnitCode || !entry) return true;
  std::string error;
  if (CallUnitEntryWithin(entry, UnitEntryLimitMs, error)) return true;
  ReportProgramFault(p, error);
  return false;
}

// Steps of a load after the file was read and checked: place the data, register and link, record.
class UnitLinker {
 public:
  UnitLinker(const KpuUnit& unit, const std::string& name) : u_(unit), name_(name) {}

  // Places, registers and links; false with LastLoadError set (and nothing left behind) on failure.
  bool Link(TProgRun& p) {
    if (!Allocate(p)) return false;
    RegistryJournal journal;
    PlaceVariables(p);
    PlaceRoutines(p);
    LinkData(p);
    LinkRoutines(p);
    if (!LastLoadError.empty()) return false;  // the journal rolls the registries back
    journal.Commit();
    return true;
  }

 private:
  bool Allocate(TProgRun& p) {
    size_t data = size_t(u_.dataSize), code = u_.code.size();
    if (name_ == GlobalVarUnit) {
      if (data > SharedImageSize - 1) {
        SetError(name_ + " Data exceeds the shared image (" + std::to_string(data) + " bytes)");
        return false;
      }
      if (!SharedImage()) {
        SetError("Shared Image Not Available " + name_);
        return false;
      }
      p.DataBlock = SharedImage() + 1;
      p.BlockSize = code;
      p.Block = static_cast<uint8_t*>(AllocExecBlock(code));
      p.CodeBlock = p.Block;
    } else {
      // The code starts on a page of its own: a processor (and qemu's translator) that sees stores
      // to a page holding code it runs throws its decoded code away on each of them.
      size_t codeStart = code ? (data + PageSize - 1) / PageSize * PageSize : data;
      p.BlockSize = codeStart + code;
      p.Block = static_cast<uint8_t*>(AllocExecBlock(p.BlockSize));
      p.DataBlock = p.Block;
      p.CodeBlock = p.Block ? p.Block + codeStart : nullptr;
    }
    if (p.BlockSize && !p.Block) {
      SetError("Out of Memory " + name_);
      return false;
    }
    p.DataSize = int32_t(data);
    p.CodeSize = int32_t(code);
    if (code) std::memcpy(p.CodeBlock, u_.code.data(), code);
    return true;
  }

  void PlaceVariables(TProgRun& p) {
    const bool globals = name_ == GlobalVarUnit;
    std::unordered_map<std::string, GlobalPlace> places;
    uint8_t* at = p.DataBlock;
    for (const KpuVar& v : u_.vars) {
      if (v.exported)
        RegisterRunVar(v.name, at, v.type, v.elemType, v.low, v.high, v.elemSize, name_);
      else
        p.PrivateVars.emplace(v.name, at);
      if (pt::Strip(v.type) == pt::ConstInt) continue;  // folded into the code, takes no room
      bool writeValue = !globals || InitValuesFlag;
      if (globals) {
        GlobalPlace place{int32_t(at - p.DataBlock), v.size, v.type};
        auto before = globalPlaces.find(v.name);
        if (keepingGlobalValues && before != globalPlaces.end() && before->second == place) writeValue = false;
        places.emplace(v.name, place);
      }
      if (writeValue) WriteInitialValue(at, v);
      at += v.size;
    }
    if (globals) globalPlaces = std::move(places);
    slots_ = at;
  }

  // MVARGLOB's slots live in the shared image, where the run-time's programs call through them: a
  // program that runs no unit code (the environment) leaves them as the run-time wrote them.
  void PlaceRoutines(TProgRun& p) {
    bool writeSlots = RunsUnitCode || name_ != GlobalVarUnit;
    uint8_t* slot = slots_;
    for (const KpuRoutine& r : u_.routines) {
      const void* entry = r.external ? ResolveExternalRoutine(r.dllName, r.dllEntry) : p.CodeBlock + r.entry;
      if (writeSlots) Patch32(slot, Address32(entry));
      if (r.exported) {
        RegisterRunFunc(r.name, slot, name_);
        p.ExportedRoutines.emplace(Upper(r.name), slot);
      } else {
        p.PrivateRoutines.emplace(r.name, slot);
      }
      slot += 4;
    }
  }

  // Every fix-up is processed; the last error text wins.
  void LinkData(TProgRun& p) {
    for (const KpuDataFixup& f : u_.dataFixups) {
      const uint8_t* target = nullptr;
      if (auto own = p.PrivateVars.find(f.name); own != p.PrivateVars.end())
        target = own->second;
      else if (TVarRun* v = FindRunVar(f.name))
        target = v->Address;
      if (!target) {
        SetError("Variable Not Found " + f.name);
        continue;
      }
      Patch32(p.CodeBlock + f.codeOffset, Address32(target) + uint32_t(f.addend));
    }
  }

  // A routine of a used unit, chosen as the compiler chose it: the unit the source named, else the
  // first of the used units that exports the name. Two units may export one name (the drivers' ExecD),
  // while the registry keeps the last one loaded.
  const void* UsedUnitRoutine(const TProgRun& p, const std::string& fixup) {
    size_t blank = fixup.find(' ');
    std::string name = Upper(fixup.substr(0, blank));
    std::vector<std::string> units = p.UsedUnits;
    if (blank != std::string::npos) units = {Upper(fixup.substr(blank + 1))};
    for (const std::string& unit : units) {
      const TProgRun* used = FindProgram(unit);
      if (!used) continue;
      if (auto r = used->ExportedRoutines.find(name); r != used->ExportedRoutines.end()) return r->second;
    }
    return nullptr;
  }

  // The unit's own routines that are not exported come first: the compiler resolved a call to such a
  // routine to the unit's own, whatever another unit exports under that name. Then the used units,
  // then the registry (built-ins and helpers).
  void LinkRoutines(TProgRun& p) {
    for (const KpuRoutineFixup& f : u_.routineFixups) {
      const void* slot = nullptr;
      if (auto own = p.PrivateRoutines.find(f.name); own != p.PrivateRoutines.end())
        slot = own->second;
      else if (const void* used = UsedUnitRoutine(p, f.name))
        slot = used;
      else if (TFuncRun* r = FindRunFunc(f.name))
        slot = r->SlotAddress;
      if (!slot) {
        SetError("Function Not Found " + f.name);
        continue;
      }
      Patch32(p.CodeBlock + f.codeOffset, Address32(slot));
    }
  }

  const KpuUnit& u_;
  std::string name_;
  uint8_t* slots_ = nullptr;
};

void AddProgram(TProgRun* p) {
  ++generation;
  {
    std::lock_guard g(tableLock);
    table.push_back(p);
  }
  if (!p->IsLibrary && std::find(active.begin(), active.end(), p) == active.end()) {
    active.push_back(p);
    if (engine.unitRecorded) engine.unitRecorded();
  }
}

// Loads the units that `unit` uses. False when the load of `name` must stop here.
bool LoadUsedUnits(const KpuUnit& unit, const std::string& name, LoadingMark& mark) {
  for (const std::string& used : unit.usedUnits) {
    std::string usedName = Upper(used);
    if (TProgRun* loaded = FindProgram(usedName)) {
      if (SameStamp(loaded->Stamp, ReadKpuStamp(usedName))) continue;
      // A used unit was recompiled since it was loaded: everything is loaded again.
      mark.Clear();
      ReloadUnits(name);
      return false;
    }
    if (IsLoading(usedName)) {
      SetError("Unit uses itself " + usedName);
      return false;
    }
    if (!LoadUnit(usedName + ".KPU")) return false;
  }
  return true;
}

// A unit that uses MVARGLOB was compiled against declarations of the globals its code reaches: the
// record the compile kept beside its unit file, read as the unit file was (archive first). One of
// them declared otherwise by the MVARGLOB loaded would have its bytes read and written the old way:
// the unit is refused. A unit without its record, or with another build's, is taken as it is.
bool FitsLoadedGlobals(const KpuUnit& unit, const std::string& name, const std::string& unitPath) {
  refusedForGlobals.erase(name);
  const KpuUnit* globals = LoadedGlobals();
  if (name == GlobalVarUnit || !globals || !UsesGlobals(unit)) return true;
  auto in = OpenArchivedFile(UsedGlobalsPath(unitPath));
  if (!in) return true;
  const std::string bytes{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
  KpuUnit record;
  if (in->bad() || ReadKpu(bytes, record) != KpuError::None) return true;
  std::vector<std::string> changed = ChangedGlobals(unit, record, *globals);
  // A global no longer declared is left to the link, which names it: "Variable Not Found".
  std::erase_if(changed, [&](const std::string& global) {
    return std::none_of(globals->vars.begin(), globals->vars.end(),
                        [&](const KpuVar& v) { return v.exported && v.name == global; });
  });
  if (changed.empty()) return true;
  std::string text = name + ": Global Variables Changed";
  for (size_t i = 0; i < changed.size(); ++i) text += (i ? ", " : " ") + changed[i];
  SetError(text);
  refusedForGlobals[name] = LastLoadError;
  return false;
}

// Calls the init entry and, for a library, its main block once; a fault unloads the unit again.
bool StartProgram(TProgRun* p, const KpuUnit& unit) {
  const void* init = unit.initEntry >= 0 ? p->CodeBlock + unit.initEntry : nullptr;
  bool ok = CallProgramEntry(*p, init);
  if (ok && p->IsLibrary && p->CycleEntry && InitValuesFlag) ok = CallProgramEntry(*p, p->CycleEntry);
  if (ok) return true;
  SetError(TakeRunError());
  FreeProgram(p);
  return false;
}

}  // namespace

bool LoadUnit(const std::string& name) {
  SetError("File Not Found " + Printable(name));
  std::string bytes, path;
  if (!ReadUnitFile(name, bytes, &path)) {
    if (OutOfDescriptors()) SetError("Too Many Open Files " + Printable(name));
    return false;
  }
  std::string u = ProgramKey(name);
  LastLoadError.clear();

  KpuUnit unit;
  std::string detail;
  switch (ReadKpuHeader(bytes, unit, &detail)) {
    case KpuError::None:
      break;
    case KpuError::Signature:
      SetError(name + " " + " KPU Version incompatible");
      return false;
    default:
      SetError("KPU File Damaged " + u + " (" + detail + ")");
      return false;
  }
  if (IsLoadedWithStamp(u, unit.compileTime)) return true;
  if (unit.debugInfo) {
    SetError("Loading Denied with debug Infos" + u);
    return false;
  }
  if (ReadKpu(bytes, unit, &detail) != KpuError::None) {
    SetError("KPU File Damaged " + u + " (" + detail + ")");
    return false;
  }
  if (!CheckRoutineEntries(unit, u)) return false;
  if (IsLoading(u) || std::any_of(unit.usedUnits.begin(), unit.usedUnits.end(),
                                  [&](const std::string& n) { return Upper(n) == u; })) {
    SetError("Unit uses itself " + u);
    return false;
  }

  EngineSuspension suspension;
  if (!suspension.ok()) {
    SetError("Scan Engine Busy " + u);
    return false;
  }
  UnloadUnit(u);
  {
    LoadingMark mark(u);
    if (!LoadUsedUnits(unit, u, mark)) return LastLoadError.empty();
  }
  if (!FitsLoadedGlobals(unit, u, path)) return false;

  auto* p = new TProgRun;
  p->Name = u;
  p->Stamp = unit.compileTime;
  p->IsLibrary = unit.library;
  p->Period = unit.period < 1 ? KpuDefaultPeriod : unit.period;
  for (const std::string& used : unit.usedUnits) p->UsedUnits.push_back(Upper(used));
  UnitLinker linker(unit, u);
  if (!linker.Link(*p)) {
    FreeExecBlock(p->Block, p->BlockSize);
    delete p;
    return false;
  }
  p->CycleEntry = unit.cycleEntry >= 0 ? p->CodeBlock + unit.cycleEntry : nullptr;
  p->FinalEntry = unit.finalEntry >= 0 ? p->CodeBlock + unit.finalEntry : nullptr;
  AddProgram(p);
  if (u == GlobalVarUnit) {
    loadedGlobals = unit;
    loadedGlobals->code.clear();
    SharedImage()[0] = 1;  // readers by name rebuild their tables
    // The image holds this unit's layout once this program placed its values there: always in the
    // run-time, whose programs use it; in the environment only when it places the initial values.
    if (RunsUnitCode || InitValuesFlag) SetSharedImageLayout(unit.compileTime);
  }
  return StartProgram(p, unit);
}

int UnloadUnit(const std::string& name) {
  std::string key = ProgramKey(name);
  int index = IndexOfProgram(key);
  if (index < 0) return -1;
  TProgRun* p = table[size_t(index)];
  active.erase(std::remove(active.begin(), active.end(), p), active.end());
  for (;;) {
    auto user = std::find_if(table.rbegin(), table.rend(), [&](TProgRun* t) {
      return t != p && std::find(t->UsedUnits.begin(), t->UsedUnits.end(), key) != t->UsedUnits.end();
    });
    if (user == table.rend()) break;
    UnloadUnit((*user)->Name);
  }
  // The native libraries that its closing pass and final entry call tell whose they are by it.
  TProgRun* const outer = ScanningProgram();
  SetScanningProgram(p);
  if (!p->IsLibrary && p->CycleEntry) {
    SysVars.END_PROG = 1;
    CallProgramEntry(*p, p->CycleEntry);
    SysVars.END_PROG = 0;
  }
  CallProgramEntry(*p, p->FinalEntry);
  SetScanningProgram(outer);
  FreeProgram(p);
  return index;
}

bool UnloadAll() {
  EngineSuspension suspension;
  if (!suspension.ok()) {
    SetError("Scan Engine Busy");
    return false;
  }
  std::vector<std::string> names;
  for (TProgRun* p : table) names.push_back(p->Name);
  for (const std::string& n : names)
    if (FindProgram(n)) UnloadUnit(n);
  active.clear();
  return true;
}

// The last load's answer alone would hide a unit dropped on the way: each one is named.
void LoadUnitsNamingFailures(const std::vector<std::string>& names) {
  std::string lost;
  for (const std::string& n : names) {
    if (LoadUnit(n + ".KPU")) continue;
    const std::string key = ProgramKey(n);
    if (!lost.empty()) lost += "; ";
    lost += LastLoadError.rfind(key + ": ", 0) == 0 ? LastLoadError : key + ": " + LastLoadError;
  }
  SetError(lost);
}

void ReloadUnits(const std::string& name) {
  std::vector<std::string> names{ProgramKey(name)};
  for (TProgRun* p : table)
    if (!p->IsLibrary && p->Name != names.front()) names.push_back(p->Name);
  UnloadAll();
  bool keeping = std::exchange(keepingGlobalValues, true);
  LoadUnitsNamingFailures(names);
  keepingGlobalValues = keeping;
}

TProgRun* FindProgram(const std::string& name) {
  int i = IndexOfProgram(name);
  return i < 0 ? nullptr : table[size_t(i)];
}

uint8_t* FindDataBlock(const std::string& name) {
  std::string key = ProgramKey(name);
  std::lock_guard g(tableLock);
  for (TProgRun* p : table)
    if (p->Name == key) return p->DataBlock;
  return nullptr;
}

bool InUnitMemory(uint32_t address, size_t size) {
  auto within = [&](const uint8_t* block, int32_t blockSize) {
    uint64_t start = uintptr_t(block);
    return block && address >= start && uint64_t(address) + size <= start + uint64_t(blockSize);
  };
  std::lock_guard g(tableLock);
  for (TProgRun* p : table)
    if (within(p->CodeBlock, p->CodeSize) || within(p->DataBlock, p->DataSize)) return true;
  return false;
}

int IndexOfProgram(const std::string& name) {
  std::string key = ProgramKey(name);
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i]->Name == key) return int(i);
  return -1;
}

bool IsLoadedWithStamp(const std::string& name, double stamp) {
  TProgRun* p = FindProgram(name);
  return p && SameStamp(p->Stamp, stamp);
}

double ReadKpuStamp(const std::string& name) {
  std::string bytes;
  KpuUnit unit;
  if (!ReadUnitFile(ProgramKey(name) + ".kpu", bytes) || ReadKpuHeader(bytes, unit) != KpuError::None) return 0;
  return unit.compileTime;
}

std::string UnitNameAt(int index) {
  return index >= 0 && size_t(index) < table.size() ? table[size_t(index)]->Name : std::string();
}

const KpuUnit* LoadedGlobals() { return loadedGlobals ? &*loadedGlobals : nullptr; }

std::string LoadErrorNamingRefusals() {
  std::string text = LastLoadError;
  for (const auto& [name, refusal] : refusedForGlobals)
    if (text.find(refusal) == std::string::npos) text += (text.empty() ? "" : "; ") + refusal;
  return Cut(std::move(text));
}

void ForgetRefusedUnits() { refusedForGlobals.clear(); }

const std::vector<TProgRun*>& ProgramTable() { return table; }
const std::vector<TProgRun*>& ActiveList() { return active; }
uint32_t LoaderGeneration() { return generation; }

void SetLoaderEngineLink(const LoaderEngineLink& link) { engine = link; }

namespace {

thread_local TProgRun* scanning = nullptr;

std::string RecordRunError(std::string text) {
  text = Cut(std::move(text));
  std::lock_guard g(runErrorMutex);
  runError = text;
  return text;
}

}  // namespace

void ReportProgramFault(TProgRun& program, const std::string& text) {
  program.State = 1;
  RecordRunError(program.Name + ": " + text);
}

std::string ReportProgramError(const std::string& text) {
  return RecordRunError(scanning ? scanning->Name + ": " + text : text);
}

TProgRun* ScanningProgram() { return scanning; }
void SetScanningProgram(TProgRun* program) { scanning = program; }

std::string TakeRunError() {
  std::lock_guard g(runErrorMutex);
  return std::exchange(runError, std::string());
}

// The variable and routine registries. A name has at most one entry in each (a registration under a
// name that is there overwrites it), so a look-up is one search by name.
#include "pascal/loader/registry.h"

#include <unordered_map>

#include "pascal/sysunit/sysvars.h"

namespace {

// Both maps are keyed by the bare name. Elements of an unordered_map stay at their address when it
// grows, so a pointer that a look-up returned holds until that name is erased; registering the
// name again changes the entry behind it.
std::unordered_map<std::string, TVarRun> vars;
std::unordered_map<std::string, TFuncRun> funcs;
RegistryJournal* journal = nullptr;
// Kept from RegisterBuiltinVars, so that a built-in restored later is chosen for the same program.
BuiltinProgram builtinProgram = BuiltinProgram::Cyclor;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The name part of a key "NAME UNIT". As a name has one entry, the unit part selects nothing more:
// the entry of the name is the one a search for name and unit, then for the name alone, finds.
std::string KeyName(const std::string& key) {
  // "EXEC SECOND" gives "EXEC"; a key without a blank is already the name.
  size_t blank = key.find(' ');
  return blank == std::string::npos ? key : key.substr(0, blank);
}

}  // namespace

// Searches with the key's case as it is, unlike FindRunFunc, so the caller must pass the name as
// it was registered.
TVarRun* FindRunVar(const std::string& key) {
  auto it = vars.find(KeyName(key));
  return it == vars.end() ? nullptr : &it->second;
}

TFuncRun* FindRunFunc(const std::string& key) {
  auto it = funcs.find(Upper(KeyName(key)));
  return it == funcs.end() ? nullptr : &it->second;
}

void RegisterRunVar(const std::string& name, uint8_t* address, uint8_t type, uint8_t elemType, int32_t low,
                    int32_t high, int32_t elemSize, const std::string& unitName) {
  auto it = vars.find(name);
  // Noted first, as the assignment below overwrites the entry the iterator points to.
  RegistryJournal::NoteVar(name, it == vars.end() ? nullptr : &it->second);
  vars[name] = TVarRun{name, type, address, low, high, elemType, elemSize, Upper(unitName)};
}

void RegisterRunFunc(const std::string& name, void* slotAddress, const std::string& unitName) {
  std::string upper = Upper(name);
  TFuncRun* existing = FindRunFunc(upper);
  // A unit's routine named like a built-in is passed over without an error or a journal entry.
  if (existing && existing->UnitName.empty() && !unitName.empty()) return;  // built-ins stay
  RegistryJournal::NoteFunc(upper, existing);
  funcs[upper] = TFuncRun{upper, slotAddress, Upper(unitName)};
}

void DropUnitVars(const std::string& unitName) {
  std::string unit = Upper(unitName);
  // The names are collected first, because erasing inside the loop would invalidate its iterator.
  std::vector<std::string> dropped;
  for (auto& [name, v] : vars)
    if (v.UnitName == unit) dropped.push_back(name);
  for (const std::string& name : dropped) {
    // With a journal open, dropping a unit's BT_10 records two changes: the unit's entry here,
    // then "no entry" when the built-in is registered again. Rollback undoes them backwards: it
    // erases the built-in, then puts the unit's entry back.
    RegistryJournal::NoteVar(name, &vars[name]);
    vars.erase(name);
    RestoreBuiltinVar(name);
  }
}

void DropUnitRoutines(const std::string& unitName) {
  std::string unit = Upper(unitName);
  std::vector<std::string> dropped;
  for (auto& [name, f] : funcs)
    if (f.UnitName == unit) dropped.push_back(name);
  // No built-in needs restoring here, since RegisterRunFunc lets no unit replace one.
  for (const std::string& name : dropped) {
    RegistryJournal::NoteFunc(name, &funcs[name]);
    funcs.erase(name);
  }
}

void RegisterBuiltinVars(BuiltinProgram program) {
  builtinProgram = program;
  RegisterSystemVars(program, [](const BuiltinEntry& e) { RegisterBuiltinVar(e); });
}

void RegisterBuiltinVar(const BuiltinEntry& e) {
  RegisterRunVar(Upper(e.name), static_cast<uint8_t*>(BuiltinVarAddress(e.name)), e.type, 18, 0, 0, 0,
                 SystemUnitName);
}

void RestoreBuiltinVar(const std::string& name) {
  const BuiltinEntry* e = nullptr;
  for (const BuiltinEntry& b : BuiltinEntries())
    if (b.kind == BuiltinKind::Variable && b.RegisteredIn(builtinProgram) && Upper(b.name) == name) e = &b;
  // If the name has an entry again by now, that entry stays.
  if (e && !FindRunVar(name)) RegisterBuiltinVar(*e);
}

// ---- Journal

RegistryJournal::RegistryJournal() { journal = this; }

RegistryJournal::~RegistryJournal() {
  if (open_) Rollback();
}

void RegistryJournal::Commit() {
  open_ = false;
  journal = nullptr;
}

void RegistryJournal::Rollback() {
  if (!open_) return;
  open_ = false;
  journal = nullptr;
  // Newest first, so that a name changed several times ends in its earliest noted state. A change
  // without a saved entry means the name had none, so it is erased.
  for (auto c = changes_.rbegin(); c != changes_.rend(); ++c) {
    if (c->isVar) {
      if (c->var)
        vars[c->name] = *c->var;
      else
        vars.erase(c->name);
    } else {
      if (c->func)
        funcs[c->name] = *c->func;
      else
        funcs.erase(c->name);
    }
  }
}

void RegistryJournal::NoteVar(const std::string& name, const TVarRun* before) {
  if (!journal) return;
  Change c{true, name, {}, {}};
  if (before) c.var = *before;
  journal->changes_.push_back(std::move(c));
}

void RegistryJournal::NoteFunc(const std::string& name, const TFuncRun* before) {
  if (!journal) return;
  Change c{false, name, {}, {}};
  if (before) c.func = *before;
  journal->changes_.push_back(std::move(c));
}

// The unit file of the last compilation, from the symbol tables and the code buffer.
#include <filesystem>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/usedglobals.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

bool Compiler::WriteKpuFile() {
  writeError.clear();
  if (!lastCompileOk_) {
    writeError = "no successful compilation to write";
    return false;
  }
  KpuUnit u;
  u.compileTime = KpuTimeNow();
  u.debugInfo = uint8_t(debugInfoFlag);

  for (const TTypeDef& t : types) {
    if (!t.exported) continue;
    KpuType& kt = u.types.emplace_back();
    kt.name = t.name;
    kt.size = t.size;
    for (const TTypeMember& m : t.members)
      kt.members.push_back({m.name, m.type, m.typeName, m.size, m.elemType, m.low, m.high});
  }

  for (const TVar& v : vars) {
    if (v.builtinOrImported || v.local || v.objectMember) continue;
    KpuVar& kv = u.vars.emplace_back();
    kv.name = v.name;
    kv.offset = v.offset;
    kv.size = v.type == pt::ConstInt ? 4 : v.size;
    kv.type = v.type;
    kv.elemType = v.elemType;
    // A record that stands for a simple type carries that type where an array carries its elements':
    // the loaders write its initial value as that type.
    if (v.type == pt::OtherType)
      if (const TTypeMember* m = OneSimpleMember(v.recordType)) kv.elemType = m->type;
    kv.elemSize = v.elemSize;
    kv.low = v.low;
    kv.high = v.high;
    kv.exported = v.exported;
    kv.objectType = v.objectTypeName;
    kv.initial = v.value;
    kv.recordType = v.type == pt::Array ? v.elemRecordType : v.recordType;
  }

  for (const TFunc& f : funcs) {
    if (f.helper || f.notOwn) continue;
    KpuRoutine& r = u.routines.emplace_back();
    r.name = f.name;
    r.entry = f.entry;
    r.objectType = f.objectType;
    r.objectDataSize = f.objectType ? f.objectDataSize : 0;
    r.kind = f.kind;
    r.result = f.result;
    r.exported = f.exported;
    r.stdcall = f.stdcall;
    r.external = f.external;
    r.dllName = f.dllName;
    r.dllEntry = f.dllEntry;
    for (const TParam& p : f.params) r.params.push_back({p.byValue, p.type, p.name});
  }

  for (const TEquivalent& e : equivalents)
    if (e.exported && !e.imported) u.equivalents.push_back({e.name, e.readName, e.writeName, true});

  u.dataSize = DataSize(u);
  u.library = isLibrary;
  for (const std::string& path : usedUnits) u.usedUnits.push_back(UsedUnitName(path));
  u.initEntry = initEntry;
  u.cycleEntry = cycleEntry;
  u.finalEntry = finalEntry;
  u.code = code;
  for (const DataFixup& f : dataFixups) u.dataFixups.push_back({f.name, f.offset, f.addend});
  for (const RoutineFixup& f : routineFixups) u.routineFixups.push_back({f.name, f.offset});

  fs::path source(sourcePath);
  std::string target = (source.parent_path() / source.stem()).string() + ".KPU";
  std::string previous = platform::resolvePath(target);  // an older file of another letter case
  // A unit written again keeps the cycle period it was given: whichever window compiles it, the run-time
  // loads it next at the period that the user set.
  KpuUnit former;
  if (ReadKpuFile(previous, former) == KpuError::None) u.period = former.period;
  equivalents.clear();
  // What the code reaches of the globals goes first, under the new stamp: until the unit file is
  // replaced too, the record beside it is another build's and tells nothing.
  const std::string record = UsedGlobalsPath(target), previousRecord = platform::resolvePath(record);
  std::error_code ec;
  if (usedGlobals_ && !SaveKpuFile(record, UsedGlobalsRecord(u, *usedGlobals_), writeError)) return false;
  if (!usedGlobals_ || previousRecord != record) fs::remove(previousRecord, ec);
  if (!SaveKpuFile(target, u, writeError)) return false;
  if (previous != target) fs::remove(previous, ec);
  return true;
}

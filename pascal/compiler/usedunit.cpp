// Reading the exported declarations of a used unit from its unit file.
#include <filesystem>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/usedglobals.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"

namespace fs = std::filesystem;

namespace {

// A fault of a used unit's file, shown in a box as it is written (translation off); the compilation
// goes on without what the unit did not give.
void ShowUnitFileBox(const std::string& caption, const std::string& text) {
  bool translating = TranslationOn;
  TranslationOn = false;
  ShowInformationBox(caption, text);
  TranslationOn = translating;
}

}  // namespace

// The unit file beside the source, else <Modules folder>/<name>.Kpu (any letter case).
// False when neither exists. A file of another signature gives nothing; one that declares a record type
// already known gives the types before it. A file that cannot be read to its end is a compile error.
bool Compiler::ReadUsedUnit(const std::string& path) {
  std::string name = fs::path(path).stem().string();
  std::string file = platform::resolvePath(path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    file = platform::resolvePath(modulesFolder + "/" + name + ".Kpu");
    if (!fs::is_regular_file(file, ec)) return false;
  }

  KpuUnit unit;
  switch (ReadKpuFile(file, unit)) {
    case KpuError::None: break;
    case KpuError::Signature: ShowUnitFileBox("Error", file + " Incompatible Version Unit"); return true;
    default: ReportError(name + ErrorMessage(ExtraMessage::DamagedUnit)); return true;
  }

  std::string savedUnit = unitName;
  int32_t savedData = dataSize;
  unitName = UpperCase(UsedUnitName(path));
  if (unitName == GlobalVarUnit) usedGlobals_ = std::make_shared<const KpuUnit>(unit);

  for (const KpuType& t : unit.types) {
    if (FindTypeDef(t.name)) {
      ShowUnitFileBox("Error in " + file, t.name + " Structure Already Exist");
      unitName = savedUnit;
      return true;
    }
    TTypeDef& td = types.emplace_back();
    td.name = t.name;
    td.hash = KeywordHash(t.name);
    td.size = t.size;
    for (const KpuMember& m : t.members)
      td.members.push_back({m.name, m.type, m.typeName, m.size, m.elemType, m.low, m.high});
  }

  for (const KpuVar& kv : unit.vars) {
    if (!kv.exported) continue;
    TVar& v = vars.emplace_back();
    v.name = kv.name;
    v.hash = KeywordHash(kv.name);
    v.type = pt::Strip(kv.type);
    v.size = kv.size;
    v.objectTypeName = kv.objectType;
    v.value = kv.initial;
    // A record variable's element type (the simple type it stands for) is the unit file's, for its loaders.
    v.elemType = v.type == pt::OtherType ? uint8_t(pt::Unknown) : pt::Strip(kv.elemType);
    v.low = kv.low;
    v.high = kv.high;
    v.elemSize = kv.elemSize;
    (v.type == pt::Array ? v.elemRecordType : v.recordType) = kv.recordType;
    v.builtinOrImported = true;
    PlaceVar(v);
  }

  for (const KpuRoutine& r : unit.routines) {
    if (!r.exported) continue;
    TFunc& f = funcs.emplace_back();
    f.name = r.name;
    f.hash = KeywordHash(r.name);
    f.notOwn = true;
    f.objectType = r.objectType;
    f.objectDataSize = r.objectDataSize;
    f.kind = r.kind;
    f.result = pt::Strip(r.result);
    for (const KpuParam& p : r.params) f.params.push_back({p.name, p.byValue, pt::Strip(p.type)});
    f.external = r.external;
    f.stdcall = r.stdcall;
    f.dllName = r.dllName;
    f.dllEntry = r.dllEntry;
    f.unitName = routineUnitNames ? unitName : std::string();
    f.stackBytes = StackParamBytes(f);
  }

  for (const KpuEquivalent& e : unit.equivalents) {
    if (!e.exported) continue;
    TEquivalent imported{true, e.name, KeywordHash(e.name), e.readName, e.writeName, false};
    if (TEquivalent* existing = FindEquivalent(e.name)) *existing = std::move(imported);
    else equivalents.push_back(std::move(imported));
  }

  unitName = savedUnit;
  dataSize = savedData;
  return true;
}

// Debug information (line marks, variable descriptions) and the cross-reference lines.
#include <algorithm>

#include "pascal/compiler/compiler.h"

void FreeDebugVars(DebugVarList& list) { list.clear(); }

void Compiler::AddLineMark(int32_t line) {
  if (collectDebugInfo) debugLineTable.push_back({line - lineOffset, CodePos()});
}

static TVarDeb DescribeVar(const TVar& v) {
  TVarDeb d;
  d.type = v.type;
  d.byRef = v.byRef;
  d.offset = v.offset;
  d.name = v.name;
  d.offset2 = v.offset2;
  d.objectMember = v.objectMember;
  d.local = v.local;
  d.exported = v.exported;
  d.elemType = v.elemType;
  d.low = v.low;
  d.high = v.high;
  d.elemSize = v.elemSize;
  d.elemRecordType = v.elemRecordType;
  d.recordType = v.recordType;
  return d;
}

// Every variable visible from the line: locals, object members and the unit's own variables
// (constants and literals are left out). Equal descriptions share one record.
void Compiler::AddDebugVars(int32_t line, size_t at) {
  if (!collectDebugInfo) return;
  DebugVarList group;
  for (const TVar& v : vars) {
    if (!(v.local || v.objectMember || !v.builtinOrImported) || v.type <= pt::ConstStr) continue;
    TVarDeb d = DescribeVar(v);
    auto [it, added] = debugRecords_.try_emplace(d, nullptr);
    if (added) it->second = std::make_shared<const TVarDeb>(std::move(d));
    group.emplace_back(line - lineOffset, it->second);
  }
  debugVarTable.insert(debugVarTable.begin() + std::ptrdiff_t(std::min(at, debugVarTable.size())), group.begin(),
                       group.end());
}

void Compiler::AddCrossRef(const std::string& line) { crossRefs.insert(line); }

// The code buffer: emission, patching, and the fix-ups through which the loader links compiled code
// to variables and routine slots by name.
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/kpu/kpufile.h"

void Compiler::Emit16(uint16_t w) {
  Emit8(uint8_t(w));
  Emit8(uint8_t(w >> 8));
}

void Compiler::Emit32(int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) Emit8(uint8_t(u >> (8 * i)));
}

void Compiler::Patch32(int32_t at, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) code[size_t(at) + size_t(i)] = uint8_t(u >> (8 * i));
}

void Compiler::InsertByte(int32_t at, uint8_t b) {
  code.insert(code.begin() + at, b);
  for (DataFixup& f : dataFixups)
    if (f.offset >= at) ++f.offset;
  for (RoutineFixup& f : routineFixups)
    if (f.offset >= at) ++f.offset;
}

// The name a fix-up records: the symbol's name, and the unit the source qualified it with. A length
// byte of 255 ends a fix-up list, so longer names (a string literal of 253 characters or more) are
// refused here.
static bool FixupName(Compiler& c, const std::string& symbol, std::string& name) {
  name = c.qualifier.empty() ? symbol : symbol + " " + c.qualifier;
  c.qualifier.clear();
  if (name.size() <= KpuMaxFixupName) return true;
  c.ReportError(ErrorMessage(ExtraMessage::NameTooLong));
  return false;
}

int Compiler::EmitDataRef(TVar& v, int32_t addend) {
  int index = -1;
  std::string name;
  if (!v.local && !v.objectMember && FixupName(*this, v.name, name)) {
    dataFixups.push_back({std::move(name), CodePos(), addend});
    index = int(dataFixups.size()) - 1;
  }
  Emit32(v.offset);
  v.used = true;
  return index;
}

void Compiler::EmitRoutineRef(TFunc& f) {
  std::string name;
  if (FixupName(*this, f.name, name)) routineFixups.push_back({std::move(name), CodePos()});
  Emit32(f.entry);
  f.used = true;
}

uint8_t Compiler::EmitHelperCall(const std::string& upperName) {
  TFunc* f = FindFunc(upperName);
  if (!f) {
    ReportError(ErrorMessage(46) + upperName + ErrorMessage(47));
    return pt::Unknown;
  }
  EmitBytes({0xFF, 0x15});  // CALL dword ptr [slot]
  EmitRoutineRef(*f);
  return f->result;
}

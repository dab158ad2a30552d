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
  code.insert(code.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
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

// Helpers are the system unit's: a qualifier waiting for the next symbol of the source is kept for it.
uint8_t Compiler::EmitHelperCall(const std::string& upperName) {
  std::string pending;
  pending.swap(qualifier);
  auto cached = helperCache_.find(upperName);
  TFunc* f = cached != helperCache_.end() ? cached->second : FindFunc(upperName);
  if (!f) {
    ReportError(ErrorMessage(46) + upperName + ErrorMessage(47));
    return pt::Unknown;
  }
  helperCache_.emplace(upperName, f);
  EmitBytes({0xFF, 0x15});  // CALL dword ptr [slot]
  EmitRoutineRef(*f);
  qualifier = std::move(pending);
  return f->result;
}

void Compiler::EmitEbp(std::initializer_list<uint8_t> opcode, uint8_t reg, int32_t disp) {
  EmitBytes(opcode);
  Emit8(uint8_t(0x85 | reg << 3));
  Emit32(disp);
}

int32_t Compiler::EmitJump(uint8_t opcode) {
  if (opcode != 0xE9) Emit8(0x0F);
  Emit8(opcode);
  Emit32(0);
  return CodePos() - 4;
}

void Compiler::PatchJumpHere(int32_t at) { Patch32(at, CodePos() - (at + 4)); }

void Compiler::EmitJumpBack(int32_t target) {
  Emit8(0xE9);
  Emit32(target - (CodePos() + 4));
}

bool Compiler::SaveAcc() {
  if (!accLive) return false;
  Emit8(0x50);  // PUSH EAX
  accLive = false;
  return true;
}

void Compiler::RestoreAcc(bool saved) {
  if (!saved) return;
  Emit8(0x58);  // POP EAX
  accLive = true;
}

int32_t Compiler::NewTemp(int32_t size) { return AllocFrame(size); }

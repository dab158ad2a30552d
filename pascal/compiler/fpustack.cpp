// Values waiting on the x87 stack kept in memory: around a call, and in an expression nested past the
// stack's eight registers. Each value takes a 12-byte cell below ESP, the top of the stack in the first.
#include "pascal/compiler/compiler.h"

namespace {

constexpr int32_t SpillCell = 12;

}  // namespace

// The memory is taken where the innermost expression holds nothing of its own on the CPU stack, and
// given back when it ends. That expression began with at most seven values waiting (a nested
// expression or an index is begun past a full stack only after room was made), so they and its value
// fit again.
void Compiler::MakeFpuRoom(int need) {
  if (fpuDepth + need <= FpuRegisters || fpuLevels_.empty()) return;
  FpuLevel& level = fpuLevels_.back();
  level.spilled = fpuDepth;
  level.kept = fpuDepth - level.base;
  SpillFpu(level.spilled, level.kept);
  level.base = 0;
}

void Compiler::EndFpuLevel() {
  FpuLevel level = fpuLevels_.back();
  fpuLevels_.pop_back();
  if (level.spilled) RestoreFpu(level.spilled, level.kept);
}

void Compiler::SpillFpu(int count, int keep) {
  EmitBytes({0x81, 0xEC});  // SUB ESP,cells
  Emit32(SpillCell * count);
  for (int i = 0; i < count; ++i) {
    EmitBytes({0xDB, 0xBC, 0x24});  // FSTP tbyte [ESP+12i]
    Emit32(SpillCell * i);
  }
  for (int i = keep; i-- > 0;) {
    EmitBytes({0xDB, 0xAC, 0x24});  // FLD tbyte [ESP+12i]
    Emit32(SpillCell * i);
  }
  fpuDepth -= count - keep;
}

void Compiler::RestoreFpu(int count, int keep) {
  int32_t below = 0;
  if (fpuDepth) {  // a real left on top waits in a cell of its own while the others go under it
    EmitBytes({0x83, 0xEC, 0x0C, 0xDB, 0xBC, 0x24});  // SUB ESP,12; FSTP tbyte [ESP]
    Emit32(0);
    below = SpillCell;
  }
  for (int i = count; i-- > keep;) {
    EmitBytes({0xDB, 0xAC, 0x24});  // FLD tbyte [ESP+d]
    Emit32(below + SpillCell * i);
  }
  if (below) EmitBytes({0xDB, 0xAC, 0x24, 0, 0, 0, 0});
  EmitBytes({0x81, 0xC4});  // ADD ESP,cells
  Emit32(below + SpillCell * count);
  fpuDepth += count - keep;
}

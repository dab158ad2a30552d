// Ladder power flow on the power word POTENTIEL: one bit per rung or branch of the ladder code.
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/sysvars.h"

namespace {

// POTENTIEL := POTENTIEL and the word of the Boolean arguments. Two or three arguments give bit 0 of
// each; more give each argument's whole byte shifted to its position (the same for 0 and 1).
void compute(const uint32_t* b, int n) {
  uint32_t word = 0;
  uint32_t mask = n <= 3 ? 1 : 0xFF;
  for (int i = 0; i < n; ++i) word |= (b[i] & mask) << i;
  SysVars.POTENTIEL = int32_t(uint32_t(SysVars.POTENTIEL) & word);
}

}  // namespace

#define P2 uint32_t b0, uint32_t b1
#define A2 b0, b1
#define P3 P2, uint32_t b2
#define A3 A2, b2
#define P4 P3, uint32_t b3
#define A4 A3, b3
#define P5 P4, uint32_t b4
#define A5 A4, b4
#define P6 P5, uint32_t b5
#define A6 A5, b5
#define P7 P6, uint32_t b6
#define A7 A6, b6
#define P8 P7, uint32_t b7
#define A8 A7, b7
#define P9 P8, uint32_t b8
#define A9 A8, b8
#define P10 P9, uint32_t b9
#define A10 A9, b9
#define P11 P10, uint32_t b10
#define A11 A10, b10
#define P12 P11, uint32_t b11
#define A12 A11, b11
#define P13 P12, uint32_t b12
#define A13 A12, b12
#define P14 P13, uint32_t b13
#define A14 A13, b13
#define P15 P14, uint32_t b14
#define A15 A14, b14
#define P16 P15, uint32_t b15
#define A16 A15, b15
#define COMPUTE(n)                   \
  void sys_COMPUTE##n(P##n) {        \
    const uint32_t b[] = {A##n};     \
    compute(b, n);                   \
  }

COMPUTE(2)
COMPUTE(3)
COMPUTE(4)
COMPUTE(5)
COMPUTE(6)
COMPUTE(7)
COMPUTE(8)
COMPUTE(9)
COMPUTE(10)
COMPUTE(11)
COMPUTE(12)
COMPUTE(13)
COMPUTE(14)
COMPUTE(15)
COMPUTE(16)

// Spreads v into the power word when any of its bits carries power.
void sys_DIFFUSE(int32_t value) {
  if (SysVars.POTENTIEL & value) SysVars.POTENTIEL |= value;
}

// True when every bit of v carries power; those bits are consumed in either case.
bool sys_ISET(int32_t value) {
  bool set = (SysVars.POTENTIEL & value) == value;
  SysVars.POTENTIEL &= ~value;
  return set;
}

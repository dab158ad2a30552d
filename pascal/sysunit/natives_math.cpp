// Mathematics on 80-bit extended reals.
#include <cmath>

#include "pascal/sysunit/natives.h"

Real sys_COS(Real value) { return cosl(value); }
Real sys_SIN(Real value) { return sinl(value); }
Real sys_EXP(Real value) { return expl(value); }
Real sys_INT(Real value) { return truncl(value); }
Real sys_FRAC(Real value) { return value - truncl(value); }

// The integer part, low 32 bits; 0 where the processor has no integer for it (too large, not a number).
int32_t sys_TRUNC(Real value) {
  Real t = truncl(value);
  if (!(fabsl(t) < 9223372036854775808.0L)) return 0;
  return int32_t(uint32_t(uint64_t(int64_t(t))));
}

Real sys_DEGTORAD(Real value) { return value * 0.017453292519943295L; }
Real sys_ABS(Real value) { return fabsl(value); }
Real sys_ARCTAN(Real value) { return atanl(value); }
Real sys_LN(Real value) { return value > 0 ? logl(value) : 0; }
Real sys_SQR(Real value) { return value * value; }
Real sys_SQRT(Real value) { return sqrtl(value); }

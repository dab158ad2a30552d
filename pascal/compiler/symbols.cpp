/*
 * Computes how many bytes a variable occupies and how many bytes of a routine's parameters go on
 * the stack.
 */
#include "pascal/compiler/symbols.h"

int32_t StorageSize(uint8_t type, bool byRef, bool unitConstant) {
  switch (type) {
    case pt::ConstInt: return unitConstant ? 0 : 4;
    case pt::ConstReal: case pt::Real: return byRef ? 4 : 10;
    case pt::ConstStr: case pt::String: return byRef ? 4 : 256;
    case pt::Boolean: case pt::Char: case pt::Byte: return byRef ? 4 : 1;
    case pt::Word: return byRef ? 4 : 2;
    case pt::IntBool: case pt::OpenParams: return 8;
    case pt::Double: return byRef ? 4 : 8;
    default: return 4;  // Integer, Pointer, PointerObj, All, TColor, Single; records are sized by their type
  }
}

// Real and Double by value give 0 because StackParamBytes adds their bytes itself; a String by
// reference takes two units.
int ParamUnits(uint8_t type, bool byValue) {
  if (type == pt::IntBool || type == pt::OpenParams) return 2;
  if (!byValue || type == pt::All) return type == pt::String ? 2 : 1;
  switch (type) {
    case pt::Real: case pt::Double: case pt::OtherType: case pt::Record: case pt::Array: return 0;
    default: return 1;
  }
}

// Outside STDCALL the first three units cost no stack. Four Integers and a Real by value give 4 +
// 12 = 16 bytes.
int32_t StackParamBytes(const TFunc& f) {
  if (f.stdcall) return int32_t(4 * f.params.size());
  int units = 0;
  int32_t bytes = 0;
  for (const TParam& p : f.params) {
    int n = ParamUnits(p.type, p.byValue);
    for (int i = 0; i < n; ++i)
      if (++units > 3) bytes += 4;
    if (p.byValue && p.type == pt::Real) bytes += 12;
    if (p.byValue && p.type == pt::Double) bytes += 8;
  }
  // The hidden address of a String result counts as one more unit, after the parameters.
  if (f.kind == pt::Function && f.result == pt::String && ++units > 3) bytes += 4;
  return bytes;
}

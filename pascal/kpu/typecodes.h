// Pascal type codes: one byte naming a type of the dialect, shared by the compiler, the unit file,
// the loader and every reader of compiled units. Readers ignore bit 7 of a type-code byte.
#pragma once

#include <cstdint>

namespace pt {

enum : uint8_t {
  ConstReal = 0,    // real constant, held as a Real (10 bytes)
  ConstInt = 1,     // integer constant, folded into the code
  ConstStr = 2,     // string constant or literal, held as a String (256 bytes)
  Boolean = 3,      // 1 byte
  Integer = 4,      // signed 32-bit (INTEGER, LONGINT)
  Real = 5,         // 80-bit x87 extended (REAL, EXTENDED)
  Char = 6,         // 1 byte
  Byte = 7,         // unsigned 8-bit
  String = 9,       // short string: length byte then up to 255 characters
  Array = 10,       // one-dimensional array
  Function = 11,    // routine kind: function
  Procedure = 12,   // routine kind: procedure
  PendingType = 14, // declaration still being read; never stored in a file
  Pointer = 15,     // 32-bit address
  PointerObj = 16,  // address of an object instance's data
  IntBool = 17,     // one bit of a 32-bit integer: address and bit number
  Unknown = 18,     // no type
  All = 19,         // untyped parameter, passed by address
  Word = 20,        // unsigned 16-bit
  Record = 21,      // variable of the bare type RECORD
  OtherType = 22,   // value of a declared record type
  TColor = 23,      // 32-bit colour, handled like Integer
  Single = 24,      // IEEE 754 32-bit
  Double = 25,      // IEEE 754 64-bit
  OpenParams = 26,  // open list of tagged values (last parameter of a built-in)
};

inline constexpr uint8_t Strip(uint8_t code) { return code & 0x7F; }

// Bytes of one value of a simple type; `fallback` for the others (records, objects, arrays).
inline constexpr int32_t SimpleSize(uint8_t code, int32_t fallback) {
  switch (Strip(code)) {
    case Boolean: case Char: case Byte: return 1;
    case Word: return 2;
    case Integer: case TColor: case Single: return 4;
    case Double: return 8;
    case Real: return 10;
    case String: return 256;
    default: return fallback;
  }
}

// The type a variable's value is read and written as: its own, or for a record of one field of a simple
// type (the unit file gives that type as the record variable's element type) that simple type. An
// array's element type is the element's, not a value type of the array.
inline constexpr uint8_t ValueType(uint8_t type, uint8_t elemType) {
  if (Strip(type) != OtherType) return Strip(type);
  switch (Strip(elemType)) {
    case Boolean: case Integer: case Real: case Char: case Byte: case String: case Word: case TColor: case Single:
    case Double:
      return Strip(elemType);
    default:
      return OtherType;
  }
}

inline constexpr bool IsNumeric(uint8_t code) {
  switch (Strip(code)) {
    case ConstReal: case ConstInt: case Integer: case Real: case Byte: case Word: case TColor: case Single:
    case Double:
      return true;
    default:
      return false;
  }
}

inline constexpr bool IsStringLike(uint8_t code) {
  uint8_t c = Strip(code);
  return c == ConstStr || c == Char || c == String;
}

}  // namespace pt

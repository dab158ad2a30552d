// The compiler's four symbol classes: variables (with parameters, constants and literals), routines,
// equivalences and record types. Names are upper case, except string constants and string literals,
// which are named by their text in single quotes with the case kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pascal/kpu/typecodes.h"

inline constexpr int MaxRecordMembers = 100;
inline constexpr int MaxParams = 99;

struct TVar {
  bool objectMember = false;  // lives in the data of an object instance
  bool local = false;         // lives in the current routine's frame
  bool byRef = false;         // the slot holds the variable's address (VAR and untyped parameters)
  std::string name;
  uint16_t hash = 0;
  uint8_t type = pt::Unknown;
  std::string objectTypeName;  // object instance, or array of instances: the SOBJECT routine's name
  int32_t size = 0;
  int32_t offset = 0;   // unit data, frame (negative locals, positive stack parameters) or instance data
  int32_t offset2 = 0;  // offset + 4; for IntBool the slot of the bit number
  std::string value;    // constant value or initial value as written
  uint8_t elemType = pt::Unknown;
  int32_t low = 0, high = 0, elemSize = 0;
  std::string elemRecordType;
  bool used = false;
  bool exported = false;           // declared in the INTERFACE part
  bool builtinOrImported = false;  // never written to this unit's file
  std::string recordType;          // the record type of a type-22 variable
  // Type-cast state of the current access: the variable's own type is restored after it.
  bool retyped = false;
  uint8_t savedType = pt::Unknown, savedElemType = pt::Unknown;
  std::string savedRecordType;
  bool deref = false;  // a "^" follows the variable in the current expression
};

struct TParam {
  std::string name;
  bool byValue = true;
  uint8_t type = pt::Unknown;
};

struct TFunc {
  bool objectType = false;     // an SOBJECT routine
  int32_t objectDataSize = 0;  // bytes of one instance's data
  bool helper = false;         // a compiler helper of the system unit
  bool notOwn = false;         // built in or imported: never written to this unit's file
  std::string name;
  uint16_t hash = 0;
  uint8_t kind = pt::Procedure;  // pt::Function or pt::Procedure
  int32_t entry = 0;             // code offset of the first instruction, or a provisional slot value
  int32_t endOfCode = -1;
  uint8_t result = pt::Unknown;
  std::vector<TParam> params;
  bool used = false;
  bool exported = false;
  bool external = false;
  bool stdcall = false;
  std::string dllName, dllEntry;
  std::string unitName;  // system unit, used unit or own unit; empty in a PROGRAM
  int32_t stackBytes = 0;  // bytes of stack parameters the routine removes on return
};

struct TEquivalent {
  bool imported = false;
  std::string name;
  uint16_t hash = 0;
  std::string readName, writeName;
  bool exported = false;
};

struct TTypeMember {
  std::string name;
  uint8_t type = pt::Unknown;
  std::string typeName;  // record type of a record member or of an array member's elements
  int32_t size = 0;      // array members: the element size
  uint8_t elemType = pt::Unknown;
  int32_t low = 0, high = 0;
};

struct TTypeDef {
  std::string name;
  uint16_t hash = 0;
  bool exported = false;
  int32_t size = 0;
  std::vector<TTypeMember> members;
};

// Storage of a value of a simple type code (constants take none at unit level, 4 elsewhere).
int32_t StorageSize(uint8_t type, bool byRef = false, bool unitConstant = false);

// Register units a parameter takes in the routine calling convention (32-bit values travelling in EAX,
// EDX, ECX, then pushed): a VAR String or an IntBool two, a by-value Real or Double none (it is pushed
// whole), a record or array passed by value none, an open parameter list two, any other one.
int ParamUnits(uint8_t type, bool byValue);

// Bytes of stack parameters a routine removes on return (RET n): a stack cell for every unit past the
// third, 12 bytes for a by-value Real, 8 for a Double, and a cell for a hidden String result past the
// third unit. STDCALL routines push every parameter as one 4-byte cell.
int32_t StackParamBytes(const TFunc& f);

// A variable reference being compiled: the item it designates (after index, field, bit, "^" and type
// cast suffixes) and where its address is, so that code for the address is emitted only where a part
// of it is dynamic.
#pragma once

#include <cstdint>
#include <string>

#include "pascal/compiler/symbols.h"

struct VarRef {
  TVar* var = nullptr;
  std::string written;    // the variable's name as written in the source
  std::string qualifier;  // the unit the source qualified it with (for its fix-up)

  // The item designated.
  uint8_t type = pt::Unknown;
  int32_t size = 0;
  std::string recordType;  // a record item: its record type
  uint8_t elemType = pt::Unknown;
  int32_t low = 0, high = 0, elemSize = 0;  // an array item
  std::string elemRecordType;
  std::string objectType;  // an object instance (or an array of them)
  int bit = -1;            // name.n: one bit of the item
  int bitWidth = 4;        // bytes of the item the bit belongs to
  bool intBool = false;    // an IntBool: the bit number is in the frame cell `bitSlot`
  int32_t bitSlot = 0;
  bool charIndex = false;  // s[i]: after LoadAddress ESI holds the string's address and EBX the index

  // Its address: base + addend.
  enum class Base : uint8_t {
    Data,      // a unit-level variable: its address through a data fix-up
    Frame,     // [EBP+addend]
    FrameRef,  // the frame cell at `slot` holds the base address (VAR parameters, object members)
    Esi,       // computed into ESI already
  };
  Base base = Base::Data;
  int32_t slot = 0;
  int32_t addend = 0;

  std::string crossRef;  // the reference's line in the cross-reference file
};

#pragma once
// Codes stored in a ladder cell: what the cell holds (`Kind`) and how power or values reach it
// (`Connection`).
#include <cstdint>

namespace lk {

enum : uint8_t {
  OpenContact = 0,
  ClosedContact = 1,
  Coil = 2,
  BlockEntry = 3,        // function block, left column, first row (power input)
  Wire = 4,
  Branch = 5,            // never stored: toggles the vertical link of the cell to the left
  Empty = 6,
  SegmentStart = 9,
  BlockInput = 15,       // function block, left column, lower row (one input pin)
  BlockFirstOutput = 17, // function block, right column, first row
  Comment = 18,
  BlockOutput = 19,      // function block, right column, lower row
  RisingEdge = 20,
  FallingEdge = 21,
  SetCoil = 22,
  ResetCoil = 23,
  ProgramBox = 24,
  FirstInvalidKind = 25  // a stored kind from here on marks a damaged record
};

inline constexpr bool IsBlockKind(uint8_t k) {
  return k == BlockEntry || k == BlockInput || k == BlockFirstOutput || k == BlockOutput;
}
inline constexpr bool IsBlockRight(uint8_t k) { return k == BlockFirstOutput || k == BlockOutput; }
inline constexpr bool IsCoilKind(uint8_t k) { return k == Coil || k == SetCoil || k == ResetCoil; }

}  // namespace lk

namespace lc {

enum : uint8_t {
  NonBoolOutput = 0,
  Power = 1,       // Boolean power flow: every ordinary cell
  NumericInput = 2,
  StringPin = 3,
  NoPin = 4,
  AllOutput = 5,
};

}  // namespace lc

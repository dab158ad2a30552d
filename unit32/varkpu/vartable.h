#pragma once
// The name tables of the variables by name: MVARGLOB's exported variables placed in this process's
// view of the shared image, and the resolution of a name to its storage.
#include <cstdint>
#include <string>

// Where a resolved name lives. For an array element `type` is the element type; for a bit, the type of
// the variable that holds it.
struct VarTarget {
  uint8_t* address = nullptr;
  uint8_t type = 18;
  int32_t size = 0;  // storage bytes at address
  int bit = -1;      // 0..31 for NAME.n
};

// The image's bytes, nullptr when it is not mapped.
uint8_t* VarImage();
// Resolves an upper-case name against the tables; false when it names nothing there (an index outside
// the array's bounds, a bit beyond the variable's width, a bit of a type without bits).
bool ResolveVarName(const std::string& upperName, VarTarget& target);

// What the compiler leaves for a debugger: line marks (the code offset of each statement's line) and
// descriptions of the variables visible from each line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One variable as the debugger reads it.
struct TVarDeb {
  uint8_t type = 0;
  bool byRef = false;
  int32_t offset = 0;   // frame offset, unit data offset or instance data offset
  std::string name;     // upper case
  int32_t offset2 = 0;  // the IntBool bit slot
  bool objectMember = false;
  bool local = false;
  bool exported = false;
  uint8_t elemType = 0;
  int32_t low = 0, high = 0, elemSize = 0;
  std::string elemRecordType;
  std::string recordType;

  auto operator<=>(const TVarDeb&) const = default;
};

struct DebugLine {
  int32_t line;    // source line minus the line offset
  int32_t offset;  // code offset from the start of the unit's code
};

// The first instruction of every routine (where its heading's line starts) and of the main block:
// PUSH EBP; MOV EBP,ESP; ADD ESP,imm32 (the frame size follows). Stopped there, the frame is not built.
inline constexpr uint8_t FrameEntryCode[5] = {0x55, 0x8B, 0xEC, 0x81, 0xC4};

// Entries (line, description); equal descriptions share one record.
using DebugVarList = std::vector<std::pair<int32_t, std::shared_ptr<const TVarDeb>>>;

// Releases the descriptions of a list and empties it.
void FreeDebugVars(DebugVarList& list);

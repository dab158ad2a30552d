#pragma once
// The ladder tools that the environment's tool bar picks by setting the grid's cursor to an index:
// 2 to 16, loaded from the program's cursor pictures into the screen's cursor table.
#include <cstdint>

namespace ladtool {
enum : int {
  None = 0,
  Coil = 2,
  Branch = 3,
  OpenContact = 4,
  Link = 5,
  Block = 6,
  Move = 7,
  ClosedContact = 8,
  Comment = 9,
  FallingEdge = 10,
  RisingEdge = 11,
  ResetCoil = 12,
  SetCoil = 13,
  Wire = 14,
  Pan = 15,
  ProgramBox = 16,
};
}

// The cell kind a placement tool places; -1 for the other cursors.
int LadderToolKind(int cursorIndex);
// Loads the 15 tool cursors into slots 2 to 16 (once per program).
void LoadLadderCursors();

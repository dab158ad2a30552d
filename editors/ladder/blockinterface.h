#pragma once
// A ladder's function blocks against their modules. A block keeps the pins its module had when it was
// placed; once the module's interface changed (a pin renamed, added, removed, retyped or moved), the
// block's call would pass its operands to the wrong parameters.
class TCadreLad;
struct LadderUnit;

// Each block of the grid against its module in the Modules folder as it is now: at the first pin that
// differs (inputs first, in order, then outputs), false with the unit's ErrorText naming the block and
// the pin, and ErrorSegment the block's segment. A module whose file has no heading of pins stops it
// at its first block, with ErrorText naming the module. A block whose module is not found is left to
// the compiler, which says so.
bool CheckBlockInterfaces(const TCadreLad& grid, LadderUnit& unit);

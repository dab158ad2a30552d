#pragma once
// Compiling a grafcet: save, generate the unit source, compile it into <name>.Kpu keeping the unit's
// period, and report a compile error at the cell that wrote the line. The source never stays on disk.
#include "editors/grafcet/cadregraf.h"

// With load, the running PLC reloads the unit. True when the unit was compiled and written.
bool CompileGrafcet(TCadreGraf& grid, bool load);

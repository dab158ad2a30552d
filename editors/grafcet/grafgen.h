#pragma once
// Translation of a grafcet grid into a unit of the Pascal dialect: one procedure per step, then, in the
// unit's main block, the power flow of each chart through the bits of Potentiel. The step states live
// in two arrays of the global-variable unit named after the grafcet.
#include <string>
#include <vector>

#include "editors/grafcet/cadregraf.h"

// One line of the generated file: its 1-based number and the index of the cell that wrote it (-1 for
// lines of no cell). A text with line breaks gives one entry per line.
struct GeneratedLine {
  int Line;
  int CellIndex;
};
// The lines of the last generation.
extern std::vector<GeneratedLine> GeneratedLineMap;

struct GrafcetUnit {
  std::string Source;     // the unit's text, lines ended by CR LF
  int HighestStep = 0;    // upper bound of the step arrays
  // Set when the grid cannot be turned into a unit (translated): the reason and the cell it concerns.
  std::string ErrorText;
  int ErrorCell = -1;
};

// Builds the unit from the grid (GrafName is set from the file name); false with ErrorText set.
bool BuildGrafcetUnit(TCadreGraf& grid, GrafcetUnit& unit);
// Builds the unit, writes <project folder>/<name>.pas and makes MVarGlob.pas declare the step arrays
// (reloading the globals when they changed). A unit source of that name that this generator did not
// write is replaced only when the user agreed to it when naming the grafcet.
bool GenerateGrafcetUnit(TCadreGraf& grid, GrafcetUnit& unit);
// The generated unit's source path: <project folder>/<name>.pas, or the spelling a file of that
// name already has.
std::string GrafcetUnitSourcePath(const TCadreGraf& grid);
// The cell that wrote a line of the last generation; nullptr when none.
grafcet::Cellule* CellOfGeneratedLine(const TCadreGraf& grid, int line);

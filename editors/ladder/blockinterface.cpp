#include "editors/ladder/blockinterface.h"

#include <algorithm>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/laddergen.h"
#include "pascal/modparams/modparams.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace {

// The name of the first pin that differs in name or type, the placed one's where it has one; empty
// when both lists are the same.
std::string FirstChangedPin(const PinList& placed, const PinList& module) {
  for (size_t i = 0; i < std::max(placed.size(), module.size()); ++i) {
    if (i < placed.size() && i < module.size() && SameAnsiText(placed[i].Name, module[i].Name) &&
        placed[i].Type == module[i].Type)
      continue;
    std::string name = i < placed.size() ? placed[i].Name : module[i].Name;
    if (!name.empty()) name[0] = AsciiUpper(name.substr(0, 1))[0];
    return name;
  }
  return "";
}

}  // namespace

bool CheckBlockInterfaces(const TCadreLad& grid, LadderUnit& unit) {
  int segment = 0;
  for (const auto& cell : grid.Cells) {
    if (cell->Kind == lk::SegmentStart) segment = cell->SegmentNumber;
    if (cell->Kind != lk::BlockEntry) continue;
    PinList inputs, outputs;
    const ModulePins read = ReadModulePins(ModulesFolder + "/" + cell->BlockType, inputs, outputs);
    if (read == ModulePins::NoFile) continue;
    if (read == ModulePins::NoHeading) {
      // Nothing to check the block against, and a unit built from that file declares no block: the
      // module is named, not each of its blocks.
      unit.ErrorText = TranslateFilled(
          "Module %1 : ses broches ne peuvent pas être lues, son fichier n'a pas d'en-tête SObject Procedure (...)",
          {cell->BlockType});
      unit.ErrorSegment = segment;
      return false;
    }
    // Input k stands in the left column k + 1 rows below the block's first row, output k in the right
    // column k rows below it.
    const int row = grid.RowOf(cell.get()), col = grid.ColumnOf(cell.get());
    PinList placedInputs, placedOutputs;
    for (int k = 0; k < cell->InputCount; ++k)
      if (const Cellule* pin = grid.CellAt(row + 1 + k, col))
        placedInputs.push_back({pin->InputName, pin->InputType});
    for (int k = 0; k < cell->OutputCount; ++k)
      if (const Cellule* pin = grid.CellAt(row + k, col + 1))
        placedOutputs.push_back({pin->OutputName, pin->OutputType});
    std::string pin = FirstChangedPin(placedInputs, inputs);
    if (pin.empty()) pin = FirstChangedPin(placedOutputs, outputs);
    if (pin.empty()) continue;
    unit.ErrorText = TranslateFilled("Bloc %1, broche %2 : l'interface du module a changé, replacez le bloc",
                                     {cell->BlockType, pin});
    unit.ErrorSegment = segment;
    return false;
  }
  return true;
}

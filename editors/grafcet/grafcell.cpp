/*
 * Resets a cell's content in place; its position, neighbour links and Index stay.
 */
#include "editors/grafcet/grafcell.h"

namespace grafcet {

void Cellule::Clear() {
  Kind = gkEmpty;
  Text.clear();
  Hint.clear();
  TransitionLabel.clear();
  StepNumber = 0;
  StepNumberText.clear();
  Selected = false;
  Monochrome = false;
}

}  // namespace grafcet

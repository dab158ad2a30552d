/*
 * Moves the text picked in a grid's drop-down list into the grid's current cell, and makes the
 * items for such lists. CellChoiceList fills the list on the first pass and later acts only when
 * CellChoicePicked reports a pick.
 */
#include "unit32/grid/cellchoicelist.h"

#include "platform/codepage.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/runvisu/runvisu.h"

bool CellChoicePicked() {
  if (!CurrentObject || !TQlGrid::PickedControl || TQlGrid::PickedControl.data() != CurrentObject->Widget())
    return false;
  // Clearing the pick makes each one count once; asking again gives false.
  TQlGrid::PickedControl = nullptr;
  return true;
}

void CellChoiceList(bool fill, const std::string& grid, const std::function<std::vector<std::u16string>()>& items) {
  if (fill) {
    ClearObjectItems();
    for (const std::u16string& item : items()) AddObjectItem(item);
    HideObject();
    return;
  }
  if (!CellChoicePicked()) return;
  const std::u16string choice = GetSelectedItemText();
  if (choice.empty()) return;
  // The grid must become the current object first, as SetCurrentCellText names no grid.
  if (SelectFormObject(grid)) SetCurrentCellText(choice);
}

std::vector<std::u16string> NumberItems(int first, int last) {
  std::vector<std::u16string> items;
  for (int n = first; n <= last; ++n) items.push_back(platform::ansiToWide(std::to_string(n)));
  return items;
}

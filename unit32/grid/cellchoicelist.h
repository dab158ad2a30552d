#pragma once
// The hidden list box behind a grid's drop-down cells, as the request tables use it, and the pick its
// form code takes from it.
#include <functional>
#include <string>
#include <vector>

// The current object is a list dropped down from a grid cell in which an item was picked (clicked, or
// chosen with Enter, Return or Space) since it was last asked; the list has closed, its selected item is
// the one picked.
bool CellChoicePicked();
// With fill set (the window's first pass) the current list object gets the items and hides; afterwards
// the item picked in it goes into the focused cell of the grid object of that name on the current form.
void CellChoiceList(bool fill, const std::string& grid, const std::function<std::vector<std::u16string>()>& items);
// "first" to "last" in decimal, the items of a number column.
std::vector<std::u16string> NumberItems(int first, int last);

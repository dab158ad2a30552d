#pragma once
// Item helpers of the unit tool windows, on the list boxes of the current form by name.
#include <string>
#include <vector>

// The items of a list, in order.
std::vector<std::u16string> ListItems(const char* list);
// Moves the item at index from one list to the other (at its sorted place in a sorted list).
void MoveListItem(const char* from, int index, const char* to);
// Moves the first item equal to the text; false when the list has none.
bool MoveListItem(const char* from, const std::u16string& text, const char* to);
// The current list starts dragging its selected item when it is pressed; its click latches are
// cleared on the release, so that the next press can start a drag again.
void DragSelectedItem();
// A file name without its extension.
std::u16string WithoutExtension(const std::u16string& name);

#pragma once
// The horizontal scroll extent of a list box of the current form.
#include <string>

// When the widest item's text (plus `extra` pixels) is wider than the list's box, the list scrolls
// horizontally over exactly that width; otherwise it does not scroll.
void AdjustListScrollWidth(const std::string& listName, int extra = 0);

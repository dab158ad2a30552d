/*
 * Reads and moves items of list boxes found by name. SelectFormObject sets the object that the
 * item calls after it work on, so each function selects its list first, and a move selects the
 * target once the source is done with.
 */
#include "ide/unittools/listitems.h"

#include "unit32/runvisu/runvisu.h"

std::vector<std::u16string> ListItems(const char* list) {
  std::vector<std::u16string> items;
  if (!SelectFormObject(list)) return items;
  for (int i = 0, n = GetObjectItemCount(); i < n; ++i) items.push_back(GetObjectItemText(i));
  return items;
}

void MoveListItem(const char* from, int index, const char* to) {
  if (!SelectFormObject(from) || index < 0 || index >= GetObjectItemCount()) return;
  // The text is taken before the deletion, after which the index no longer stands for this item.
  std::u16string text = GetObjectItemText(index);
  DeleteObjectItem(index);
  if (SelectFormObject(to)) AddObjectItem(text);
}

bool MoveListItem(const char* from, const std::u16string& text, const char* to) {
  std::vector<std::u16string> items = ListItems(from);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) {
      MoveListItem(from, int(i), to);
      return true;
    }
  return false;
}

void DragSelectedItem() {
  StartObjectDrag(GetSelectedItemText());
  if (TakeMouseUp()) TakeMouseDown();
}

std::u16string WithoutExtension(const std::u16string& name) {
  // A leading dot is no extension: ".ini" stays whole, while "a.b.pas" gives "a.b".
  size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

#pragma once
// The run-time API on the items of the current object: list boxes, combo boxes, the lines of edit
// fields and the rows of list views (counted as the list view counts them: from 1 in report style).
// Item texts are UTF-16.
#include <string>

// ListBox and Combo: adds the item (0); the first item of a Combo is also selected. Edit: adds a line
// to a multi-line field (-1). List view: adds a row (-1).
int AddObjectItem(const std::u16string& text);
void ClearObjectItems();
// ListBox and Combo: deletes a valid item and gives the new count; Edit: -1; list view: deletes the
// row (0).
int DeleteObjectItem(int index);
int GetObjectItemCount();                     // items, or an edit field's lines
std::u16string GetObjectItemText(int index);  // empty out of range
std::u16string GetSelectedItemText();         // empty when none
int GetObjectItemIndex();                     // the selected item, -1 when none
void SetObjectItemIndex(int index);           // -1: no selection
// An item equals the text without regard to case.
bool ObjectHasItem(const std::u16string& text);
// Fills a list box or combo box (not an owner-drawn one) with the names of the files matching the mask:
// attribute 16 (folders) adds folders, 2 (hidden) hidden files; any value other than 1, 2, 4, 16 and 32
// means all of them.
void ListFilesInObject(const std::string& mask, int attribute);
// ListBox and Combo: selects the first item after startIndex that begins with the text (without regard
// to case) and gives its index; -1 when none.
int SelectItemByPrefix(const std::u16string& text, int startIndex);
// ListBox and Combo: the item's text up to its first vertical tab; empty without one.
std::u16string GetItemDisplayPart(int index);

// The same operations for a known kind; they do nothing (give zero or empty) for another kind.
int GetListBoxCount();
int AddListBoxItem(const std::u16string& text);
void ClearListBox();
int DeleteListBoxItem(int index);
int GetListBoxIndex();
std::u16string GetListBoxSelectedText();
std::u16string GetListBoxItem(int index);
void FillListBoxWithFiles(const std::string& mask, int attribute);
int GetComboCount();
int AddComboItem(const std::u16string& text);
void ClearCombo();
int DeleteComboItem(int index);
std::u16string GetComboItem(int index);
int GetComboIndex();
void FillComboWithFiles(const std::string& mask, int attribute);
void AddEditLine(const std::u16string& text);
int GetEditLineCount();
std::u16string GetEditLine(int index);

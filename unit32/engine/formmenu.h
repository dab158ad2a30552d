#pragma once
// Form menus: built from menu scripts, their clicks handed to form code as command ids, and the bitmap
// strips whose bands become the pictures of menu items.
#include <optional>
#include <string>
#include <vector>

class HmiForm;
class QAction;
class QMenu;

// The menu script of the program's menu resource of that name; nothing when there is none.
std::vector<std::string> MenuResourceToScript(const std::string& name);
// Removes the form's main menu.
void ClearFormMenu(HmiForm* form);
// Builds the form's main menu from a menu script, or, when script is nullptr, from the script file
// (archive, then disk).
void BuildMenuFromScript(const std::string& fileName, const std::vector<std::string>* script, HmiForm* form);
// The command id of a menu item built from a script or by a popup component.
int MenuItemId(const QAction* item);
void SetMenuItemId(QAction* item, int id);

// The height of one band of a bitmap strip: the height of a menu bar.
int MenuBarHeight();
// Sets the menu's bitmap strip: "<name>.Bmp" from disk, else the bitmap resource; the same name again
// (in any case) does nothing.
void LoadBitmapStrip(QMenu* menu, const std::string& name);
// Adds the item; with a strip, the item's picture is the strip's band at the item's index.
void AddStripItem(QMenu* menu, QAction* item);

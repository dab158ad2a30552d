#pragma once
// Menu templates (the Windows RT_MENU layout that a form's "<name>MENU" resource holds) and their
// conversion into the menu script that the form engine builds menus from.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "unit32/forms/formstream.h"

struct MenuItem {
  std::u16string caption;  // empty: a separator
  uint16_t id = 0;
  uint16_t flags = 0;      // besides the popup and last-item bits, which the layout derives
  bool popup = false;
  std::vector<MenuItem> items;
};

constexpr uint16_t MenuFlagPopup = 0x10;
constexpr uint16_t MenuFlagLast = 0x80;

// The items of the menu bar. Throws FormStreamError when the template is cut short.
std::vector<MenuItem> ReadMenuTemplate(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteMenuTemplate(const std::vector<MenuItem>& bar);

// The menu script of a template: two lines "BIDON", then POPUP/BEGIN/MENUITEM/END lines indented by two
// blanks per level, caption characters taken from the low byte of each UTF-16 unit. The menu bar holds
// popups only: an item without popup at the top level ends the conversion.
std::vector<std::string> MenuTemplateToScript(std::span<const uint8_t> bytes);

#pragma once
// Menu sources: the menu bar of a form in the resource-script notation that the menu script also uses.
//
//   POPUP "Fichier"
//   BEGIN
//     MENUITEM "Ouvrir\tCtrl+O", 10
//     MENUITEM SEPARATOR
//     MENUITEM "Imprimer", 12, GRAYED
//   END
#include <string>
#include <string_view>
#include <vector>

#include "buildtools/formc/sourcetext.h"
#include "unit32/forms/menutemplate.h"

std::vector<MenuItem> ParseMenuSource(std::string_view text);
std::string MenuSourceText(const std::vector<MenuItem>& bar);

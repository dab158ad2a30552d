/*
 * Keeps the print title-block settings, which start from built-in defaults and are replaced
 * together by the first configuration file that opens.
 */
#include "unit32/project/cartouche.h"

#include <string>

#include "unit32/files/filehandle.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

int32_t CartoucheTop = 10;
int32_t CartoucheLeft = 10;
int32_t CartoucheHeight = 20;
bool CartoucheAtTop = false;

void LoadCartoucheSettings() {
  TextFile file;
  if (!file.reset(ProjectFolder + "/Prints/Cartouche.Cfg") && !file.reset(ModulesFolder + "/Cartouche.Cfg")) return;
  std::string lines[4];
  for (std::string& line : lines)
    if (!file.readLine(line)) break;
  CartoucheTop = LenientInt(lines[0]);
  CartoucheLeft = LenientInt(lines[1]);
  CartoucheHeight = LenientInt(lines[2]);
  // The match is exact, so "top" or "Top" followed by a space gives false.
  CartoucheAtTop = lines[3] == "Top";
}

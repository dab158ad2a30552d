/*
 * Turns the print layout into the four lines of Cartouche.Cfg, then makes it the layout in use
 * once the project's file is written.
 */
#include "ide/titleblock/titleblockfile.h"

#include <unistd.h>

#include <string>

#include "unit32/files/gestfile.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtarget.h"

bool SaveTitleBlockSettings(int top, int left, int height, bool atTop) {
  const std::string text = std::to_string(top) + "\r\n" + std::to_string(left) + "\r\n" + std::to_string(height) +
                           "\r\n" + (atTop ? "Top" : "Bottom") + "\r\n";
  PrintsFolder();
  const std::string path = ProjectFolder + "/Prints/Cartouche.Cfg";
  // Returning here skips the assignments below, so a failed write leaves the layout in use as it
  // was.
  if (!WriteWholeFile(path, text)) {
    ReportPrintWriteFailure(QString::fromStdString(path));
    return false;
  }
  // The previews and prints that follow take the layout saved.
  CartoucheTop = top;
  CartoucheLeft = left;
  CartoucheHeight = height;
  CartoucheAtTop = atTop;
  const std::string fallback = ModulesFolder + "/Cartouche.Cfg";
  // This result is ignored: the return value depends on the project's file alone.
  if (access(fallback.c_str(), F_OK) != 0 && access(ModulesFolder.c_str(), W_OK) == 0) WriteWholeFile(fallback, text);
  return true;
}

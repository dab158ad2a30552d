/*
 * Writes the unit name and a line end as the whole of Serveur.cfg.
 */
#include "unit32/project/serverunit.h"

#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/project/projectfolder.h"

bool RegisterServerUnit(const std::string& unitName) {
  return platform::replaceFile(platform::resolvePath(ProjectFolder + "/Serveur.cfg"), unitName + "\r\n") == 0;
}

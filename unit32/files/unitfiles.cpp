/*
 * Finds the existing file of a unit that a save would replace, and picks the French caption for
 * the question about it. The path that ReplacedUnitFile returns can go straight to
 * ReplacedFileCaption, which looks at the extension alone.
 */
#include "unit32/files/unitfiles.h"

#include <unistd.h>

#include "platform/paths.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

std::string ReplacedUnitFile(const std::string& unit, std::initializer_list<const char*> extensions,
                             std::initializer_list<std::string> spared) {
  for (const char* extension : extensions) {
    const std::string file = platform::resolvePath(unit + extension);
    if (access(file.c_str(), F_OK) != 0) continue;
    bool own = false;
    // A spared file is one that exists under the very name given: the dialog asks about no other.
    for (const std::string& s : spared) own |= access(s.c_str(), F_OK) == 0 && platform::sameFile(file, s);
    // A spared file is passed over without ending the search, so a file with a later extension can
    // still be found.
    if (!own) return file;
  }
  return {};
}

const char* ReplacedFileCaption(const std::string& file) {
  const std::string extension = AsciiUpper(FileExtension(file));
  if (extension == ".LAD") return "Fichier Ladder existant";
  if (extension == ".GR7") return "Fichier Grafcet existant";
  if (extension == ".MF") return "Fichier Module existant";
  if (extension == ".KPU") return "Fichier KPU existant";
  return "Fichier Pascal existant";
}

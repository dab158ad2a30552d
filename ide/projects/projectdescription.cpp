/*
 * Stores a project's title and comment as two text lines and reads them back. Reader and writer
 * build the path with the same helper; lines after the second are ignored.
 */
#include "ide/projects/projectdescription.h"

#include <fstream>

#include "platform/paths.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"

namespace {

std::string FileOf(const std::string& folder) { return platform::resolvePath(folder + "/Projet.dsc"); }

bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    line.clear();
    return false;
  }
  // getline removes only the LF, and the binary stream keeps the CR: "Titre\r\n" arrives as
  // "Titre\r" and becomes "Titre".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

bool ReadProjectDescription(const std::string& folder, std::string& title, std::string& comment) {
  title.clear();
  comment.clear();
  std::ifstream in(FileOf(folder), std::ios::binary);
  if (!in) return false;
  if (ReadLine(in, title)) ReadLine(in, comment);
  return true;
}

void LoadProjectDescription() { ReadProjectDescription(ProjectFolder, ProjectTitleText, NewProjectText); }

bool WriteProjectDescription(const std::string& folder, const std::string& title, const std::string& comment) {
  return WriteWholeFile(FileOf(folder), title + "\r\n" + comment + "\r\n");
}

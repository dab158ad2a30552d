/*
 * Looks a program up by scanning the program folder, and starts it with or without waiting. A
 * request by name tries the program's own windows first and falls back to this lookup, so a window
 * hides a program of the same name.
 */
#include "ide/main/folderprograms.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "unit32/engine/formops.h"
#include "unit32/project/projectfolder.h"

std::string FindFolderProgram(const std::string& name) {
  if (name.empty()) return {};
  const std::u16string bare = platform::foldCase(name), withExe = platform::foldCase(name + ".exe");
  std::string found;
  DIR* folder = opendir(ProgramFolder.c_str());
  if (!folder) return {};
  while (dirent* entry = readdir(folder)) {
    const std::u16string entryName = platform::foldCase(entry->d_name);
    if (entryName != bare && entryName != withExe) continue;
    std::string path = ProgramFolder + "/" + entry->d_name;
    struct stat st;
    // The regular-file test is needed because a folder also passes X_OK.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
      // A ".exe" match is only kept provisionally: the scan goes on, as readdir has no set order
      // and the bare name may still come.
      found = path;
      if (entryName == bare) break;  // the Linux program before a ".exe" twin
    }
  }
  closedir(folder);
  return found;
}

bool StartFolderProgram(const std::string& name, bool wait) {
  const std::string path = FindFolderProgram(name);
  // A quote inside the path would end the quoted argument early.
  if (path.empty() || path.find('"') != std::string::npos) return false;
  // Quoted, the path is one argument whatever blanks it holds.
  const std::string commandLine = "\"" + path + "\"";
  return wait ? RunProgramAndWait(commandLine) : RunProgram(commandLine);
}

void ShowWindowOrProgram(const std::string& name, bool modal) {
  if (FindFormByName(name)) {
    modal ? ShowFormModal(name) : ShowFormByName(name);
    return;
  }
  StartFolderProgram(name, modal);
}

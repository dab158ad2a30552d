// The library refresh and the tidying of the project it does on the way.
#include "pascal/unittools/libraryrefresh.h"

#include <algorithm>

#include "pascal/unittools/modulefiles.h"
#include "pascal/unittools/scanlists.h"
#include "pascal/unittools/scantables.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/textroutines.h"

namespace {

using Names = std::vector<std::string>;

bool Contains(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The upper-case names (cut at the first dot) of the files matching the mask, each once.
Names NamesOf(const std::string& mask) {
  Names all, names;
  ListFileNames(all, mask);
  for (const std::string& name : all)
    if (!Contains(names, name)) names.push_back(name);
  return names;
}

std::string Lines(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "\n") + name;
  return text;
}

// Project files named like a library unit: removed, every extension, after two Yes to questions that
// name them.
void RemoveDuplicates(const Names& project, const Names& library, ScanHost& host) {
  Names files;
  for (const std::string& name : project)
    if (Contains(library, name))
      for (const std::string& file : FilesOfName(ProjectFolder, name)) files.push_back(file);
  if (files.empty()) return;
  const char* caption = FrenchText("Doublons dans les fichiers");
  if (!host.AskYesNo(caption, "Voulez vous elliminer les fichiers en double", Lines(files)) ||
      !host.AskYesNo(caption, "Confirmez l'effacement", Lines(files)))
    return;
  DeleteEachFile(ProjectFolder, files);
  ProjectTreeChanged = true;
}

// Function modules of the project move into the Modules folder. One that the library already holds
// leaves the project only when its files there are the same; a differing copy stays and is reported.
void MoveNewModules(ScanHost& host) {
  Names library = NamesOf(ModulesFolder + "/*.MF"), project = NamesOf(ProjectFolder + "/*.MF");
  const char* caption = FrenchText("Nouveaux Modules Fonctionnels détectés");
  if (project.empty() || !host.AskYesNo(caption, "Voulez vous les transférer le répertoire Module", Lines(project)))
    return;
  Names differing;
  for (const std::string& name : project) {
    Names files = FilesOfName(ProjectFolder, name);
    bool known = Contains(library, name);
    if (known ? SameFilesIn(ProjectFolder, ModulesFolder, files) : CopyEachFile(ProjectFolder, ModulesFolder, files))
      DeleteEachFile(ProjectFolder, files);
    else if (known)
      differing.push_back(name);
  }
  ProjectTreeChanged = true;
  if (!differing.empty())
    host.ShowInformation(caption, "Ces modules diffèrent de ceux du répertoire Module : ils restent dans le projet",
                         Lines(differing));
}

}  // namespace

void RefreshModuleLibrary(ScanHost& host) {
  host.BeginWaitCursor();
  if (!FolderExists(ModulesFolder)) CreateFolder(ModulesFolder);
  ResetCompletionWords();
  // Without a project folder nothing of the project is read, nor anything where "/" would lead.
  bool project = !ProjectFolder.empty() && FolderExists(ProjectFolder);
  Names modules;
  if (project) ListFileNames(modules, ProjectFolder + "/*.MF");
  ListFileNames(modules, ModulesFolder + "/*.MF");
  ClearScanTables();

  Names library = NamesOf(ModulesFolder + "/*.KPU");
  for (const std::string& name : library)
    if (!Contains(modules, name)) ScanKpuFile(ModulesFolder + "/" + name, host);
  Names units = project ? NamesOf(ProjectFolder + "/*.KPU") : Names();
  for (const std::string& name : units)
    if (!Contains(modules, name) && !Contains(library, name)) ScanKpuFile(ProjectFolder + "/" + name, host);

  // A project kept in the Modules folder itself is not tidied: its files are the library's.
  if (project && !platform::sameFile(ProjectFolder, ModulesFolder)) {
    RemoveDuplicates(units, library, host);
    for (const char* companions : {"/*.Vld", "/*.Kpd", "/*.Boite"}) DeleteFiles(ProjectFolder + companions);
    MoveNewModules(host);
  }
  ScanKpuFiles(ProjectFolder);
  CompletionWords.Sort();
  host.EndWaitCursor();
}

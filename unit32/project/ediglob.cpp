/*
 * Settles which project is current at program start and gives it a name, creating and registering
 * a first project when the registry's default value exists but is empty. CreateFirstProject leaves
 * its result in ProjectFolder and ProjectName, using CopyModuleFiles to fill a new folder and
 * RegisterProject to record it.
 */
#include "unit32/project/ediglob.h"

#include "platform/registry.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/textroutines.h"

std::string ProjectName;

void InitProjectGlobals(const ProjectInformer& inform) {
  CreateFirstProject(inform);
  ReadProductNames();
  for (NameList* list : {&GlobalBoolNames, &GlobalIntNames, &GlobalRealNames, &GlobalStringNames, &GlobalVarNames})
    list->Clear();
  LoadMnemonics();
}

void CreateFirstProject(const ProjectInformer& inform) {
  bool hasDefault = false;
  auto values = platform::regEnumValues(ProjectListKey);
  for (const auto& [name, data] : values)
    if (name.empty()) {
      hasDefault = true;
      ProjectFolder = data;
    }
  ProjectName.clear();
  // A second pass is needed because the default value may come after the named ones, and the
  // folder must be known before it can be compared. The comparison is exact; if two projects name
  // the same folder, the later one wins.
  for (const auto& [name, data] : values)
    if (!name.empty() && data == ProjectFolder) ProjectName = name;
  // With no default value at all, ProjectFolder keeps what it held before and nothing is created.
  if (!hasDefault || !ProjectFolder.empty()) return;

  if (inform) inform("Création Automatique du Premier Projet", FrenchText("Work sera votre Premier Projet ...."));
  ProjectFolder = ProgramFolder + "/Work";
  CreateFolder(ProjectFolder);
  CopyModuleFiles(ProjectFolder + "/");
  ProjectName = "Work";
  RegisterProject(ProjectName, ProjectFolder);
}

bool RegisterProject(const std::string& name, const std::string& folder) {
  // The project entry goes first: if that write fails, the default value is not touched and the
  // current project stays as it was.
  return platform::regWriteString(ProjectListKey, name, folder) && platform::regWriteString(ProjectListKey, "", folder);
}

void CopyModuleFiles(const std::string& folder) {
  std::string target = folder;
  // An empty folder gets no separator, since "/" would turn the targets into paths at the root.
  if (!target.empty() && target.back() != '/' && target.back() != '\\') target += '/';
  for (const char* extension : {"Mf", "Kpu", "Pas", "Txt"}) {
    std::vector<std::string> names;
    ListFileNames(names, ModulesFolder + "/*." + extension);
    for (const std::string& name : names)
      CopyFiles(ModulesFolder + "/" + name + "." + extension, target + name + "." + extension);
  }
  // Pairs of source and target name: Custom.TXT, for example, arrives as MVarglob.pas.
  const char* singles[][2] = {{"Runkio.Exe", "RunKio.Exe"},
                              {"Custom.TXT", "MVarglob.pas"},
                              {"Custom.KPU", "MVarglob.KPU"},
                              {"Demo.Lad", "Demo.Lad"},
                              {"DemoGraf.Gr7", "DemoGraf.Gr7"}};
  for (const auto& [from, to] : singles) CopyFiles(ModulesFolder + "/" + from, target + to);
}

void ReadProductNames() {
  if (!platform::regReadString("Software\\BREVANE\\KPLCNAME", "KPLCNAME", ProductName)) ProductName = "Kalvero PLC";
  if (!platform::regReadString("Software\\BREVANE\\NOMCOMPANY", "NOMCOMPANY", CompanyName))
    CompanyName = "Brevane International";
}

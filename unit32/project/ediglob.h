#pragma once
// The open project: its name and folder, the project list under the registry key
// \SOFTWARE\BREVANE\QLCONTACT (one value per project, name -> folder; the default value is the
// current project's folder), how a new project folder is filled, and the product names.
#include <functional>
#include <string>

extern std::string ProjectName;

// Shows an information box (caption, text) through the program's prompt layer.
using ProjectInformer = std::function<void(const std::string& caption, const std::string& text)>;

// Program start, once the folders are set (InitProjectFolders): CreateFirstProject, ReadProductNames,
// empty pick lists, LoadMnemonics.
void InitProjectGlobals(const ProjectInformer& inform);

// Reads the project list: ProjectFolder from the default value when there is one, ProjectName from the
// value naming that folder. A default value that is empty creates the project "Work" in the program's
// folder (after telling the user) and registers it.
void CreateFirstProject(const ProjectInformer& inform);
// Registers Name = Folder in the project list and makes it the current project for the next start.
bool RegisterProject(const std::string& name, const std::string& folder);
// Fills a new project folder from the Modules folder: the library modules and units (names upper-
// cased), RunKio.Exe, the default global-variable unit, a demonstration ladder and grafcet.
void CopyModuleFiles(const std::string& folder);
// ProductName and CompanyName from Software\BREVANE\KPLCNAME and \NOMCOMPANY, with their defaults.
void ReadProductNames();

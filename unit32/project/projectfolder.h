#pragma once
// The folders every unit reads: the running program's folder, its Modules library folder, and the
// current project's folder (none with a trailing separator).
#include <string>

extern std::string ProgramFolder;
extern std::string ModulesFolder;  // ProgramFolder + "/Modules"
extern std::string ProjectFolder;

inline constexpr const char* ProjectListKey = "\\SOFTWARE\\BREVANE\\QLCONTACT";

// Program start: ProgramFolder and ModulesFolder from the running program.
void InitProgramFolders();
// Program start: InitProgramFolders, then ProjectFolder the folder
// that the project list registers as current when it exists, else the program's folder.
void InitProjectFolders();

#pragma once
// The run-time's start-up: its command line, its folders and the programs it loads before the command
// thread takes over.
#include <string>
#include <vector>

inline constexpr const char* CyclorVersion = "7.04";

// The folder the task list was read from, shown by the status window; the link's command 7 moves it.
// No trailing separator.
extern std::string RuntimeProjectFolder;

struct CyclorCommandLine {
  bool editorMode = false;  // "\Editor": the environment drives all loading
  std::string listFile;     // the task list file name, without folder
};

// The first argument, blanks and tabs around it removed: exactly "\Editor" is the environment mode;
// empty gives "Prog.plc"; anything else its file-name part cut before the first dot, plus ".plc".
CyclorCommandLine ParseCyclorCommandLine(const std::string& argument);

// The program folder: KPLC_PROGRAM_FOLDER when set (the i386 run-time lives in a sub-folder of the
// program folder, and its launcher names the program folder there), else the running program's.
std::string CyclorProgramFolder();

// The common library's start-up globals: the project globals' folders, with the program folder taken
// from KPLC_PROGRAM_FOLDER when set (the i386 run-time lives in a sub-folder of the program folder, and
// its launcher names the program folder there); the Pascal system key, created when missing; then the
// project globals: the current project (an empty default value of the project list creates the project
// "Work", and the message that says so is printed on stdout), the product names and the mnemonics.
void InitCyclorFolders();

// The unit names of a task list file, one a line (blanks around them and line ends of any system
// removed, empty lines skipped), as UTF-8: a file of valid UTF-8 is read as UTF-8, any other as
// Windows-1252 (a list written on Windows or by the environment). Reading stops once one name more than the loader can hold
// (MaxLoadedUnits) was read: the rest could not be loaded, and the load of that one reports it.
// False when the file cannot be read (a folder among others).
bool ReadTaskList(const std::string& path, std::vector<std::string>& names);
// ReadTaskList of folder/list; when it fails, the load error says why: "File Not Found <list>", or
// UnreadableListText (runtimelink.h) and the list.
bool ReadTaskListOrSay(const std::string& folder, const std::string& list, std::vector<std::string>& names);

// Sets RuntimeProjectFolder and loads the start-up programs: nothing in the environment mode; else
// every unit file archived in the running executable, or else every unit of the task list, which is
// looked for in the current folder and then in the project folder. A list found in the current
// folder makes that folder the project folder, where its units are looked for. The engine is
// stopped around the loads and started afterwards; without archive and list, or with a list that
// cannot be read, it stays stopped. The load error then names every unit that did not load
// (LoadUnitsNamingFailures), or the list that cannot be read.
void LoadStartupPrograms(const CyclorCommandLine& commandLine);

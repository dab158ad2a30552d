/*
 * Prepares the run-time's folders and loads its first programs. InitCyclorFolders must come before
 * LoadStartupPrograms, which falls back on the ProjectFolder it settles. The parsed command line
 * then decides between loading nothing, the archived units or a task list. Loading a list found in
 * the current folder changes ProjectFolder for the whole program.
 */
#include "runtime/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/engine/runglob.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"

std::string RuntimeProjectFolder;

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Unlike IsFile, this resolves the path itself and accepts a folder too, so a folder bearing the
// list's name is reported as unreadable, not as missing.
bool Exists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

// Every archived unit file not loaded yet, in archive order, each failure named as for a task list;
// false when the program has no archive.
bool LoadArchivedUnits() {
  std::vector<std::string> entries;
  if (!ListArchivedFiles(entries)) return false;
  std::vector<std::string> names;
  // The name is what precedes the first ".KPU", matched in upper case: "PUMP.KPU" gives "PUMP".
  // Entries without it are skipped.
  for (const std::string& entry : entries)
    if (size_t extension = entry.find(".KPU"); extension != std::string::npos && !FindProgram(entry))
      names.push_back(entry.substr(0, extension));
  LoadUnitsNamingFailures(names);
  return true;
}

}  // namespace

CyclorCommandLine ParseCyclorCommandLine(const std::string& argument) {
  CyclorCommandLine line;
  std::string text = TrimBlanks(argument);
  if (text == "\\Editor")
    line.editorMode = true;
  else
    line.listFile = (text.empty() ? std::string("Prog") : FileNameNoExt(text)) + ".plc";
  return line;
}

std::string CyclorProgramFolder() {
  const char* folder = std::getenv("KPLC_PROGRAM_FOLDER");
  return folder && *folder ? folder : platform::programFolder();
}

void InitCyclorFolders() {
  InitProjectFolders();
  if (const std::string folder = CyclorProgramFolder(); folder != ProgramFolder) {
    // Compared before ProgramFolder is overwritten; afterwards the two would differ and the
    // project folder would stay at the old place.
    bool projectIsProgramFolder = ProjectFolder == ProgramFolder;
    ProgramFolder = folder;
    ModulesFolder = ProgramFolder + "/Modules";
    if (projectIsProgramFolder) ProjectFolder = ProgramFolder;
  }
  ReadPascalSystemKey();
  InitProjectGlobals([](const std::string& caption, const std::string& text) {
    std::printf("%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
  });
}

bool ReadTaskList(const std::string& path, std::vector<std::string>& names) {
  std::string bytes;
  if (!ReadWholeFile(platform::resolvePath(path), bytes)) return false;  // a folder fails at its read
  for (const std::string& line : SplitLines(platform::textToUtf8(bytes))) {
    // Tested before adding, with ">": if the limit were 3, a fourth name would still be added and
    // the next line would stop the loop. Names already in the vector count too.
    if (names.size() > MaxLoadedUnits) break;
    std::string name = TrimBlanks(line.substr(0, line.find('\r')));
    if (!name.empty()) names.push_back(name);
  }
  return true;
}

bool ReadTaskListOrSay(const std::string& folder, const std::string& list, std::vector<std::string>& names) {
  const std::string path = folder + "/" + list;
  if (ReadTaskList(path, names)) return true;
  LastLoadError = (Exists(path) ? UnreadableListText : "File Not Found ") + list;
  return false;
}

void LoadStartupPrograms(const CyclorCommandLine& commandLine) {
  // Returns before the scan timer is touched; listFile is empty in this mode.
  if (commandLine.editorMode) {
    RuntimeProjectFolder = ProjectFolder;
    return;
  }
  std::string here = CurrentFolder();
  bool listHere = IsFile(platform::resolvePath(here + "/" + commandLine.listFile));
  RuntimeProjectFolder = listHere ? here : ProjectFolder;
  // Set before any load, as the units are looked for there.
  if (listHere) ProjectFolder = here;

  StopScanTimer();
  if (!LoadArchivedUnits()) {
    std::vector<std::string> names;
    // A missing list returns without setting a load error; one that exists but cannot be read sets
    // it. Both returns skip StartEngine.
    if (!Exists(RuntimeProjectFolder + "/" + commandLine.listFile) ||
        !ReadTaskListOrSay(RuntimeProjectFolder, commandLine.listFile, names))
      return;
    LoadUnitsNamingFailures(names);
  }
  // Reached even when some units failed to load: the engine runs with the others.
  StartEngine();
}

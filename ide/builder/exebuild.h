#pragma once
// Building the stand-alone executable: a copy of the run-time image (the program folder's OIKEX.EXE
// when present, else the i386 run-time i386/cyclor) with the project's compiled units appended as an
// archive, which the run-time loads at start-up instead of a task list. Qt-free; the window CREEREXE
// drives it.
#include <functional>
#include <string>
#include <vector>

struct ExeBuildRequest {
  std::string ProgramFolder, ProjectFolder, ModulesFolder;
  std::string ExeName;                  // as typed
  std::vector<std::string> Units;       // unit names: "<name>.KPU" is appended
  std::vector<std::string> ExtraFiles;  // further unit files, by path
  std::function<void(int)> ProgressMaximum;
  std::function<void()> ProgressStep;
};

struct ExeBuildOutcome {
  bool Ok = false;
  std::string Status;     // the status bar's text
  std::string IconError;  // a damaged PE base's refusal, for a message box
  std::string Result;     // the executable made
};

// The executable's file name: trimmed, "APPLI.EXE" when empty, ".EXE" added when it has no extension.
// Empty when the name is no plain file name (a folder part, "." or "..").
std::string ExecutableFileName(const std::string& typed);

// The base image, or empty when there is none.
std::string ExecutableBase(const std::string& programFolder);

// Writes Exename.cfg, copies the base to Temp.EXE in the project folder, puts the project's
// Picture.ico into the copy when the base is a PE image with icon 1, appends every unit once (a name
// given twice is appended once but counted twice) and the program folder's dictionary, and renames the
// copy to the executable's name. A failed append leaves Temp.EXE and makes no executable. An icon that
// could not be applied (the base has no icon resource, as the ELF run-time has none) is told after the
// success text. Its last line is the command that starts the executable through run32 where the kernel
// refuses i386 programs, quoted so that it is typed into a shell as shown.
ExeBuildOutcome BuildExecutable(const ExeBuildRequest& request);

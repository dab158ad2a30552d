#include "ide/builder/exebuild.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "ide/builder/peimage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* IconNotApplied = "Can't modify the icon..";

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// A word of a command as a POSIX shell reads it back whole: as it is when every character is one the
// shell takes literally, else between single quotes, a quote in it written '\''.
std::string ShellWord(const std::string& word) {
  constexpr const char* literal = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%+,-./:=@_";
  if (!word.empty() && word.find_first_not_of(literal) == std::string::npos) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ExecutableFileName(const std::string& typed) {
  std::string name = Trim(typed);
  if (name.empty()) return "APPLI.EXE";
  if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") return "";
  if (name.find('.') == std::string::npos) name += ".EXE";
  return name;
}

std::string ExecutableBase(const std::string& programFolder) {
  for (const char* base : {"/OIKEX.EXE", "/i386/cyclor"}) {
    const std::string path = platform::resolvePath(programFolder + base);
    if (IsFile(path)) return path;
  }
  return "";
}

ExeBuildOutcome BuildExecutable(const ExeBuildRequest& request) {
  ExeBuildOutcome outcome;
  const std::string base = ExecutableBase(request.ProgramFolder);
  if (base.empty()) {
    outcome.Status = "CYCLOR.EXE Missing";
    return outcome;
  }
  const std::string name = ExecutableFileName(request.ExeName);
  if (name.empty()) {
    outcome.Status = "Invalid Exe Name " + Trim(request.ExeName);
    return outcome;
  }
  const std::string nameFile = request.ProjectFolder + "/Exename.cfg";
  if (platform::replaceFile(nameFile, request.ExeName + "\r\n") != 0) {
    outcome.Status = "Error Adding File " + nameFile;
    return outcome;
  }

  const std::string temp = request.ProjectFolder + "/Temp.EXE";
  std::error_code error;
  fs::remove(temp, error);
  if (!fs::copy_file(base, temp, fs::copy_options::overwrite_existing, error)) {
    outcome.Status = "Error Adding File " + temp;
    return outcome;
  }
  // The project's icon goes into the working copy. Only a PE image has an icon resource to take it:
  // the run-time image of this platform (ELF) has none, and the final status says the icon was not
  // applied instead of hiding it behind the success text.
  const std::string icon = platform::resolvePath(request.ProjectFolder + "/Picture.ico");
  const bool iconChosen = IsFile(icon);
  bool iconApplied = true;
  if (iconChosen && ReplaceExeIcon(icon, temp, &outcome.IconError) != IconReplacement::Replaced) {
    iconApplied = false;
    outcome.Status = IconNotApplied;
    if (outcome.IconError == "unrecognized file format") outcome.IconError.clear();
  }

  SetArchiveSearchFolders(request.ProjectFolder, request.ModulesFolder);
  ClearAddedFileNames();
  if (PrepareExeArchive(temp) < 0) {
    outcome.Status = "Error Adding File " + temp;
    return outcome;
  }
  if (request.ProgressMaximum) request.ProgressMaximum(int(request.Units.size()));
  auto append = [&](const std::string& file) {
    if (AddFileToExe(temp, file)) return true;
    outcome.Status = "Error Adding File " + file;
    CloseExeBuild();
    return false;
  };
  for (const std::string& unit : request.Units) {
    if (!append(unit + ".KPU")) return outcome;
    if (request.ProgressStep) request.ProgressStep();
  }
  for (const std::string& file : request.ExtraFiles)
    if (!append(file)) return outcome;
  // The run-time's dictionary goes with it: started alone, the executable speaks the language of the
  // run-time it was made from.
  const std::string dictionary = platform::resolvePath(request.ProgramFolder + "/Dico.lng");
  if (IsFile(dictionary) && !append(dictionary)) return outcome;
  if (!CloseExeBuild()) {
    outcome.Status = "Error Adding File " + temp;
    return outcome;
  }
  outcome.Result = request.ProjectFolder + "/" + name;
  fs::rename(temp, outcome.Result, error);
  if (error) {
    outcome.Status = "Error Adding File " + outcome.Result;
    outcome.Result.clear();
    return outcome;
  }
  fs::permissions(outcome.Result, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, error);
  outcome.Ok = true;
  outcome.Status = "Compilation OK - " + std::to_string(request.Units.size() + request.ExtraFiles.size()) +
                   " KPU Files Included..";
  if (!iconApplied) outcome.Status += std::string(" ") + IconNotApplied;
  // The executable is an i386 program: where the kernel refuses those, it starts through run32, with the
  // command written as it is typed into a shell.
  const std::string run32 = ShellWord(request.ProgramFolder + "/run32");
  outcome.Status += "\n" + TranslateFilled("Où le 32 bits est refusé : %1 %2", {run32, ShellWord(name)});
  return outcome;
}

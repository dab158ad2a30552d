#include "platform/tests/testfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/shm.h"
#include "platform/tests/children.h"
#include "platform/tests/testkeeper.h"

namespace fs = std::filesystem;

namespace {

// Whether a live process holds the shared-memory object open: a holder keeps its descriptor.
bool HeldOpen(const std::string& object) {
  std::error_code error;
  if (!fs::exists(object, error)) return false;
  for (fs::directory_iterator process("/proc", error), end; !error && process != end; process.increment(error)) {
    std::error_code none;
    for (fs::directory_iterator fd(process->path() / "fd", none), last; !none && fd != last; fd.increment(none))
      if (fs::read_symlink(fd->path(), none) == object) return true;
  }
  return false;
}

}  // namespace

bool RemoveTestFolder(const std::string& folder) {
  bool held = false;
  std::error_code none;
  for (fs::directory_iterator lock(folder + "/run", none), last; !none && lock != last; lock.increment(none)) {
    if (lock->path().extension() != ".lock") continue;
    // The block's name may be another program's by now: ids come back (test instances are named after
    // them) and its lock file lies in that program's own folder. A block held open stays, whichever lock
    // file names it.
    if (HeldOpen("/dev/shm/" + lock->path().stem().string()) ||
        (!platform::SharedBlock::removeOrphan(lock->path().string()) && fs::exists(lock->path(), none)))
      held = true;
  }
  if (!held) fs::remove_all(folder, none);
  return !held;
}

std::vector<std::pair<std::string, std::string>> TestFolders() {
  std::vector<std::pair<std::string, std::string>> folders;
  const std::string prefix = fs::path(TestFolderPrefix).filename().string();
  std::error_code error;
  for (fs::directory_iterator e(fs::path(TestFolderPrefix).parent_path(), error), end; !error && e != end;
       e.increment(error)) {
    const std::string name = e->path().filename().string();
    const size_t dash = name.find('-', prefix.size());
    struct stat st;
    if (!name.starts_with(prefix) || dash == std::string::npos || lstat(e->path().c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
      continue;
    folders.emplace_back(e->path().string(), name.substr(prefix.size(), dash - prefix.size()));
  }
  return folders;
}

namespace {

// Whether the program of the mark ("<pid>.<start time>") has ended; false for what is no mark.
bool ProgramEnded(const std::string& mark) {
  const size_t dot = mark.find('.');
  if (dot == std::string::npos || mark.find_first_not_of("0123456789.") != std::string::npos) return false;
  return Ended(std::atoi(mark.c_str()), std::strtoull(mark.c_str() + dot + 1, nullptr, 10));
}

// The marks that live processes carry in their environment (a program's own is not there: it sets it
// after it started).
std::set<std::string> CarriedMarks() {
  static const std::string entry = std::string(TestProgramVariable) + "=";
  std::set<std::string> marks;
  std::error_code error;
  for (fs::directory_iterator e("/proc", error), end; !error && e != end; e.increment(error)) {
    std::ifstream in(e->path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(in, variable, '\0');)
      if (variable.starts_with(entry)) marks.insert(variable.substr(entry.size()));
  }
  return marks;
}

}  // namespace

void RemoveFoldersOfEndedTestPrograms() {
  std::vector<std::pair<std::string, std::string>> ended;
  for (const auto& folder : TestFolders())
    if (ProgramEnded(folder.second)) ended.push_back(folder);
  if (ended.empty()) return;
  const std::set<std::string> carried = CarriedMarks();
  for (const auto& [folder, mark] : ended)
    if (!carried.contains(mark)) RemoveTestFolder(folder);
}

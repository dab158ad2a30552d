#include "ide/projects/projectlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"
#include "platform/registry.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace fs = std::filesystem;

namespace {

// The folder listed under that name (names compared without regard to case); false when none is.
bool ListedFolder(const std::string& name, std::string& folder) {
  for (const auto& [listed, data] : platform::regEnumValues(ProjectListKey))
    if (!listed.empty() && SameAnsiText(listed, name)) {
      folder = data;
      return true;
    }
  return false;
}

// path, or an ancestor of it, is folder (both canonical).
bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  for (fs::path p = path;; p = p.parent_path()) {
    if (p == folder) return true;
    if (p == p.parent_path()) return false;
  }
}

fs::path Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::canonical(platform::resolvePath(path), ec);
  return ec ? fs::path() : p;
}

// A listing of the folder open as dirFd, from its start (the duplicate shares the descriptor's
// position); nullptr when it cannot be read.
DIR* OpenListing(int dirFd) {
  int scanFd = dup(dirFd);
  DIR* dir = scanFd < 0 ? nullptr : fdopendir(scanFd);
  if (!dir && scanFd >= 0) close(scanFd);
  if (dir) rewinddir(dir);
  return dir;
}

// The regular files directly in the folder open as dirFd; nothing else is touched.
void DeleteRegularFiles(int dirFd) {
  DIR* dir = OpenListing(dirFd);
  if (!dir) return;
  std::vector<std::string> files;
  while (dirent* entry = readdir(dir)) {
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      files.push_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& file : files) unlinkat(dirFd, file.c_str(), 0);
}

// The sub-folders named Install, Prints or Emb (any case), which are real folders, not links.
std::vector<std::string> KnownSubFolders(int dirFd) {
  std::vector<std::string> found;
  DIR* dir = OpenListing(dirFd);
  if (!dir) return found;
  while (dirent* entry = readdir(dir)) {
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    for (const char* known : {"Install", "Prints", "Emb"})
      if (SameAnsiText(entry->d_name, known)) found.push_back(entry->d_name);
  }
  closedir(dir);
  return found;
}

// The listed folder as an absolute path without ".", ".." or doubled separators, decided on the
// path as listed: empty when a component of it is a link or missing (a link anywhere in it deletes
// nothing through it, whatever separators or dots follow it).
fs::path ListedFolderPath(const std::string& folder) {
  std::error_code ec;
  fs::path listed = fs::absolute(platform::resolvePath(folder), ec);
  if (ec || folder.empty()) return {};
  fs::path walked;
  for (const fs::path& part : listed) {
    walked /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    struct stat st;
    if (lstat(walked.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return {};
  }
  fs::path normal = listed.lexically_normal();
  return normal.has_relative_path() && normal.filename().empty() ? normal.parent_path() : normal;
}

// The folder above the absolute, normal path, opened component by component without following a
// link, so that a link swapped in meanwhile leads nowhere; -1 when one of them cannot be opened.
int OpenParentWithoutLinks(const fs::path& folder) {
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const fs::path& part : folder.parent_path().relative_path()) {
    if (fd < 0) break;
    int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

// Empties and removes the folder (absolute and normal) as DeleteProject says, through descriptors
// opened without following links.
void DeleteProjectFiles(const fs::path& folder) {
  int parentFd = OpenParentWithoutLinks(folder);
  if (parentFd < 0) return;
  const std::string name = folder.filename().string();
  int dirFd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd >= 0) {
    for (const std::string& sub : KnownSubFolders(dirFd)) {
      int subFd = openat(dirFd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (subFd < 0) continue;
      DeleteRegularFiles(subFd);
      close(subFd);
      unlinkat(dirFd, sub.c_str(), AT_REMOVEDIR);
    }
    DeleteRegularFiles(dirFd);
    close(dirFd);
    unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
  }
  close(parentFd);
}

}  // namespace

void ReadProjectList(std::vector<std::string>& names, std::vector<std::string>& folders) {
  names.clear();
  folders.clear();
  if (platform::regKeyExists(ProjectListKey))
    for (const auto& [name, data] : platform::regEnumValues(ProjectListKey)) {
      names.push_back(name);
      folders.push_back(data);
    }
  ProjectFolder.clear();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].empty()) ProjectFolder = folders[i];
  ProjectName.clear();
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && folders[i] == ProjectFolder) ProjectName = names[i];
}

bool SetCurrentProject(const std::string& name) {
  std::string folder;
  ListedFolder(name, folder);
  platform::regWriteString(ProjectListKey, "", folder);
  return !folder.empty();
}

bool WriteProjectEntry(const std::string& name, const std::string& folder) {
  return platform::regWriteString(ProjectListKey, name, folder);
}

void DropVanishedProjects() {
  for (const auto& [name, data] : platform::regEnumValues(ProjectListKey))
    if (!FolderExists(data)) platform::regDeleteValue(ProjectListKey, name);
}

bool ProtectedFolder(const std::string& folder) {
  fs::path path = Canonical(folder);
  if (path.empty() || path == path.root_path()) return true;
  std::vector<std::string> guarded = {ProgramFolder};
  if (const char* home = std::getenv("HOME")) guarded.push_back(home);
  for (const std::string& guard : guarded) {
    fs::path kept = Canonical(guard);
    if (!kept.empty() && IsAtOrBelow(kept, path)) return true;
  }
  return false;
}

DeleteOutcome DeleteProject(const std::string& name) {
  std::string folder;
  if (!ListedFolder(name, folder)) return DeleteOutcome::NotListed;
  struct stat st;
  bool reachesFolder = !folder.empty() && stat(platform::resolvePath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (reachesFolder && ProtectedFolder(folder)) return DeleteOutcome::Refused;
  platform::regDeleteValue(ProjectListKey, name);
  // A path through a link stands for the folder it names: the entry goes, nothing is deleted through it.
  fs::path path = ListedFolderPath(folder);
  if (reachesFolder && !path.empty()) DeleteProjectFiles(path);
  return DeleteOutcome::Deleted;
}

RenameOutcome RenameProject(const std::string& newName) {
  std::string folder;
  if (ProjectName.empty() || !ListedFolder(ProjectName, folder)) return RenameOutcome::NoCurrentProject;
  std::string ignored;
  if (ListedFolder(newName, ignored)) return RenameOutcome::NameTaken;
  platform::regWriteString(ProjectListKey, newName, folder);
  platform::regDeleteValue(ProjectListKey, ProjectName);
  ProjectName = newName;
  return RenameOutcome::Renamed;
}

AddOutcome AddProject(const std::string& name, const std::string& folder) {
  if (TrimBlanks(folder).empty()) return AddOutcome::NoFolder;
  bool assigned = platform::sameFile(folder, ProgramFolder);
  for (const auto& [listed, data] : platform::regEnumValues(ProjectListKey))
    if (!listed.empty() && !assigned && !data.empty() && platform::sameFile(data, folder)) assigned = true;
  if (assigned) return AddOutcome::FolderAssigned;
  // The registry value of a listed name would take the new folder: the project listed there would be lost.
  std::string listedFolder;
  if (ListedFolder(name, listedFolder)) return AddOutcome::NameTaken;
  if (!CreateFolder(folder)) return AddOutcome::CannotCreate;
  WriteProjectEntry(name, folder);
  return AddOutcome::Added;
}

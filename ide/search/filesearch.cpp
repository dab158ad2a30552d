#include "ide/search/filesearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

std::string SearchText;
std::string SearchPattern;
bool SearchIgnoreCase = true;
std::function<bool(const std::string& path)> SearchProgress;
std::vector<std::string> SearchResults;

namespace {

bool Progress(const std::string& path) { return !SearchProgress || SearchProgress(path); }

// Without branches, so that the compiler runs it on vectors.
void UpperAscii(char* bytes, size_t count) {
  auto* data = reinterpret_cast<unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) data[i] = uint8_t(data[i] - (uint8_t(data[i] - 'a') < 26 ? 32 : 0));
}

void UpperAscii(std::string& text) { UpperAscii(text.data(), text.size()); }

// Windows masks: without regard to case, and "*.*" also takes names without a dot.
bool MatchesMask(const char* name, const std::string& mask) {
  if (fnmatch(mask.c_str(), name, FNM_CASEFOLD) == 0) return true;
  return mask.size() >= 2 && mask.ends_with(".*") && !strchr(name, '.') &&
         fnmatch(mask.substr(0, mask.size() - 2).c_str(), name, FNM_CASEFOLD) == 0;
}

struct Entries {
  std::vector<std::string> files, folders;
};

// The folder's visible files and its sub-folders (not through links), each sorted by name.
Entries ReadFolder(const std::string& folder) {
  Entries entries;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (lstat((folder + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      entries.folders.push_back(name);
      continue;
    }
    if (S_ISLNK(st.st_mode) && (stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))) continue;
    if (name[0] != '.' && S_ISREG(st.st_mode)) entries.files.push_back(name);
  }
  closedir(dir);
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end());
  return entries;
}

}  // namespace

bool FileContainsText(const std::string& path) {
  if (SearchText.empty()) return true;
  Progress(path);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size == 0) {
    close(fd);
    return false;
  }
  const size_t length = SearchText.size();
  // A block holds at least twice the text, so each step past the overlap advances.
  const size_t capacity = std::min<size_t>(std::max(SearchBlockSize, 2 * length), size_t(st.st_size));
  std::unique_ptr<char[]> block(new char[capacity]);
  bool found = false;
  off_t position = 0;
  for (;;) {
    const ssize_t count = pread(fd, block.get(), capacity, position);
    if (count <= 0) break;
    if (SearchIgnoreCase) UpperAscii(block.get(), size_t(count));
    if (memmem(block.get(), size_t(count), SearchText.data(), length)) {
      found = true;
      break;
    }
    if (position + count >= st.st_size) break;
    // The next block starts length - 1 bytes back: a text across the border lies whole in it.
    position += std::max<off_t>(1, off_t(count) - off_t(length - 1));
  }
  close(fd);
  return found;
}

bool SearchFolder(const std::string& folder, const std::string& mask) {
  const bool goOn = Progress(folder);
  const Entries entries = ReadFolder(folder);
  for (const std::string& name : entries.files)
    if (MatchesMask(name.c_str(), mask) && FileContainsText(folder + name)) SearchResults.push_back(folder + name);
  // A stopped folder's own files are searched, its sub-folders and those after it no more.
  if (goOn)
    for (const std::string& name : entries.folders)
      if (!SearchFolder(folder + name + "/", mask)) return false;
  return goOn;
}

void RunFileSearch() {
  SearchResults.clear();
  std::string pattern = SearchPattern;
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  if (pattern.empty() || pattern[0] != '/') {
    char here[PATH_MAX];
    pattern.insert(0, std::string(getcwd(here, sizeof here) ? here : ".") + "/");
  }
  struct stat st;
  if (stat(pattern.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !pattern.ends_with("/")) pattern += "/";
  const size_t slash = pattern.rfind('/');
  std::string folder = pattern.substr(0, slash + 1), mask = pattern.substr(slash + 1);
  if (mask.empty()) mask = "*";
  if (mask.find('.') == std::string::npos) mask += ".PAS";
  if (SearchIgnoreCase) UpperAscii(SearchText);
  SearchFolder(folder, mask);
}

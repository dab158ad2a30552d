/*
 * Maps a path onto the entries that exist on disk, component by component, and builds two tests on
 * that: whether two paths are one file and whether a path lies on a CD-ROM. Both tests resolve
 * their paths first, so callers may pass them unresolved. foldCase is the shared measure of equal
 * names, in the folder search as well as between paths that do not exist.
 */
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // 64-bit inode numbers must not fail stat and readdir in the i386 build
#endif
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/codepage.h"

namespace platform {

namespace {

// Lower case of the letters of Latin-1 and Windows-1252, enough for the names this system handles.
char16_t foldChar(char16_t c) {
  // Small letters lie 0x20 above their capitals here: 0xC4 gives 0xE4. 0xD7 is the multiplication
  // sign and has no case.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  switch (c) {
    case 0x0152: case 0x0160: case 0x017D: return c + 1;
    case 0x0178: return 0x00FF;
    default: return c;
  }
}

bool entryExists(const std::string& path) {
  struct stat st;
  // lstat lets a dangling symlink count as an existing name.
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; the lowest in byte order when
// several do. Empty when none.
std::string findWithoutCase(const std::string& folder, const std::string& name) {
  // An empty folder stands for the start of a relative path.
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::u16string want = foldCase(name);
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (foldCase(entry) == want && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
}

}  // namespace

std::u16string foldCase(const std::string& utf8) {
  std::u16string w = utf8ToWide(utf8);
  for (auto& c : w) c = foldChar(c);
  return w;
}

std::string resolvePath(const std::string& anyPath) {
  std::string p = anyPath;
  for (auto& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    p.erase(0, 2);
    if (p.empty()) return ".";
  }
  if (p.empty()) return p;

  std::string out = p[0] == '/' ? "/" : "";
  bool matching = true;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string comp = p.substr(start, end - start);
    start = end + 1;
    if (comp.empty()) continue;
    std::string folder = out;
    // With /prj/Demo.Lad on disk, "\PRJ\demo.lad" becomes /prj/Demo.Lad. After the first miss no
    // folder is searched any more, since nothing can exist below a missing one.
    if (matching && comp != "." && comp != ".." && !entryExists(out + comp)) {
      std::string found = findWithoutCase(folder, comp);
      if (found.empty())
        matching = false;
      else
        comp = found;
    }
    out += comp;
    out += '/';
  }
  // Every component was given a slash; the last one stays only if the caller wrote it, and a bare
  // root keeps its own.
  if (out.size() > 1 && p.back() != '/') out.pop_back();
  return out;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::string ra = resolvePath(a), rb = resolvePath(b);
  struct stat sa, sb;
  bool ea = stat(ra.c_str(), &sa) == 0, eb = stat(rb.c_str(), &sb) == 0;
  // Inode numbers are unique only within one device, so both must agree. stat follows symlinks, so
  // a link equals its target.
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (ea != eb) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  auto na = fs::absolute(ra, ec).lexically_normal().string();
  auto nb = fs::absolute(rb, ec).lexically_normal().string();
  return foldCase(na) == foldCase(nb);
}

bool isCdRom(const std::string& path) {
  std::filesystem::path p = resolvePath(path);
  if (p.empty()) p = ".";
  struct stat st;
  while (stat(p.c_str(), &st) != 0) {
    if (p == "." || p == "/") return false;
    // Climbs to the nearest existing folder: a/b/c tries a/b, then a, then the current folder.
    p = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  }
  constexpr long kIso9660 = 0x9660, kUdf = 0x15013346;
  struct statfs fs;
  if (statfs(p.c_str(), &fs) != 0) return false;
  return fs.f_type == kIso9660 || (fs.f_type == kUdf && (fs.f_flags & ST_RDONLY));
}

}  // namespace platform

#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // files and inode numbers beyond 32 bits in the i386 build
#endif
// Copying, deleting, renaming and appending files, one at a time or by pattern.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/files/gestfile.h"

namespace {

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  char last = folder.back();
  return last == '/' || last == '\\' || last == ':' ? folder + name : folder + "/" + name;
}

// The part of a name from its first dot ("Unit1.Lad.Bak" gives ".Lad.Bak").
std::string fromFirstDot(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool isRegularFile(const std::string& resolved) {
  struct stat st;
  return stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const std::string& resolved) {
  struct stat st;
  return lstat(resolved.c_str(), &st) == 0;
}

// Copies through the one replacing write, so a failed copy never leaves a half-written target. A new
// copy takes the source's permission bits less the umask, a target replaced keeps its own, as cp(1).
bool copyOneFile(const std::string& source, const std::string& target) {
  int in = open(platform::resolvePath(source).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
            platform::replaceFileWith(platform::resolvePath(target), platform::KeepMode, [&](int out) {
              char buffer[65536];
              for (;;) {
                ssize_t n = ::read(in, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return n == 0;
                if (!platform::writeAll(out, std::string_view(buffer, size_t(n)))) return false;
              }
            }, int(st.st_mode & 0777)) == 0;
  close(in);
  return ok;
}

bool isReservedDeviceName(const std::string& name) {
  return name.size() == 3 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'u' && (name[2] | 0x20) == 'x';
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view data) {
  return platform::replaceFile(platform::resolvePath(path), data) == 0;
}

bool CopyFiles(const std::string& source, const std::string& target) {
  std::string sourceFolder = FileFolder(source), targetFolder = FileFolder(target);
  std::vector<std::string> names;
  if (FileNameNoExt(target) + FileExtension(source) == "*.*") {
    if (!sourceFolder.empty() && !FolderExists(sourceFolder)) return false;
    ListFiles(names, source);
    bool ok = true;
    for (const auto& name : names) ok = CopyFiles(join(sourceFolder, name), join(targetFolder, name)) && ok;
    return ok;
  }
  if (FileExtension(source) != ".*") {
    if (isReservedDeviceName(FileNameNoExt(target))) return false;
    if (platform::sameFile(source, target)) return isRegularFile(platform::resolvePath(source));
    return copyOneFile(source, target);
  }
  ListFiles(names, source);
  bool ok = !names.empty();
  for (const auto& name : names)
    ok = CopyFiles(join(sourceFolder, name), join(targetFolder, FileNameNoExt(target) + fromFirstDot(name))) && ok;
  return ok;
}

bool DeleteFiles(const std::string& path) {
  std::vector<std::string> names;
  ListFiles(names, path);
  std::string folder = FileFolder(path);
  bool ok = !names.empty();
  for (const auto& name : names) {
    std::string file = join(folder, name);
    if (unlink(platform::resolvePath(file).c_str()) != 0) {
      ReportFileError("Error DeleteFile ", file);
      ok = false;
    }
  }
  return ok;
}

namespace {

// Moves one file; refuses to replace another existing file (a change of letter case is allowed).
bool moveOneFile(const std::string& source, const std::string& target) {
  std::string from = platform::resolvePath(source), to = platform::resolvePath(target);
  if (!exists(from)) return false;
  if (exists(to)) {
    if (!platform::sameFile(from, to)) return false;
    // Only the letter case changes: the file takes the name as the caller wrote it.
    to = join(platform::resolvePath(FileFolder(target)), target.substr(target.find_last_of("/\\:") + 1));
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool RenameFiles(const std::string& source, const std::string& target) {
  if (FileExtension(source) != ".*") return moveOneFile(source, target);
  std::vector<std::string> names;
  ListFiles(names, source);
  std::string folder = FileFolder(source);
  bool ok = !names.empty();
  for (const auto& name : names)
    ok = moveOneFile(join(folder, name), join(folder, FileNameNoExt(target) + fromFirstDot(name))) && ok;
  return ok;
}

bool AppendFile(const std::string& source, const std::string& target) {
  std::string from = platform::resolvePath(source);
  if (!isRegularFile(from) || platform::sameFile(source, target)) return false;
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  UntypedFile out;
  bool ok = (out.reset(target) || out.rewrite(target)) && out.seekEnd();
  char block[2048];
  while (ok) {
    size_t n = std::fread(block, 1, sizeof block, in);
    if (n == 0) {
      ok = !std::ferror(in);
      break;
    }
    ok = out.write(block, n);
  }
  std::fclose(in);
  return out.close() && ok;
}

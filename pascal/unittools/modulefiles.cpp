// Literal per-file operations on the files of one name.
#include "pascal/unittools/modulefiles.h"

#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/paths.h"
#include "unit32/files/gestfile.h"

namespace {

// Finds the files that share a name in a folder, then deletes, copies or compares them one at a
// time. FilesOfName returns bare file names, and the other three functions take such a list and
// join each name to a folder. Copying and comparing read whole files into memory through Content,
// which gives nullopt when a file cannot be opened or read.
std::optional<std::string> Content(const std::string& path) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file sets the fail bit on bytes, not on in, so it yields an empty string and not
  // nullopt.
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

}  // namespace

std::vector<std::string> FilesOfName(const std::string& folder, const std::string& name) {
  std::vector<std::string> all, found;
  ListFiles(all, folder + "/*.*");
  std::u16string folded = platform::foldCase(name);
  for (const std::string& file : all)
    if (platform::foldCase(FileNameNoExt(file)) == folded) found.push_back(file);
  return found;
}

bool DeleteEachFile(const std::string& folder, const std::vector<std::string>& files) {
  bool ok = true;
  for (const std::string& file : files) {
    std::string path = folder + "/" + file;
    if (unlink(platform::resolvePath(path).c_str()) != 0) {
      ReportFileError("Error DeleteFile ", path);
      ok = false;
    }
  }
  return ok;
}

bool CopyEachFile(const std::string& from, const std::string& to, const std::vector<std::string>& files) {
  bool ok = true;
  for (const std::string& file : files) {
    std::optional<std::string> bytes = Content(from + "/" + file);
    // ok stands last so that an earlier failure does not skip this write. MoveNewModules deletes
    // the sources on a true result, so one failed file must make the whole result false.
    ok = bytes && WriteWholeFile(to + "/" + file, *bytes) && ok;
  }
  return ok;
}

bool SameFilesIn(const std::string& from, const std::string& to, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::optional<std::string> mine = Content(from + "/" + file), theirs = Content(to + "/" + file);
    // An unreadable file on either side counts as different; an empty list counts as the same.
    if (!mine || !theirs || *mine != *theirs) return false;
  }
  return true;
}

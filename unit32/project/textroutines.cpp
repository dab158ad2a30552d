/*
 * Independent helpers that expand tabs, create a temporary file and collect upper-cased file
 * names.
 */
#include "unit32/project/textroutines.h"

#include <unistd.h>

#include <cstdlib>

#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

std::string ExpandTabs(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t')
      out += "        ";
    else
      out += c;
  }
  return out;
}

std::string MakeTempFileName() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/KPLCXXXXXX";
  // mkstemp overwrites the six X's in place and creates the file; it stays on disk after the
  // close, for the caller to delete.
  int fd = mkstemp(name.data());
  if (fd < 0) return {};
  close(fd);
  return name;
}

void ListFileNames(std::vector<std::string>& list, const std::string& mask) {
  std::vector<std::string> files;
  ListFiles(files, mask);
  for (const std::string& f : files) list.push_back(AsciiUpper(FileNameNoExt(f)));
}

/*
 * Take keeps a full copy of each file's bytes and whether it could be read; Changed reads the
 * files again and compares, so a rewrite with identical bytes counts as unchanged.
 */
#include "unit32/files/fileseen.h"

#include "unit32/files/textlines.h"

void FilesSeen::Take(const std::vector<std::string>& paths) {
  seen_.clear();
  for (const std::string& path : paths) {
    Seen s;
    s.path = path;
    s.exists = ReadWholeFile(path, s.bytes);
    seen_.push_back(std::move(s));
  }
}

bool FilesSeen::Changed() const {
  for (const Seen& s : seen_) {
    std::string bytes;
    const bool exists = ReadWholeFile(s.path, bytes);
    if (exists != s.exists || bytes != s.bytes) return true;
  }
  return false;
}

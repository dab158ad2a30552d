// The exchange file that passes a block of memory to a program started by this one and back.
#include <unistd.h>

#include <cstdlib>

#include "unit32/files/gestfile.h"

std::string TransFileName() {
  static const std::string name = [] {
    const char* inherited = std::getenv("KPLC_TRANS");
    // An inherited id counts only when it is 1 to 10 digits, which also keeps path characters out
    // of the file name; anything else gives way to this process's id.
    std::string id = inherited ? inherited : "";
    bool valid = !id.empty() && id.size() <= 10 && id.find_first_not_of("0123456789") == std::string::npos;
    if (!valid) {
      id = std::to_string(getpid());
      // Programs started later inherit this id and so arrive at the same file name.
      setenv("KPLC_TRANS", id.c_str(), 1);
    }
    return "Trans." + id;
  }();
  return name;
}

bool WriteTransFile(const void* first, const void* stop) {
  auto begin = static_cast<const char*>(first), end = static_cast<const char*>(stop);
  if (end < begin) return false;
  DeleteFiles(TransFileName());
  UntypedFile file;
  OpenFile(file, TransFileName());
  bool ok = file.write(begin, static_cast<size_t>(end - begin));
  // close comes first in the expression so that it runs even after a failed write.
  return file.close() && ok;
}

bool ReadTransFile(void* destination, size_t capacity) {
  UntypedFile file;
  OpenFile(file, TransFileName());
  int64_t size = file.size();
  // A file larger than capacity is refused before anything is read into destination.
  if (size < 0 || static_cast<uint64_t>(size) > capacity) return false;
  return file.read(destination, static_cast<size_t>(size));
}

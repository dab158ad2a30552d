// A small program that carries the archive placeholder: it lists the files appended to its own
// executable, extracts each into the folder given as argument, and prints "NAME SIZE" per file, or
// "no archive".
#include <iostream>
#include <iterator>

#include "unit32/archive/mergeexe.h"

int main(int argc, char** argv) {
  std::vector<std::string> names;
  if (!ListArchivedFiles(names)) {
    std::cout << "no archive" << std::endl;
    return 1;
  }
  int status = 0;
  for (const auto& name : names) {
    auto in = OpenArchivedFile("C:\\Some\\Folder\\" + name);
    bool extracted = argc > 1 && ExtractArchivedFile(name, std::string(argv[1]) + "/" + name);
    if (!in || !extracted) status = 2;
    std::string data = in ? std::string(std::istreambuf_iterator<char>(*in), {}) : "";
    std::cout << name << ' ' << data.size() << std::endl;
  }
  return status;
}

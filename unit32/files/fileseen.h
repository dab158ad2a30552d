#pragma once
// What a window last read from or wrote to its files, to tell whether another writer (another program,
// or another window saving the same configuration) changed them since. Qt-free.
#include <string>
#include <vector>

class FilesSeen {
 public:
  // The files as they are now are what the window shows: taken after its load and after its save.
  void Take(const std::vector<std::string>& paths);
  // Whether a file taken holds other bytes now, or was created or deleted since.
  bool Changed() const;

 private:
  struct Seen {
    std::string path;
    bool exists = false;
    std::string bytes;
  };
  std::vector<Seen> seen_;
};

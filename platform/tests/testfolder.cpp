#include "platform/tests/testfolder.h"

#include <filesystem>

#include "platform/shm.h"

bool RemoveTestFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  bool held = false;
  std::error_code none;
  for (fs::directory_iterator lock(folder + "/run", none), last; !none && lock != last; lock.increment(none))
    if (lock->path().extension() == ".lock")
      if (!platform::SharedBlock::removeOrphan(lock->path().string()) && fs::exists(lock->path(), none))
        held = true;
  if (!held) fs::remove_all(folder, none);
  return !held;
}

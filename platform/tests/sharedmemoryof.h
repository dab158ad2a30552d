#pragma once
// What an instance of this user's programs holds of shared memory: the objects in /dev/shm and their
// lock files in the lock folder (KPLC_LOCK_FOLDER), by name. Empty once the last program left.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> SharedMemoryOf(const std::string& instance) {
  std::vector<std::string> held;
  const std::string suffix = "." + std::to_string(geteuid()) + "." + instance;
  const char* lockFolder = std::getenv("KPLC_LOCK_FOLDER");
  for (const char* folder : {"/dev/shm", lockFolder})
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().find(suffix) != std::string::npos) held.push_back(e.path().filename().string());
  return held;
}

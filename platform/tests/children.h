#pragma once
// The child processes of a process, as the kernel lists them.
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

inline std::vector<pid_t> Children(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

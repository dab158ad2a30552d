#pragma once
// The child processes of a process, as the kernel lists them, and whether a process has ended.
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

inline std::vector<pid_t> Children(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

// Whether the process has its own program running: a process in the middle of an exec already bears the
// new program's name, but shows no environment until the new program's is set up, and so carries no mark
// (testkeeper.h) that a keeper could find.
inline bool Executed(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  return in.peek() != std::ifstream::traits_type::eof();
}

// Whether the process that started at that time (platform::processStartTime) has ended: it is gone, its
// id is another's, or it is a zombie not reaped yet.
inline bool Ended(pid_t pid, unsigned long long start) {
  if (platform::processStartTime(pid) != start) return true;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t name = line.rfind(')');
  return name == std::string::npos || line.substr(name + 1, 3) == " Z ";
}

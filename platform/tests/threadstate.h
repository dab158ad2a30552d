#pragma once
// The scheduler's view of another thread, for tests that wait until it blocks or check that it does
// not spin: the state letter of its /proc stat file (R running or runnable, S sleeping ...) and the
// processor time it has used.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The first line of a /proc file; empty when it is gone.
inline std::string ProcLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The state letter of the thread whose /proc folder is task; 0 when it is gone. The letter follows
// the command name, which ends at the line's last ')' and may hold blanks and parentheses itself.
inline char ThreadStateAt(const std::filesystem::path& task) {
  const std::string stat = ProcLine(task / "stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

// The state of thread tid of process pid; 0 when none.
inline char ThreadState(pid_t pid, pid_t tid) {
  return ThreadStateAt("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid));
}

// The state of pid's thread of that name; 0 when none.
inline char ThreadState(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    if (ProcLine(task.path() / "comm") == name) return ThreadStateAt(task.path());
  return 0;
}

// The processor time pid's thread of that name has used, in clock ticks; -1 when there is none.
inline long ThreadCpuTicks(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    if (ProcLine(task.path() / "comm") != name) continue;
    const std::string stat = ProcLine(task.path() / "stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));  // from the state, field 3, on
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long user = 0, system = 0;
    return fields >> user >> system ? user + system : -1;
  }
  return -1;
}

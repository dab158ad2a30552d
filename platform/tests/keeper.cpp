// The keeper of a test program's children, which every test program starts before its tests run
// (testkeeper.h):
//   test_keeper PID NAME=MARK
// It waits for the program PID, its parent, to end, however it ends (returned, crashed, killed with
// SIGKILL, stopped by CTest at its timeout), then ends what the program leaves running: every process
// whose environment holds NAME=MARK, which the program set before starting any, so that its children and
// theirs inherit it. The programs go first, with SIGTERM, so that they close as at the end of a desktop
// session (a run-time removes its shared memory) while their X server still runs; the X servers last.
// What has not ended a minute after SIGTERM is killed. Then the program's own temporary folder
// (isolated.h) goes as its end would have removed it, with the shared blocks whose lock files it holds,
// except those that a live process still holds: then the folder stays too.
#include <fcntl.h>
#include <poll.h>
#include <sys/pidfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/testfolder.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the process's environment holds the entry; false once it has ended (a zombie shows none).
bool Marked(pid_t pid, const std::string& entry) {
  const std::string environment = ReadFile("/proc/" + std::to_string(pid) + "/environ");
  for (size_t at = 0; at < environment.size();) {
    size_t end = environment.find('\0', at);
    if (end == std::string::npos) end = environment.size();
    if (environment.compare(at, end - at, entry) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The processes marked with the entry, this one aside: the X servers, or the others.
std::vector<pid_t> Left(const std::string& entry, bool servers) {
  std::vector<pid_t> left;
  std::error_code error;
  for (std::filesystem::directory_iterator e("/proc", error), end; !error && e != end; e.increment(error)) {
    const std::string name = e->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (pid == getpid() || !Marked(pid, entry)) continue;
    if ((ReadFile("/proc/" + name + "/comm") == "Xvfb\n") == servers) left.push_back(pid);
  }
  return left;
}

// The signal to the process, while it is still one marked with the entry (its id may have been given to
// another since it was listed).
void Signal(pid_t pid, const std::string& entry, int signal) {
  const int process = pidfd_open(pid, 0);
  if (process < 0) return;
  if (Marked(pid, entry)) pidfd_send_signal(process, signal, nullptr, 0);
  close(process);
}

// Ends those processes, and those they start meanwhile.
void End(const std::string& entry, bool servers) {
  std::set<pid_t> signalled;
  int signal = SIGTERM;
  for (auto limit = std::chrono::steady_clock::now() + 60s;;) {
    const std::vector<pid_t> left = Left(entry, servers);
    if (left.empty()) return;
    if (std::chrono::steady_clock::now() > limit) {
      if (signal == SIGKILL) return;
      signal = SIGKILL;
      signalled.clear();
      limit = std::chrono::steady_clock::now() + 60s;
    }
    for (pid_t pid : left)
      if (signalled.insert(pid).second) Signal(pid, entry, signal);
    std::this_thread::sleep_for(100ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const pid_t program = std::atoi(argv[1]);
  const std::string entry = argv[2];
  // Out of the program's session and process group, so that what ends them all (a terminal's Ctrl+C, a
  // signal to the group) leaves it to do its work; its output goes nowhere, so that whoever reads the
  // program's output sees its end when the program ends.
  setsid();
  if (chdir("/") != 0) return 1;
  const int null = open("/dev/null", O_RDWR);
  for (int fd : {0, 1, 2}) dup2(null, fd);
  if (null > 2) close(null);

  // The descriptor names the program while the program is still this keeper's parent after it is opened.
  const int process = pidfd_open(program, 0);
  if (process >= 0 && getppid() == program) {
    pollfd ended{process, POLLIN, 0};
    while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
  }
  End(entry, false);
  End(entry, true);
  const std::string mark = entry.substr(entry.find('=') + 1);
  for (const auto& [folder, of] : TestFolders())
    if (of == mark) RemoveTestFolder(folder);
  return 0;
}

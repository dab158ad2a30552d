#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/launch32.h"

extern char** environ;

namespace platform {

static std::string readLink(const std::string& path) {
  char buf[PATH_MAX];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

static std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string programFolder() {
  std::string exe = readLink("/proc/self/exe");
  return exe.substr(0, exe.rfind('/'));
}

// Returns 0 or the errno value of a failed start; searchPath looks argv[0] up in PATH.
static int spawn(const std::vector<std::string>& v, bool searchPath, pid_t& pid) {
  if (v.empty()) return EINVAL;
  std::vector<char*> argv;
  for (const auto& s : v) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  // The child starts with no blocked signals, whatever the calling thread blocks.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  int err = searchPath ? posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ)
                       : posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return err;
}

pid_t spawnProcess(const std::vector<std::string>& argv) {
  pid_t pid = -1;
  return spawn(argv, true, pid) == 0 ? pid : -1;
}

pid_t spawnProgram32(const std::string& program, const std::vector<std::string>& args) {
  pid_t pid = -1;
  int err = launch32(program, args, [&](const std::vector<std::string>& v, bool underQemu) {
    return spawn(v, underQemu, pid);
  });
  return err == 0 ? pid : -1;
}

int waitProcess(pid_t pid) {
  if (pid <= 0) return -1;
  int status;
  pid_t r;
  while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// True when the process has ended (a child of ours is reaped on the way).
static bool ended(pid_t pid) {
  int status;
  pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) return true;
  if (r == 0) return false;
  return kill(pid, 0) != 0 && errno == ESRCH;
}

bool stopProcess(pid_t pid) {
  if (pid <= 0) return false;  // 0 and -1 would signal whole groups
  if (kill(pid, SIGTERM) != 0) return errno == ESRCH;
  using namespace std::chrono;
  for (auto until = steady_clock::now() + seconds(2); steady_clock::now() < until;) {
    if (ended(pid)) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  kill(pid, SIGKILL);
  for (auto until = steady_clock::now() + seconds(2); steady_clock::now() < until;) {
    if (ended(pid)) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

// The program an emulator runs: the first argument after qemu's own options.
static std::string emulatedProgram(const std::vector<std::string>& cmdline) {
  static const char* const flags[] = {"h", "help", "version", "singlestep", "one-insn-per-tb", "strace"};
  for (size_t i = 1; i < cmdline.size(); ++i) {
    const std::string& a = cmdline[i];
    if (a.size() < 2 || a[0] != '-') return a;
    if (a == "--") return i + 1 < cmdline.size() ? cmdline[i + 1] : "";
    std::string option = a.substr(a[1] == '-' ? 2 : 1);
    bool takesValue = true;
    for (const char* f : flags)
      if (option == f) takesValue = false;
    if (takesValue) ++i;
  }
  return "";
}

static std::vector<std::string> readCmdline(const std::string& procDir) {
  std::ifstream f(procDir + "/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

bool isProgramProcess(pid_t pid, const std::string& exeName) {
  if (pid <= 0) return false;
  const std::string dir = "/proc/" + std::to_string(pid);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || st.st_uid != getuid()) return false;
  std::string exe = readLink(dir + "/exe");
  const std::string deleted = " (deleted)";  // the executable was replaced while it runs
  if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
    exe.resize(exe.size() - deleted.size());
  std::string name = baseName(exe);
  if (name.rfind("qemu-i386", 0) == 0) name = baseName(emulatedProgram(readCmdline(dir)));
  return name == exeName;
}

std::vector<pid_t> findProgramProcesses(const std::string& exeName) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    char* end;
    long pid = std::strtol(e->d_name, &end, 10);
    if (*end || pid <= 0) continue;
    if (isProgramProcess(pid_t(pid), exeName)) found.push_back(pid_t(pid));
  }
  closedir(proc);
  return found;
}

// Field 22 of /proc/<pid>/stat; the fields count from after the command's name, which ends at the
// line's last ')' and may hold blanks and parentheses itself.
unsigned long long processStartTime(pid_t pid) {
  if (pid <= 0) return 0;
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return 0;
  const size_t name = line.rfind(')');
  if (name == std::string::npos) return 0;
  std::istringstream fields(line.substr(name + 1));
  std::string field;
  for (int i = 3; i < 22 && fields >> field;) ++i;
  unsigned long long start = 0;
  return fields >> start ? start : 0;
}

}  // namespace platform

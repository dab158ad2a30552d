#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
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
#include "platform/shm.h"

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

// The fields of /proc/<pid>/stat (or of a thread's stat) from the third, the state, on. The command's
// name before them ends at the line's last ')' and may hold blanks and parentheses itself. Empty when
// there is no such process.
static std::vector<std::string> statFields(const std::string& path) {
  std::ifstream f(path);
  std::string line;
  std::vector<std::string> fields;
  if (!std::getline(f, line)) return fields;
  const size_t name = line.rfind(')');
  if (name == std::string::npos) return fields;
  std::istringstream in(line.substr(name + 1));
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// Field n of a stat line (as the kernel numbers them) in statFields' vector.
static constexpr size_t field(size_t n) { return n - 3; }

static std::string procFolder(pid_t pid) { return "/proc/" + std::to_string(pid); }

// The stat fields of each of a process's threads but the calling one: a process watching itself counts
// only its other threads.
static std::vector<std::vector<std::string>> threadStats(pid_t pid) {
  std::vector<std::vector<std::string>> stats;
  const std::string tasks = procFolder(pid) + "/task";
  const std::string self = std::to_string(gettid());
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.' && (pid != getpid() || e->d_name != self))
        if (std::vector<std::string> t = statFields(tasks + "/" + e->d_name + "/stat"); !t.empty())
          stats.push_back(std::move(t));
    closedir(dir);
  }
  return stats;
}

// True once the process pid that started at start has ended. A child of ours has ended once it is
// reaped. Another's, which its parent may not have collected yet, once every thread has ended: the
// last one has closed its files.
static bool ended(pid_t pid, unsigned long long start) {
  int status;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) return true;
  if (r == 0) return false;
  const std::vector<std::string> f = statFields(procFolder(pid) + "/stat");
  if (f.size() <= field(22) || f[field(22)] != std::to_string(start)) return true;
  for (const std::vector<std::string>& t : threadStats(pid))
    if (t[field(3)] != "Z" && t[field(3)] != "X") return false;
  return true;
}

// What a process's threads are doing: the processor time they have used (in clock ticks; read from each
// thread, as an emulator answers for the process itself with zeros), and whether one of them runs, waits
// for the processor (R) or waits for the disk (D).
struct Activity {
  unsigned long long ticks = 0;
  bool working = false;
};

static Activity activity(pid_t pid) {
  Activity a;
  for (const std::vector<std::string>& t : threadStats(pid)) {
    if (t.size() > field(15))
      a.ticks += std::strtoull(t[field(14)].c_str(), nullptr, 10) + std::strtoull(t[field(15)].c_str(), nullptr, 10);
    if (t[field(3)] == "R" || t[field(3)] == "D") a.working = true;
  }
  return a;
}

CloseWatch::CloseWatch(pid_t pid, std::chrono::milliseconds processorLimit, std::chrono::milliseconds idleLimit)
    : pid_(pid),
      processorLimit_(static_cast<unsigned long long>(processorLimit.count()) *
                      static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)) / 1000),
      idleLimit_(idleLimit),
      lastWork_(std::chrono::steady_clock::now()),
      seenTicks_(activity(pid).ticks) {}

bool CloseWatch::working() {
  const auto now = std::chrono::steady_clock::now();
  const Activity current = activity(pid_);
  // A thread that ended takes its time with it: only what the others added counts.
  if (current.ticks > seenTicks_) used_ += current.ticks - seenTicks_;
  if (current.working || current.ticks > seenTicks_) lastWork_ = now;
  seenTicks_ = current.ticks;
  return now - lastWork_ < idleLimit_ && used_ < processorLimit_;
}

using Clock = std::chrono::steady_clock;
constexpr auto SlowClose = std::chrono::seconds(2);
constexpr auto IdleLimit = std::chrono::seconds(5);
constexpr auto CloseLimit = std::chrono::seconds(30);  // of processor time
constexpr auto Poll = std::chrono::milliseconds(10);

// Waits for the process to end for as long as it works at its close (CloseWatch); slow() once the wait
// has lasted SlowClose. False when it hangs.
static bool waitWhileWorking(pid_t pid, unsigned long long start, const std::function<void()>& slow) {
  const auto began = Clock::now();
  CloseWatch watch(pid, CloseLimit, IdleLimit);
  bool told = false;
  while (!ended(pid, start)) {
    std::this_thread::sleep_for(Poll);
    if (!watch.working()) return ended(pid, start);
    if (!told && Clock::now() - began >= SlowClose) {
      told = true;
      if (slow) slow();
    }
  }
  return true;
}

bool stopProcess(pid_t pid, const std::function<void()>& slow) {
  if (pid <= 0) return false;  // 0 and -1 would signal whole groups
  const unsigned long long start = processStartTime(pid);
  if (kill(pid, SIGTERM) != 0) return errno == ESRCH;
  kill(pid, SIGCONT);  // a stopped process cannot act on the SIGTERM
  if (waitWhileWorking(pid, start, slow)) return true;
  // Hung. Its files tell which blocks it holds; once it is gone, those nobody else holds are removed.
  const std::vector<std::string> held = SharedBlock::heldBy(pid);
  std::fprintf(stderr, "kplc: process %d does not end: killed\n", int(pid));
  kill(pid, SIGKILL);
  const bool gone = waitWhileWorking(pid, start, {});
  for (const std::string& lock : held) SharedBlock::removeOrphan(lock);
  return gone;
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

unsigned long long processStartTime(pid_t pid) {
  if (pid <= 0) return 0;
  const std::vector<std::string> f = statFields(procFolder(pid) + "/stat");
  return f.size() > field(22) ? std::strtoull(f[field(22)].c_str(), nullptr, 10) : 0;
}

}  // namespace platform

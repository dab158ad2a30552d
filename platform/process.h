#pragma once
// Processes: the program folder, starting programs from an argument vector (never through a shell),
// waiting for them, stopping them, and finding running programs by executable name.
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The folder of the running executable, without a trailing slash.
std::string programFolder();

// Starts argv[0] with argv (a path, or a bare name looked up in PATH); the child inherits the
// environment. Returns its process id, or -1 when it cannot be started.
pid_t spawnProcess(const std::vector<std::string>& argv);

// Starts an i386 program natively, or under qemu-i386 where the kernel refuses it (see launch32.h).
pid_t spawnProgram32(const std::string& program, const std::vector<std::string>& args);

// Waits for a child to end: its exit status, 128 + the signal number when a signal ended it, -1 on error.
int waitProcess(pid_t pid);

// Tells whether a process asked to end still works at its close, from outside or from within (the
// calling thread does not count). A busy machine lengthens the close but not the processor time it
// takes: the process hangs once it has used processorLimit of processor time since the watch began (a
// loop), or has done nothing for idleLimit (no processor time used, no thread running, waiting for the
// processor or for the disk).
class CloseWatch {
 public:
  CloseWatch(pid_t pid, std::chrono::milliseconds processorLimit, std::chrono::milliseconds idleLimit);
  // Looks at the process again: false once it hangs.
  bool working();

 private:
  pid_t pid_;
  unsigned long long processorLimit_;  // clock ticks
  std::chrono::milliseconds idleLimit_;
  std::chrono::steady_clock::time_point lastWork_;
  unsigned long long seenTicks_;
  unsigned long long used_ = 0;
};

// Ends the process and lets it finish its own closing: SIGTERM, and SIGCONT for a process that was
// stopped, then waits for as long as it works at its close. A process that has done nothing for five
// seconds, or has used thirty seconds of processor time at its close, hangs (CloseWatch): it is killed
// (SIGKILL, said on stderr) and the shared blocks it held that no other process holds are removed.
// slow(), when given, is called once when the close has gone on for two seconds. A child of ours is
// reaped. True when the process is gone.
bool stopProcess(pid_t pid, const std::function<void()>& slow = {});

// The processes of this user whose executable is named exeName (the file name, without folder),
// including programs running under qemu-i386, and including the calling process itself.
std::vector<pid_t> findProgramProcesses(const std::string& exeName);
// True when pid is such a process.
bool isProgramProcess(pid_t pid, const std::string& exeName);

// When the process started, in clock ticks after the system's boot: with its id, it names one process
// (an id is used again after its process ends, never with the same start). 0 when there is no such
// process.
unsigned long long processStartTime(pid_t pid);

}  // namespace platform

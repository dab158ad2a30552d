#pragma once
// Processes: the program folder, starting programs from an argument vector (never through a shell),
// waiting for them, stopping them, and finding running programs by executable name.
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

// Ends the process and lets it finish its own closing: SIGTERM, and SIGCONT for a process that was
// stopped, then waits for as long as it works at its close. A busy machine only slows that work down;
// a process that has done nothing for five seconds (no processor time used, no thread running, waiting
// for the processor or for the disk), or has used thirty seconds of processor time at its close, is
// hung: it is killed (SIGKILL, said on stderr) and the shared blocks it held that no other process
// holds are removed. slow(), when given, is called once when the close has gone on for two seconds. A
// child of ours is reaped. True when the process is gone.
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

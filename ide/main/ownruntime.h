#pragma once
// The run-time as the environment sees it: present when it answers on the link or holds its instance
// mark; otherwise the environment starts <program folder>/cyclor \Editor itself and keeps that one
// process id -- the only process it ever stops.
#include <string>
#include <sys/types.h>

// CheckRuntimeAlive answers, or a run-time of this user and KPLC_INSTANCE holds its instance mark.
// Creates nothing.
bool RuntimePresent();

// The run-time program of the program folder; "" when there is none.
std::string RuntimeProgram(const std::string& programFolder);

class OwnRuntime {
public:
  // Starts program with the argument \Editor in projectFolder (which becomes this process's current
  // folder too), from an argument vector, without a shell. False when it cannot start.
  bool Start(const std::string& program, const std::string& projectFolder);
  // True while the process started here has not ended; one that ended is reaped and forgotten.
  bool Running();
  // Stops the process started here, when it still runs, and forgets it.
  void Stop();
  pid_t Pid() const { return pid_; }

private:
  pid_t pid_ = -1;
};

#pragma once
// The run-time as the environment sees it: present when it answers on the link or holds its instance
// mark; otherwise the environment starts <program folder>/cyclor \Editor itself and keeps that one
// process -- the only process it ever stops. The language choice starts the environment again: the
// run-time started here and kept running passes to the new instance by its process id and start time,
// and stays the one it may stop.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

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
  // The arguments that name the run-time started here to the environment started again; none when it
  // does not run.
  std::vector<std::string> RestartArguments();
  // Takes on the run-time that RestartArguments of the previous instance name (the program's arguments
  // after its name), when it is still that process: a cyclor of this user with that process id and
  // start time. False, taking on nothing, for any other arguments.
  bool Adopt(const std::vector<std::string>& arguments);
  // True while the process started (or taken on) here has not ended; one that ended is reaped and
  // forgotten.
  bool Running();
  // Stops the process started (or taken on) here when it is still that cyclor, and forgets it: it closes
  // for as long as it works at its close (platform::stopProcess; slow() when that takes long).
  void Stop(const std::function<void()>& slow = {});
  pid_t Pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  unsigned long long start_ = 0;  // the process's start, which tells it from a later one of its id
};

// The run-time followed pass after pass, for the windows that show its state (RuntimeGone and
// RuntimeTurns, editorstate.h): there while a run-time holds its instance mark and answers on the link
// (or one answers from elsewhere), and each run-time told from the one before by the process that holds
// the mark.
class RuntimeWatch {
public:
  // One pass of the main window: the run-time started here is reaped once it ended, so that it never
  // stays a zombie; a run-time gone leaves LCYCLOR empty, as one that quits does, so that nothing waits
  // for its answer; a turn is counted when the run-time went, came or was replaced since the last pass.
  void Pass(OwnRuntime& own);

private:
  bool watched_ = false;
  pid_t holder_ = 0;  // the process that held the mark at the last pass; 0 none
};

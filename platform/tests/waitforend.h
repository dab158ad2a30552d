#pragma once
// Waiting in a test for a child process to end, for as long as it works at it (platform::CloseWatch): a
// busy machine lengthens the wait, not the processor time the process takes, so that a process that
// does not end fails within seconds of its own, not at a fixed time.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>

#include "platform/process.h"
#include "platform/tests/waitfor.h"

// The child's wait status once it has ended; none once it has used `processor` of processor time or done
// nothing for `idle` (waiting for the processor counts as work, for up to two minutes). Either way it is
// gone when this returns: a child past its bound is killed and reaped.
inline std::optional<int> WaitForEnd(pid_t child, std::chrono::milliseconds processor,
                                     std::chrono::milliseconds idle = std::chrono::seconds(5)) {
  platform::CloseWatch watch(child, processor, idle);
  int status = 0;
  bool ended = false;
  WaitFor([&] {
    ended = waitpid(child, &status, WNOHANG) == child;
    return ended || !watch.working();
  }, std::chrono::minutes(2));
  if (ended) return status;
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return std::nullopt;
}

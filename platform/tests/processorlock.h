#pragma once
// Held by a test that pins a process to a processor or runs busy loops at a real-time priority, as a
// run-time does whose scan or load a looping unit holds. Two such tests at once starve each other: the
// loops of one take the processor that the other's run-time is pinned to, and its waits fail. The lock is
// one for the machine (ProcessorLockFile, which every user's suite reaches), so that the suites of other
// worktrees, build folders and users take their turn too; inside one suite, CTest runs such tests one at
// a time (kplc_test's PROCESSORS), so that they do not take its slots only to wait.
#include <string>

inline const std::string ProcessorLockFile = "/tmp/kplc-tests-processors.lock";

class ProcessorLock {
 public:
  // Waits for the lock, saying on stderr which process holds it while it waits; Failed() when the lock
  // file cannot be used. A test holds it until what it started has ended.
  ProcessorLock();
  ~ProcessorLock();
  ProcessorLock(const ProcessorLock&) = delete;
  ProcessorLock& operator=(const ProcessorLock&) = delete;
  // Why the lock was not taken; "" once it is held.
  const std::string& Failed() const { return failed_; }

 private:
  int fd_ = -1;
  std::string failed_;
};

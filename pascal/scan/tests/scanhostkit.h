#pragma once
// What the end-to-end tests on the environment's side share: waiting for a condition (WaitFor), and
// the i386 scan host of the nested build (KPLC_SCANHOST, defined by the test target) loading and scanning
// units of a project folder in a process of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/tests/waitfor.h"

// The scan host, stopped (each program's closing pass run) when the object goes.
class ScanHost {
 public:
  ScanHost() = default;
  ScanHost(const ScanHost&) = delete;
  ScanHost& operator=(const ScanHost&) = delete;
  ~ScanHost() { Stop(); }

  static bool Built() { return access(KPLC_SCANHOST, X_OK) == 0; }

  // Loads the unit files from folder and scans them until Stop.
  bool Start(const std::string& folder, const std::vector<std::string>& units) {
    std::vector<std::string> args{folder};
    args.insert(args.end(), units.begin(), units.end());
    pid_ = platform::spawnProgram32(KPLC_SCANHOST, args);
    return pid_ > 0;
  }
  // False once the host has ended (a unit it could not load ends it at once; it says why on stderr).
  bool Running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }
  void Stop() {
    if (pid_ > 0) platform::stopProcess(pid_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

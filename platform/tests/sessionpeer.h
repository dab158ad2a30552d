#pragma once
// A test program that a test kills (xsession_peer, testprogram_peer): it starts a program of its own, and
// what it started is looked at once it has been killed.
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/tests/children.h"
#include "platform/tests/waitfor.h"

class SessionPeer {
public:
  // Nothing stays, whatever the keeper did: what it left is stopped, the X server last.
  ~SessionPeer() {
    Kill();
    for (bool servers : {false, true})
      for (const auto& [pid, started] : starts_)
        if ((started.name == "Xvfb") == servers && !Ended(pid, started.start)) platform::stopProcess(pid);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  // The peer (its path) started with the program, until its session and the program run. False when they
  // do not within a minute.
  bool Start(const std::string& peer, const std::vector<std::string>& program) {
    const std::string ready = ReadyFile();
    std::vector<std::string> command = {peer, ready};
    command.insert(command.end(), program.begin(), program.end());
    return Run(command, ready);
  }
  // The same for a GoogleTest program (testprogram_peer), which reads READY and the program in
  // KPLC_PEER_READY and KPLC_PEER_PROGRAM (a program and its arguments, separated by spaces).
  bool StartTest(const std::string& peer, const std::vector<std::string>& program) {
    const std::string ready = ReadyFile();
    std::string line;
    for (const std::string& word : program) line += (line.empty() ? "" : " ") + word;
    setenv("KPLC_PEER_READY", ready.c_str(), 1);
    setenv("KPLC_PEER_PROGRAM", line.c_str(), 1);
    return Run({peer}, ready);
  }
  // What the peer wrote to its READY file.
  std::string ReadyText() const {
    std::ifstream in(folder_ + "/ready");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Whether the peer has started its keeper and a process of each of those names, or has within a minute
  // (a process just started bears its parent's name until its program is loaded, and that program's mark
  // only once its exec is done: Executed). Its processes are then those that LeftRunning looks at.
  bool Started(std::vector<std::string> names) {
    names.push_back("test_keeper");
    return WaitFor([&] {
      starts_.clear();
      keeper_ = -1;
      std::multiset<std::string> running;
      for (pid_t child : Children(pid_)) {
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(child) + "/comm"), name);
        if (Executed(child)) running.insert(name);
        starts_[child] = {name, platform::processStartTime(child)};
        if (name == "test_keeper") keeper_ = child;
      }
      return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return running.count(name) == 1; });
    }, std::chrono::seconds(60));
  }
  // The peer killed with SIGKILL, as nothing of its own can stop what it started.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    platform::waitProcess(pid_);
    pid_ = -1;
  }
  // The peer and every process Started listed, its keeper with them, killed with SIGKILL, as CTest ends a
  // test program at its timeout; once they have ended.
  bool KillAll() {
    for (const auto& [pid, started] : starts_) kill(pid, SIGKILL);
    Kill();
    return WaitFor([&] {
      return std::all_of(starts_.begin(), starts_.end(), [](const auto& s) { return Ended(s.first, s.second.start); });
    });
  }
  // The processes of these names that Started listed killed with SIGKILL, the peer left running; once
  // they have ended.
  bool KillStarted(const std::set<std::string>& names) {
    for (const auto& [pid, started] : starts_)
      if (names.contains(started.name)) kill(pid, SIGKILL);
    return WaitFor([&] {
      return std::all_of(starts_.begin(), starts_.end(), [&](const auto& s) {
        return !names.contains(s.second.name) || Ended(s.first, s.second.start);
      });
    });
  }
  // What Started listed is still running once the peer's keeper has ended, which it does within the limit
  // (it kills what has not ended a minute after its SIGTERM): "" when nothing, else the keeper or the
  // names and ids of those it left. The keeper takes a process for ended once its memory is gone, a
  // moment before the process has closed the rest: that moment is given too, five seconds at most.
  std::string LeftRunning(std::chrono::milliseconds limit) {
    const auto keeper = starts_.find(keeper_);
    if (keeper == starts_.end()) return "no keeper was started";
    if (!WaitFor([&] { return Ended(keeper_, keeper->second.start); }, limit)) return "the keeper still runs";
    std::string left;
    WaitFor([&] {
      left.clear();
      for (const auto& [pid, started] : starts_)
        if (!Ended(pid, started.start)) left += (left.empty() ? "" : ", ") + started.name + " " + std::to_string(pid);
      return left.empty();
    }, std::chrono::seconds(5));
    return left;
  }

private:
  std::string ReadyFile() {
    char folder[] = "/tmp/kplc-peer-XXXXXX";
    if (!mkdtemp(folder)) return "";
    folder_ = folder;
    return folder_ + "/ready";
  }
  bool Run(const std::vector<std::string>& command, const std::string& ready) {
    if (ready.empty()) return false;
    pid_ = platform::spawnProcess(command);
    return pid_ > 0 && WaitFor([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(60));
  }

  pid_t pid_ = -1;
  std::string folder_;
  struct Process {
    std::string name;
    unsigned long long start;
  };
  std::map<pid_t, Process> starts_;
  pid_t keeper_ = -1;
};

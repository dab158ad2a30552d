/*
 * Keeps hold of one run-time process, started here or taken on from the arguments of a previous
 * instance, and watches whether a run-time is there. The process is known by its id together with
 * its start time, because the system may give an ended process's id to another one. Running checks
 * that pair and forgets a process that ended; the restart arguments, Stop and each watch pass go
 * through it first.
 */
#include "ide/main/ownruntime.h"

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "runtime/instance.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/editorstate.h"

namespace {

constexpr const char* RuntimeName = "cyclor";
constexpr const char* RuntimeOption = "--runtime";

// A decimal number of digits only, without sign or blanks; false when it is none or too large.
bool Number(const std::string& text, unsigned long long& value) {
  // The largest 64-bit value has 20 digits; 99999999999999999999 passes this test but overflows,
  // which errno then tells.
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return errno == 0;
}

}  // namespace

bool RuntimePresent() { return CheckRuntimeAlive() || RuntimeInstanceHeld(); }

std::string RuntimeProgram(const std::string& programFolder) {
  std::string path = platform::resolvePath(programFolder + "/cyclor");
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

bool OwnRuntime::Start(const std::string& program, const std::string& projectFolder) {
  // The process held before is stopped and forgotten even when the start below fails.
  Stop();
  if (chdir(projectFolder.c_str()) != 0) return false;
  pid_ = platform::spawnProcess({program, "\\Editor"});
  start_ = platform::processStartTime(pid_);
  return pid_ > 0;
}

std::vector<std::string> OwnRuntime::RestartArguments() {
  if (!Running()) return {};
  return {RuntimeOption, std::to_string(pid_) + ":" + std::to_string(start_)};
}

bool OwnRuntime::Adopt(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || arguments[0] != RuntimeOption) return false;
  const std::string& named = arguments[1];
  const size_t colon = named.find(':');
  unsigned long long pid, start;
  if (colon == std::string::npos || !Number(named.substr(0, colon), pid) || !Number(named.substr(colon + 1), start))
    return false;
  // The cast back refuses an id that pid_t would cut: with 32 bits, 4294967297 would become 1.
  if (pid == 0 || pid != static_cast<unsigned long long>(pid_t(pid)) || start == 0) return false;
  if (platform::processStartTime(pid_t(pid)) != start || !platform::isProgramProcess(pid_t(pid), RuntimeName))
    return false;
  // Only after every check, so refused arguments leave the process held now untouched.
  Stop();
  pid_ = pid_t(pid);
  start_ = start;
  return true;
}

bool OwnRuntime::Running() {
  if (pid_ <= 0) return false;
  int status;
  // A child of this process is reaped once it ended; a run-time taken on is another's child.
  if (waitpid(pid_, &status, WNOHANG) != pid_ && platform::processStartTime(pid_) == start_) return true;
  pid_ = -1;
  start_ = 0;
  return false;
}

void OwnRuntime::Stop(const std::function<void()>& slow) {
  if (Running() && platform::isProgramProcess(pid_, RuntimeName)) platform::stopProcess(pid_, slow);
  pid_ = -1;
  start_ = 0;
}

void RuntimeWatch::Pass(OwnRuntime& own) {
  own.Running();
  pid_t holder = RuntimeInstanceHolder();
  if (holder == -1 && holder_ > 0) holder = holder_;  // held, by a process the look did not name: the same
  const bool remote = IsRemoteRuntime();
  if (holder == 0 && !remote && RuntimeConnected()) SetLinkText(LCYCLOR, "");
  const bool gone = !remote && (holder == 0 || !RuntimeConnected());
  // A replacement between two passes, say holder 4321 then 4400, counts as a turn although gone
  // stays false; the first pass counts in any case.
  if (watched_ && holder == holder_ && gone == RuntimeGone) return;
  watched_ = true;
  holder_ = holder;
  RuntimeGone = gone;
  ++RuntimeTurns;
}

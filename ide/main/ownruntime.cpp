#include "ide/main/ownruntime.h"

#include <sys/wait.h>
#include <unistd.h>

#include "pascal/link/runtimelink.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "runtime/instance.h"

bool RuntimePresent() { return CheckRuntimeAlive() || RuntimeInstanceHeld(); }

std::string RuntimeProgram(const std::string& programFolder) {
  std::string path = platform::resolvePath(programFolder + "/cyclor");
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

bool OwnRuntime::Start(const std::string& program, const std::string& projectFolder) {
  Stop();
  if (chdir(projectFolder.c_str()) != 0) return false;
  pid_ = platform::spawnProcess({program, "\\Editor"});
  return pid_ > 0;
}

bool OwnRuntime::Running() {
  if (pid_ <= 0) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

void OwnRuntime::Stop() {
  if (Running()) platform::stopProcess(pid_);
  pid_ = -1;
}

/*
 * Finds a program to open a help text and runs it as a child process. The stored setting is looked
 * up first, then xdg-open, and the result must be an absolute executable path. The wait polls the
 * child between idle steps, so the application stays responsive.
 */
#include "ide/modules/helptexteditor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/process.h"
#include "platform/registry.h"
#include "unit32/engine/engine.h"

namespace {

bool Executable(const std::string& path) { return !path.empty() && path[0] == '/' && access(path.c_str(), X_OK) == 0; }

// A name with a slash skips the search and must be absolute: bin/ed gives an empty result.
std::string OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return Executable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && Executable(folder + "/" + name)) return folder + "/" + name;
  return {};
}

}  // namespace

std::string HelpTextEditorPath() {
  std::string named;
  // A setting that cannot be found does not fall back to xdg-open.
  if (platform::regReadString(HelpEditorKey, HelpEditorValue, named) && !named.empty()) return OnPath(named);
  return OnPath("xdg-open");
}

bool EditHelpText(const std::string& file) {
  const std::string editor = HelpTextEditorPath();
  if (editor.empty()) return false;
  const pid_t pid = platform::spawnProcess({editor, file});
  if (pid <= 0) return false;
  // The environment's cycle keeps turning meanwhile; this handler is not run again inside its wait.
  BeginHandlerWait();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // An interrupted poll is retried; termination ends the wait with the editor still running.
    if (r == pid || (r < 0 && errno != EINTR) || ApplicationTerminated) break;
    RunGuarded(IdleStep);
  }
  EndHandlerWait();
  return true;
}

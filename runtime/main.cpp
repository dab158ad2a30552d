// Cyclor, the PLC run-time: loads the programs of a task list, of its own appended archive, or (with
// the argument \Editor) those the environment asks for, scans them on the 1 ms engine, answers the
// environment's commands through the link table and shows its status window, until its quit button
// (with a quit password) or SIGINT, SIGTERM or SIGHUP ends it, under the quit watch in every case.
//
//   cyclor [\Editor | TASKLIST]
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pascal/link/linkvars.h"
#include "pascal/loader/loader.h"
#include "pascal/machine/portspace.h"
#include "pascal/machine/sharedimage.h"
#include "pascal/scan/scanengine.h"
#include "pascal/sysunit/syshooks.h"
#include "platform/descriptors.h"
#include "runtime/commandthread.h"
#include "runtime/debugstub.h"
#include "runtime/hostbuiltins.h"
#include "runtime/instance.h"
#include "runtime/natives/natives.h"
#include "runtime/quitwatch.h"
#include "runtime/startup.h"
#include "runtime/statusform.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

namespace {

// What the run-time needs open at once, with room to spare: the toolkit and its display connection,
// the shared blocks and their locks, the debug channel, a unit file being loaded, the ports and
// sockets of the drivers.
constexpr unsigned NeededDescriptors = 256;

platform::SharedBlock instanceMark;

void ReleaseSharedMemory() {
  CloseSharedVarImage();
  CloseSharedImage();
  CloseLinkTable();
  CloseRuntimeNatives();
  instanceMark.close();
  EndDebugStub();
}

// A line on stderr, in the session's language.
void Say(const std::string& french, const std::vector<std::string>& pieces = {}) {
  std::fprintf(stderr, "cyclor: %s\n", TranslateFilled(french, pieces).c_str());
}

// Without a display (neither X11 nor Wayland, and no platform chosen) the window is drawn offscreen.
void UseOffscreenWithoutDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(variable); value && *value) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

int main(int argc, char** argv) {
  CyclorCommandLine commandLine = ParseCyclorCommandLine(argc > 1 ? argv[1] : "");
  InitDictionaries(CyclorProgramFolder());  // every word said, from the first, in the session's language
  // Refused before anything shared is made: the toolkit, the loads and the debugger need descriptors.
  if (std::string why; !platform::allowDescriptors(NeededDescriptors, why)) {
    Say("impossible de démarrer : %1", {why});
    return 1;
  }
  BlockQuitSignals();  // before any thread: they all inherit the mask
  std::signal(SIGPIPE, SIG_IGN);  // a reader that went away must not end the run-time

  // A second run-time ends here, before it has touched anything of the first.
  InstanceClaim claim = ClaimRuntimeInstance(instanceMark);
  if (claim == InstanceClaim::OtherRuns) return 0;
  if (claim == InstanceClaim::Failed || !OpenLinkTable() || !OpenSharedImage()) {
    Say("la mémoire partagée ne peut être ouverte");
    return 1;
  }
  if (RuntimeAnswering()) return 0;
  std::string unbound;
  if (!BindRuntimeLinkVariables(&unbound)) {
    Say("la variable de liaison %1 ne peut être liée : la table de liaison est pleine ou la tient avec moins "
        "d'octets",
        {unbound});
    return 1;
  }

  setpriority(PRIO_PROCESS, 0, -10);  // high priority where permitted; the threads inherit it
  UseOffscreenWithoutDisplay();
  HmiApplication app(argc, argv);
  InitCyclorFolders();
  InitSystemUnit();  // the port space of the port built-ins and of IN/OUT in unit code
  RegisterRuntimeNatives();
  InitLoader();
  InitVarKpu();
  InitScanEngine();
  InstallHostBuiltins();
  StartDebugStub();
  if (!InitStatusForm(commandLine)) {
    Say("la fenêtre d'état ne peut être construite");
    ReleaseSharedMemory();
    return 1;
  }
  // Signals that came meanwhile wait, blocked, for the watch, which also watches the quit button's close.
  SetCloseWatch(WatchQuitFromWithin);
  if (!StartQuitWatch(PostQuitRequest, ReleaseSharedMemory)) {
    Say("aucun fil d'exécution ne peut être démarré");
    ReleaseSharedMemory();
    return 1;
  }

  RunApplication();
  StopCommandThread();
  // The scan that the quit stopped finishes, however slowly a busy machine lets it; a program stuck in a
  // loop holds it until the quit watch ends the run-time.
  FinishScanTimer();
  ClosePortDevice();
  EndRuntime(0);
}

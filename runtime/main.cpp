// Cyclor, the PLC run-time: loads the programs of a task list, of its own appended archive, or (with
// the argument \Editor) those the environment asks for, scans them on the 1 ms engine and answers the
// environment's commands through the link table, until SIGINT, SIGTERM or SIGHUP ends it.
//
//   cyclor [\Editor | TASKLIST]
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "pascal/link/linkvars.h"
#include "pascal/loader/loader.h"
#include "pascal/machine/portspace.h"
#include "pascal/machine/sharedimage.h"
#include "pascal/scan/scanengine.h"
#include "pascal/sysunit/syshooks.h"
#include "runtime/commandthread.h"
#include "runtime/debugstub.h"
#include "runtime/instance.h"
#include "runtime/quitwatch.h"
#include "runtime/startup.h"
#include "runtime/statusview.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

namespace {

platform::SharedBlock instanceMark;

void ReleaseSharedMemory() {
  CloseSharedVarImage();
  CloseSharedImage();
  CloseLinkTable();
  instanceMark.close();
  EndDebugStub();
}

// The link variables as a freshly started run-time leaves them; LCYCLOR says that it is there.
void ResetLinkVariables() {
  SetLinkText(LNOMKPU, "");
  SetLinkText(LERASEKPU, "");
  SetLinkInt(LKPUCOMMANDE, CmdNone);
  SetLinkInt(LKPUNUMBER, -1);
  SetLinkByte(LSTOPMOTEUR, 0);
  SetLinkText(LCHARGEKPU, "");
  SetLinkText(LCYCLOR, RuntimeLoadedStatus);
}

}  // namespace

int main(int argc, char** argv) {
  CyclorCommandLine commandLine = ParseCyclorCommandLine(argc > 1 ? argv[1] : "");
  BlockQuitSignals();  // before any thread: they all inherit the mask
  std::signal(SIGPIPE, SIG_IGN);  // a reader of the status that went away must not end the run-time

  // A second run-time ends here, before it has touched anything of the first.
  InstanceClaim claim = ClaimRuntimeInstance(instanceMark);
  if (claim == InstanceClaim::OtherRuns) return 0;
  if (claim == InstanceClaim::Failed || !OpenLinkTable()) {
    std::fprintf(stderr, "cyclor: the shared memory cannot be opened\n");
    return 1;
  }
  if (RuntimeAnswering()) return 0;
  std::string unbound;
  if (!BindRuntimeLinkVariables(&unbound)) {
    std::fprintf(stderr, "cyclor: the link variable %s cannot be bound: the link table is full or holds it "
                 "with fewer bytes\n", unbound.c_str());
    return 1;
  }
  if (!StartQuitWatch(ReleaseSharedMemory)) {
    std::fprintf(stderr, "cyclor: no thread can be started\n");
    return 1;
  }

  setpriority(PRIO_PROCESS, 0, -10);  // high priority where permitted; the threads inherit it
  InitCyclorFolders();
  InitDictionaries(ProgramFolder);
  InitSystemUnit();  // the port space of the port built-ins and of IN/OUT in unit code
  InitLoader();
  InitVarKpu();
  InitScanEngine();
  StartDebugStub();
  ClearSharedVars();
  ResetLinkVariables();
  SetStatusOutput(stdout);

  RefreshStatusWindow();
  StartCommandThread(&commandLine);

  WaitForQuitRequest();
  StopCommandThread();
  SetLinkText(LCYCLOR, "");
  // A program stuck in a loop holds the engine's tick: the timer thread is left as it is.
  if (StopScanTimer()) ClosePortDevice();
  EndRuntime(0);
}

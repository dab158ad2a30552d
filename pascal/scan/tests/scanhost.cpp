// A minimal run-time for the end-to-end tests: loads the units named on the command line from a
// project folder, scans them on the real 1 ms timer until SIGTERM, then stops the engine and
// unloads everything (each program's closing pass). Load errors and program faults go to stderr.
//
//   scanhost FOLDER UNIT.KPU...
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"
#include "unit32/project/projectfolder.h"
#include "unit32/varkpu/varkpu.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scanhost FOLDER UNIT.KPU...\n");
    return 2;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // before the timer thread exists: it inherits the mask

  InitProjectFolders();
  ProjectFolder = argv[1];
  if (chdir(argv[1]) != 0) return 2;
  InitLoader();
  InitVarKpu();
  InitScanEngine();
  StopScanTimer();
  for (int i = 2; i < argc; ++i)
    if (!LoadUnit(argv[i])) {
      std::fprintf(stderr, "%s\n", LastLoadError.c_str());
      return 3;
    }
  StartEngine();

  int signal = 0;
  sigwait(&stop, &signal);
  StopScanTimer();
  UnloadAll();
  std::string fault = TakeRunError();
  if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
  return 0;
}

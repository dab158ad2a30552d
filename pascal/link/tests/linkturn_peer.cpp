// Another program commanding the run-time through the link, beside a test (a tool loading its driver,
// a watcher):
//   linkturn_peer hold        takes the link's turn, says "held" and keeps it until it is killed
//   linkturn_peer busy MS     takes the link's turn back to back, keeping it MS milliseconds each time and
//                             asking again at once, until it is killed; writes "." after each turn
//   linkturn_peer load UNIT   says "ready", then for each line of its standard input asks the run-time
//                             to load UNIT and says "loaded" followed by the load's refusal (empty when
//                             it loaded), until the input ends
// Run in the project folder of the run-time, with the test's KPLC_INSTANCE and KPLC_LOCK_FOLDER.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <iostream>
#include <string>

#include "pascal/link/runtimelink.h"

int main(int argc, char** argv) {
  if (argc < 2 || !InitRuntimeLink()) return 2;
  const std::string mode = argv[1];
  if (mode == "hold") {
    LinkTurn turn;
    if (!turn) return 3;
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (mode == "busy" && argc == 3) {
    const auto keep = std::chrono::milliseconds(std::atoi(argv[2]));
    for (;;) {
      {
        LinkTurn turn;
        if (!turn) return 3;
        std::this_thread::sleep_for(keep);
      }
      if (write(1, ".", 1) != 1) return 4;
    }
  }
  if (mode != "load" || argc != 3) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    std::printf("loaded %s\n", LoadRuntimeUnit(argv[2]).c_str());
    std::fflush(stdout);
  }
  return 0;
}

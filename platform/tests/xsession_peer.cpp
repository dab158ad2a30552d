// A test program that the tests kill: it starts a session and the program its arguments name, creates the
// file READY, then waits to be killed.
//   xsession_peer READY PROGRAM ARG...
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/tests/xsession.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  XSession x;
  if (!x.Start() || platform::spawnProcess(std::vector<std::string>(argv + 2, argv + argc)) <= 0) return 1;
  std::ofstream{argv[1]};
  for (;;) pause();
}

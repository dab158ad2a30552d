// A test program that the tests kill: it starts a session and the program its arguments name, writes the
// program's process id to the file READY, then waits to be killed.
//   xsession_peer READY PROGRAM ARG...
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/tests/xsession.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  XSession x;
  const pid_t program = x.Start() ? platform::spawnProcess(std::vector<std::string>(argv + 2, argv + argc)) : -1;
  if (program <= 0) return 1;
  const std::string written = std::string(argv[1]) + ".part";
  std::ofstream(written) << program << '\n';
  if (std::rename(written.c_str(), argv[1]) != 0) return 1;
  for (;;) pause();
}

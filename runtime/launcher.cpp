// cyclor: starts the i386 run-time of the program folder (i386/cyclor) with the same arguments, natively
// or under qemu-i386 where the kernel refuses 32-bit programs. The run-time replaces this process, so
// its process id, signals and exit status are the launcher's. It learns the program folder from
// KPLC_PROGRAM_FOLDER.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/launch32.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  std::string folder = platform::programFolder();
  std::string runtime = folder + "/i386/cyclor";
  setenv("KPLC_PROGRAM_FOLDER", folder.c_str(), 1);
  platform::exec32(runtime, std::vector<std::string>(argv + 1, argv + argc));
  std::fprintf(stderr, "cyclor: cannot start %s: %s\n", runtime.c_str(), std::strerror(errno));
  return 127;
}

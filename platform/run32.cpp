// run32 PROGRAM [ARGS...]: runs an i386 program natively or under qemu-i386 (see launch32.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <cerrno>

#include "platform/launch32.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run32 PROGRAM [ARGS...]\n");
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  platform::exec32(argv[1], args);
  std::fprintf(stderr, "run32: cannot start %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}

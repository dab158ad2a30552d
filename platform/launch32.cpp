/*
 * Builds the argument vector of an i386 program and decides between a native start and one under
 * qemu-i386. launch32 holds that decision and leaves the starting itself to a callback, so callers
 * that exec and callers that spawn follow the same rule.
 */
#include "platform/launch32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

std::vector<std::string> launchVector32(const std::string& program, const std::vector<std::string>& args,
                                        bool underQemu) {
  std::vector<std::string> v;
  if (underQemu) v = {"qemu-i386", "-L", "/", "-E", std::string(UnderQemuVariable) + "=1"};
  v.push_back(program);
  v.insert(v.end(), args.begin(), args.end());
  return v;
}

bool qemuForced() {
  const char* q = std::getenv("KPLC_QEMU");
  return q && std::strcmp(q, "1") == 0;
}

int launch32(const std::string& program, const std::vector<std::string>& args, const Start32& start) {
  if (!qemuForced()) {
    int err = start(launchVector32(program, args, false), false);
    // Only ENOEXEC leads on to the emulator; success or another error, such as ENOENT, is final.
    if (err != ENOEXEC) return err;
  }
  return start(launchVector32(program, args, true), true);
}

void exec32(const std::string& program, const std::vector<std::string>& args) {
  // execv for the program itself: execvp would hand a refused binary to /bin/sh as a script.
  errno = launch32(program, args, [](const std::vector<std::string>& v, bool underQemu) {
    // The pointers refer to the strings in v, which outlives the call. A successful exec never
    // returns, so errno is read only after a failure.
    std::vector<char*> argv;
    for (const auto& s : v) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    if (underQemu)
      execvp(argv[0], argv.data());
    else
      execv(argv[0], argv.data());
    return errno;
  });
}

}  // namespace platform

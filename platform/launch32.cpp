#include "platform/launch32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

std::vector<std::string> launchVector32(const std::string& program, const std::vector<std::string>& args,
                                        bool underQemu) {
  std::vector<std::string> v;
  if (underQemu) v = {"qemu-i386", "-L", "/"};
  v.push_back(program);
  v.insert(v.end(), args.begin(), args.end());
  return v;
}

bool qemuForced() {
  const char* q = std::getenv("KPLC_QEMU");
  return q && std::strcmp(q, "1") == 0;
}

static void execVector(const std::vector<std::string>& v) {
  std::vector<char*> argv;
  for (const auto& s : v) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
}

void exec32(const std::string& program, const std::vector<std::string>& args) {
  if (!qemuForced()) {
    execVector(launchVector32(program, args, false));
    if (errno != ENOEXEC) return;
  }
  execVector(launchVector32(program, args, true));
}

}  // namespace platform

// The command-line unit compiler: kpc SOURCE writes SOURCE's unit file (.KPU) beside it. On an error
// it prints FILE:LINE:COLUMN: message and exits with status 1.
#include <cstdio>
#include <string>

#include "pascal/compiler/compiler.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kpc SOURCE\n");
    return 2;
  }
  std::string source = argv[1];
  Compiler compiler;
  if (!compiler.CompileFile(source)) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", source.c_str(), compiler.errorLine, compiler.errorColumn,
                 compiler.errorText.c_str());
    return 1;
  }
  if (!compiler.WriteKpuFile()) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), compiler.writeError.c_str());
    return 1;
  }
  return 0;
}

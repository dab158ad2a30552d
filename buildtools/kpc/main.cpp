// The command-line unit compiler: kpc SOURCE writes SOURCE's unit file (.KPU) beside it. On an error
// it prints FILE:LINE:COLUMN: message in UTF-8 and exits with status 1; the message is in the
// language of the locale, through the program folder's dictionary.
#include <cstdio>
#include <string>

#include "pascal/compiler/compiler.h"
#include "platform/process.h"
#include "unit32/dictionary/traduit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kpc SOURCE\n");
    return 2;
  }
  InitDictionaries(platform::programFolder());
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

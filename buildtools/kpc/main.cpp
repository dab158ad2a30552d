// The command-line unit compiler: kpc SOURCE writes SOURCE's unit file (.KPU) beside it. On an error
// it prints FILE:LINE:COLUMN: message in UTF-8 and exits with status 1; the message is in the
// language of the locale, through the program folder's dictionary. After a compile of the global
// variables (MVarglob.pas) it names on its output, in one line, the programs of the source's folder
// compiled against another declaration of a global they use, as the environment's compile does.
#include <cstdio>
#include <filesystem>
#include <string>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/usedglobals.h"
#include "platform/process.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/staleglobals.h"

namespace {

void TellStalePrograms(const std::string& source) {
  const std::filesystem::path path(source);
  if (!SameAnsiText(path.stem().string(), GlobalVarUnit)) return;
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const std::vector<StaleProgram> programs = FindStalePrograms(folder);
  if (programs.empty()) return;
  std::printf("%s\n", TranslateFilled("Variables globales changées : compilez et chargez de nouveau %1",
                                      {StaleProgramsText(programs)})
                          .c_str());
}

}  // namespace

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
  TellStalePrograms(source);
  return 0;
}

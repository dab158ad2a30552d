// Compiling a ladder: save, check its blocks against their modules, generate the unit source, compile
// it (the unit keeps its period), and report a compile error by the segment it comes from. The
// generated source is deleted afterwards.
#include <unistd.h>

#include "editors/ladder/blockinterface.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/laddergen.h"
#include "pascal/compiler/compiler.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

// The caption translated here and shown as it is (the prompt layer translates nothing more).
void ShowUntranslated(LadderHost& host, const std::string& caption, const std::string& location,
                      const std::string& text) {
  std::string shown = platform::wideToUtf8(TranslateAlways(platform::utf8ToWide(caption))) + location;
  bool saved = TranslationOn;
  TranslationOn = false;
  host.ShowInformation(shown, text);
  TranslationOn = saved;
}

}  // namespace

bool TCadreLad::CompileLadder(bool load) {
  host_->BeginWaitCursor();
  SaveLadder(FileName);
  if (FileName.empty()) {  // no name was given: nothing to compile
    host_->EndWaitCursor();
    return false;
  }
  // Emptied first: a ladder that does not generate must not leave an earlier "Compilation OK" shown.
  StatusText.clear();
  LadderUnit unit;
  std::string source = LadderUnitSourcePath(*this);
  bool ok = CheckBlockInterfaces(*this, unit) && GenerateLadderUnit(*this, unit);
  if (!ok) {
    ShowUntranslated(*host_, "Erreur Compilation",
                     unit.ErrorSegment > 0 ? " Segment " + std::to_string(unit.ErrorSegment) : "", unit.ErrorText);
    host_->EndWaitCursor();
    return false;
  }
  std::string name = FileNameNoExt(FileName);
  Compiler compiler;
  ok = compiler.CompileFile(source);
  if (ok) {
    LoadedVarCache.Clear();
    ok = compiler.WriteKpuFile();
    if (!ok) ShowUntranslated(*host_, "Erreur Compilation", "", compiler.writeError);
  } else {
    ShowUntranslated(*host_, "Erreur Compilation", unit.ErrorLocation(compiler.errorLine), compiler.errorText);
  }
  if (ok) {
    if (load) {
      host_->ReloadAfterCompile(name);
      host_->NotifyFileSaved(name + ".LAD");
    }
    StatusText = "Compilation OK";
  }
  host_->EndWaitCursor();
  unlink(source.c_str());
  return ok;
}

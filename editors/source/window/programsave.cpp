#include "editors/source/window/programsave.h"

#include <QApplication>
#include <sys/stat.h>

#include <algorithm>

#include "editors/source/colmemo.h"
#include "pascal/compiler/compiler.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/prompt/messagebox.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A message whose text is shown as it is: the caption is translated here.
void ShowUntranslated(const std::string& caption, const std::string& text) {
  const std::string shown = TranslateUtf8(caption);
  const bool saved = TranslationOn;
  TranslationOn = false;
  ShowInformation(shown, text);
  TranslationOn = saved;
}

// Beep, the caret at the error's column, the rest of its line selected, then the box. The line stands
// in the middle of the view with the selection's start in view, and the editor has the focus and is
// painted so before the box comes: the error is seen while the box is read.
void ShowCompileError(TColMemo& editor, const Compiler& compiler) {
  QApplication::beep();
  const int line = std::max(compiler.errorLine, 1) - 1;
  const int column = std::max(compiler.errorColumn, 1) - 1;
  const int end = std::max(column, std::min(255, int(editor.Line(line).size())));
  editor.setCursorPosition(line, column);
  editor.setSelection(line, column, line, end);
  const long linesShown = editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
  editor.setFirstVisibleLine(std::max(0, line - int(linesShown / 2)));
  editor.SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, editor.positionFromLineIndex(line, end),
                       editor.positionFromLineIndex(line, column));
  editor.setFocus(Qt::OtherFocusReason);
  editor.viewport()->repaint();
  ShowUntranslated("Erreur", compiler.errorText);
}

}  // namespace

std::string ProgramFile(const std::string& base, const char* extension) {
  return platform::resolvePath(base + extension);
}

int64_t FileAge(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool WriteProgramSource(TColMemo& editor, const std::string& base) {
  const std::string source = ProgramFile(base, ".Pas");
  // The status line says it too: the outcome of an earlier compilation is not this save's.
  auto refuse = [](const std::string& text) {
    ShowStatusText(text);
    ShowUntranslated("Erreur", text);
    return false;
  };
  if (const int line = editor.UnwritableLine(); line >= 0)
    return refuse(TranslateFilled("%1.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne %2",
                                  {base, std::to_string(line + 1)}));
  if (Exists(source) && !CopyFiles(source, ProgramFile(base, ".Bak")))
    return refuse(TranslateUtf8("Error WriteFile ") + base + ".Bak");
  if (!editor.SaveFile(source)) return refuse(TranslateUtf8("Error WriteFile ") + base + ".Pas");
  RescuedWorkSaved(source);
  return true;
}

bool CompileProgram(TColMemo& editor, const std::string& base, Compiler& compiler) {
  compiler.collectDebugInfo = true;
  const bool compiled = compiler.CompileFile(ProgramFile(base, ".Pas"));
  if (compiled && compiler.WriteKpuFile()) {
    StatusText = "Compilation Ok";
    return true;
  }
  // No unit file stays behind a source that did not become one.
  const std::string unitFile = ProgramFile(base, ".Kpu");
  if (Exists(unitFile)) DeleteFiles(unitFile);
  if (compiled) {
    ShowStatusText(compiler.writeError);
    ShowUntranslated("Erreur", compiler.writeError);
  } else {
    ShowStatusText(compiler.errorText);
    ShowCompileError(editor, compiler);
  }
  return false;
}

std::string NextNonameBase(const std::string& folder, const std::function<bool(const std::string& base)>& held) {
  const std::string first = folder + "/Noname";
  auto free = [&held](const std::string& base) { return !Exists(ProgramFile(base, ".Pas")) && !(held && held(base)); };
  if (free(first)) return first;
  for (int i = 1;; ++i) {
    std::string name = first + std::to_string(i);
    if (free(name)) return name;
  }
}

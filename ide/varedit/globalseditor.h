#pragma once
// The operations of the global-variable editor EDITVARS on the current code editor: the declaration
// lines of <project>/MVarglob.pas (those between its third line and its first line "BEGIN") are
// loaded into it and saved back between the fixed header "UNIT", "Interface", "VAR" and "BEGIN", the
// initialisation lines the file holds and "END.", in the file's encoding, then compiled.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the editor knows of the file it shows.
struct GlobalsEditorState {
  bool modified = false;         // the editor's text differs from the file
  std::string folderSeen;        // the project folder whose file is shown
  int64_t ageSeen = 0;           // modification time (ns) of the file at the last load or save
  int lineCount = 0;             // 3 + the declaration lines: compile errors are marked up to it
  std::string lastHint;          // the last value hint shown
  // The initialisation part of rescued work taken, which the next save writes; else the file's own.
  std::optional<std::vector<std::string>> initialisation;
};
extern GlobalsEditorState GlobalsEditor;

// The modification time of MVarglob.pas (GlobalsSourcePath) in nanoseconds; 0 when it is missing.
int64_t GlobalsFileAge();

// Loads the declaration lines; false when the file cannot be read (the editor is left as it was).
bool LoadGlobalsSource();
// The work an ended session rescued for MVarglob.pas, offered (rescueoffer.h) to an editor with no
// unsaved text: taken, its declarations are the editor's unsaved text and its initialisation part is what
// the next save writes.
void OfferGlobalsRescue();
// Writes the file from the editor through the one writer (the previous file kept as MVarglob.Bak; every
// line blank removes the source and its unit) and compiles it. True when the unit compiled. A text that
// could not be written stays modified.
bool SaveGlobalsSource();
// Compiles the file; on success writes MVarglob.KPU (the environment's view of the globals follows it)
// and shows "Compilation Ok" -- followed by the programs that must be compiled and loaded again, when
// the globals leave some stale (CompileGlobalsUnit) -- else shows the error (ShowGlobalsError) and the
// previous unit file stays. True on success.
bool CompileGlobalsSource();
// The error box under the caption (translated; the text is shown as it is), then the caret and selection
// on the declaration at fault when the error lies on a declaration line.
void ShowGlobalsError(const std::string& text, int line, int column, const char* caption);
// When the file was rewritten by a writer of this program (GlobalsRewritten: a creation dialog, a tool's
// driver) it is reloaded without a question; when its age changed otherwise, or the window holds unsaved
// changes, the user is asked once (AskReloadChangedSource, which tells what becomes of those changes).
// Nothing when it is missing.
void CheckGlobalsFileChanged();
// Appends the text to the caret's line and puts the caret after it.
void AppendToCaretLine(const std::string& text);
// The value of the global variable as the debugger formats it, read from the shared image through
// this program's loader; "??" for a name the loader does not know.
std::string GlobalValueText(const std::string& name);
// The hint "NAME = value" of the word under the mouse, shown when it changed.
void ShowValueHint();
void HideValueHint();

#pragma once
// The procedural API of the source editors on the current form: form code creates an editor in place
// of a placeholder object and then acts on the current editor, the one whose object name is the
// current object's. Without a current editor every call does nothing and answers 0, false or empty.
// Lines are wide text, in the configuration tools as in the environment; AddEditorLine takes
// Windows-1252 text.
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

#include "editors/source/colmemo.h"

// Every editor created; it only grows (entries of destroyed editors become null).
extern std::vector<QPointer<TColMemo>> CodeEditors;

// In the current form's first pass: an editor takes the place of the current object (its name,
// parent, bounds, colours and handler) and becomes the current object; nullptr otherwise. The
// configuration tools' engine makes 8-bit editors.
TColMemo* CreateCodeEditor();
// The only editor when there is one; else the current form's editor named as the current object,
// else the last editor of the current form; else nullptr.
TColMemo* CurrentCodeEditor();
bool HasCodeEditor();

void ClearEditorLines();
int EditorLineCount();
// 0-based lines; out of range: nothing, empty.
void SetEditorLine(int index, const std::u16string& text);
std::u16string GetEditorLine(int index);
void AddEditorLine(std::string_view text);

// 1-based caret and selection points.
int EditorCaretLine();
int EditorCaretColumn();
void SetEditorCaret(int column, int line);
void SetEditorSelStart(int line, int column);  // selection begin and end both there
void SetEditorSelEnd(int line, int column);

bool TakeEditorModified();  // the modified flag, then cleared
bool LoadEditorFile(const std::string& path);
bool SaveEditorFile(const std::string& path);  // nothing for an empty name

void EditorCopy();
void EditorPaste();
void EditorDeleteSelection();  // the clipboard is not touched
void EditorSelectAll();
bool EditorHasSelection();
bool EditorCanUndo();
void EditorUndo();

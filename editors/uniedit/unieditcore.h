#pragma once
// The wide-text edit control without its window: lines, caret, selection, tab layout, editing primitives,
// undo and redo, bookmarks, block indent, editor commands and find and replace. The window side (painting,
// scroll bars, caret display, mouse, clipboard, dialogs) overrides the view hooks below.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editors/uniedit/editorkeycommands.h"
#include "editors/uniedit/editorstrings.h"
#include "editors/uniedit/editpoint.h"
#include "editors/uniedit/undolist.h"

using TUniEditOptions = uint32_t;
enum TUniEditOption : uint32_t {
  uoAutoIndent = 1u << 0,
  uoBackspaceUnindents = 1u << 1,
  uoCaretThroughTabs = 1u << 2,
  uoGroupUndo = 1u << 3,
  uoHideSelection = 1u << 4,
  uoInsertMode = 1u << 5,
  uoKeepTrailingBlanks = 1u << 6,
  uoReadOnly = 1u << 9,
  uoShowSelectionReadOnly = 1u << 10,
  uoScrollPastEOL = 1u << 11,
  uoShowSpecialChars = 1u << 12,
  uoShowCaretReadOnly = 1u << 13,
  uoSmartTabs = 1u << 15,
  uoTripleClicks = 1u << 16,
  uoKeepUndoAfterSave = 1u << 17,
  uoUseTabCharacter = 1u << 18,
  uoWantTabs = 1u << 20,
};
constexpr TUniEditOptions DefaultUniEditOptions = uoAutoIndent | uoBackspaceUnindents | uoCaretThroughTabs |
                                                  uoGroupUndo | uoInsertMode | uoScrollPastEOL | uoSmartTabs |
                                                  uoTripleClicks;

// Search options of SearchReplace.
using TSearchOptions = uint16_t;
enum TSearchOption : uint16_t {
  soBackwards = 1,
  soEntireScope = 2,
  soIgnoreNonSpacing = 4,
  soMatchCase = 8,
  soPrompt = 16,
  soRegularExpression = 32,
  soReplace = 64,
  soReplaceAll = 128,
  soSelectedOnly = 256,
  soSpaceCompress = 512,
  soWholeWord = 1024,
};

// Answers of OnReplaceText.
enum TReplaceAction { raCancel = 0, raSkip = 1, raReplace = 2, raReplaceAll = 3 };

// A snapshot of the control taken before a command.
struct TEditState {
  std::u16string Text;  // selected text, empty when taken without text
  TEditPoint Caret, BlockBegin, BlockEnd;
};

struct TBookmark {
  bool Visible = false;
  int X = 0;
  int Y = -1;
};

struct TBookmarkOptions {
  bool EnableKeys = true;
  bool GlyphsVisible = true;
  int LeftMargin = 2;
};

// The word at a position and its bounds (the end just after its last character).
struct TWordAt {
  std::u16string Word;
  TEditPoint Begin, End;
};

class TUniEditCore {
public:
  TUniEditCore();
  virtual ~TUniEditCore() = default;
  TUniEditCore(const TUniEditCore&) = delete;
  TUniEditCore& operator=(const TUniEditCore&) = delete;

  TSyntaxEditorStrings& Lines() { return lines; }
  const TSyntaxEditorStrings& Lines() const { return lines; }
  TUndoList& UndoList() { return undoList; }
  TKeyStrokes& Keystrokes() { return keystrokes; }

  // Text, lines joined with CR LF.
  std::u16string GetText() const { return lines.GetText(); }
  void SetText(const std::u16string& text);

  // Options.
  TUniEditOptions Options() const { return options; }
  void SetOptions(TUniEditOptions value);
  bool HasOption(TUniEditOption option) const { return (options & option) != 0; }
  void SetOption(TUniEditOption option, bool on) { SetOptions(on ? options | option : options & ~option); }

  int TabSize = 8;
  int BlockIndent = 2;
  int RightMargin = 80;
  int HighlightLine = -1;
  bool MultiLine = false;
  TBookmarkOptions BookmarkOptions;

  // Caret and selection.
  int CaretX() const { return caretX; }
  int CaretY() const { return caretY; }
  TEditPoint GetCaretXY() const { return {caretX, caretY}; }
  void SetCaretX(int x);
  void SetCaretY(int y);
  void SetCaretXY(TEditPoint p);
  TEditPoint BlockBegin() const { return blockBegin; }
  TEditPoint BlockEnd() const { return blockEnd; }
  void SetBlockBegin(TEditPoint p);
  void SetBlockEnd(TEditPoint p);
  bool SelAvail() const { return blockBegin != blockEnd && lines.Count() > 0; }
  TEditPoint SelStart() const { return MinPoint(blockBegin, blockEnd); }
  TEditPoint SelEnd() const { return MaxPoint(blockBegin, blockEnd); }
  bool IsPointInSelection(TEditPoint p) const;
  TEditState SaveState(bool withText) const;

  // Editing primitives: none of them records an undo step or fires Change.
  std::u16string LineText();
  void SetLineText(const std::u16string& s);
  std::u16string GetSelText() const;
  void SetSelText(const std::u16string& s);
  void DeleteSelection();
  void InsertText(const std::u16string& s);

  void ClearAll(bool undoable);
  void SelectAll();
  TWordAt WordAt(TEditPoint p) const;
  void SelectWordAt(TEditPoint p);

  void Undo();
  void Redo();
  bool CanUndo() const { return undoList.CanUndo(); }
  bool CanRedo() const { return undoList.CanRedo(); }

  bool GetModified() const { return modified || lines.Modified; }
  void SetModified(bool value);
  virtual void Change();

  void BeginUpdate();
  void EndUpdate();
  int UpdateLock() const { return updateLock; }

  // Repaint requests, by line.
  void InvalidateLine(int line) { InvalidateView(line, line); }
  void InvalidateLines(int a, int b);
  void InvalidateToBottom(int line) { InvalidateView(line, INT32_MAX); }

  // Tab layout and columns.
  std::vector<int> ComputeDistances(int line) const;  // columns taken by each character
  int LineLength(int line) const;
  int ColumnToIndex(TEditPoint p) const;
  int IndexToColumn(TEditPoint p) const;
  int NextColumn(int x, int line, bool force) const;
  int PrevColumn(int x, int line) const;
  int NextTabStop(int x) const { return TabSize * (x / TabSize + 1); }
  int SmartTabColumn(int x, int line, bool skipWord) const;
  int UnindentColumn(int x, int line) const;
  virtual TEditPoint NextWordPos();
  virtual TEditPoint PrevWordPos();
  void BlockIndentLines();
  void BlockUnindentLines();

  // Bookmarks 0-9.
  const TBookmark& Bookmark(int index) const { return bookmarks[index]; }
  void SetBookmark(int index, int x, int y);
  void ClearBookmark(int index);
  void GotoBookmark(int index);

  // Clipboard (UTF-16 text).
  void CopyToClipboard();
  void CutToClipboard();
  bool PasteFromClipboard();

  // Geometry and scrolling, in pixels and lines.
  int CharWidth() const { return charWidth; }
  int LineHeight() const { return lineHeight; }
  int MaxRightChar() const { return maxRightChar; }
  int MaxRightPixels() const { return maxRightChar * charWidth; }
  int OffsetX() const { return offsetX; }
  int OffsetY() const { return offsetY; }
  int TopLine() const { return 1 - offsetY; }
  int CharsInWindow() const { return std::max(0, (ClientWidth() - (GutterWidth() - 1) + 1) / charWidth); }
  int LinesInWindow() const { return ClientHeight() / lineHeight; }
  int GutterWidth() const { return 0; }
  void SetCharWidth(int w);
  void SetMaxRightChar(int n);
  void SetOffsetX(int a);
  void SetOffsetY(int a);
  void SetTopLine(int t);
  void EnsureCursorVisible();

  // Commands and keys.
  virtual void ExecuteCommand(TEditorCommand command, char16_t ch, const void* data);
  virtual void DoProcessCommand(TEditorCommand& command, char16_t& ch, const void* data);
  TEditorCommand TranslateKeyCode(uint16_t key, uint8_t shift) const;
  virtual void KeyDown(uint16_t& key, uint8_t shift);
  void KeyPress(char16_t ch);
  void KeyUp() { keyHandled = false; }
  virtual void ResetKeystrokes() { keystrokes.ResetDefaults(); }

  // Find and replace.
  int SearchReplace(const std::u16string& search, const std::u16string& replace, TSearchOptions options);
  void ReplaceSelection(const std::u16string& text);
  // The find event of the dialogs: true when a match was found (and selected).
  bool FindNextHandler(const std::u16string& findText);
  // The replace event: true when the dialog stays open.
  bool ReplaceHandler(const std::u16string& findText, const std::u16string& replaceText, bool replaceAll);

  // Events.
  std::function<void()> OnChange;
  std::function<void(int x, int y)> OnCaretChange;
  std::function<void()> OnModeChange;
  std::function<void(TEditorCommand& command, char16_t& ch, const void* data)> OnProcessCommand;
  std::function<void(TEditorCommand& command, char16_t& ch, const void* data)> OnProcessUserCommand;
  std::function<void(int index, int x, int y, bool& allow)> OnBookmark;
  std::function<TReplaceAction(const std::u16string& search, const std::u16string& replace, int line,
                               int startColumn, int endColumn)>
      OnReplaceText;

  // View hooks, called by the core; the window side overrides them.
  virtual void InvalidateView(int firstLine, int lastLine) {}
  virtual void ScrollView(int dxPixels, int dyLines) {}
  virtual void UpdateScrollBars() {}
  virtual void UpdateCaretPos() {}
  virtual void InitCaret() {}
  virtual void LinesChanged() {}
  // The text area in pixels: the control's default size until a window gives its own.
  virtual int ClientWidth() const { return 200; }
  virtual int ClientHeight() const { return 150; }
  virtual void SetClipboardText(const std::u16string& text);
  virtual bool GetClipboardText(std::u16string& text);
  virtual void FindCommand(TEditorCommand command) {}
  virtual void ProcessPendingEvents() {}
  // A multi-line insertion cut lines longer than MaxRightChar: the control's user warns the user.
  virtual void LinesTruncated() {}

protected:
  virtual void ModeChanged();
  virtual void CaretChanged();
  void SetLineHeight(int h) { lineHeight = h; }

private:
  TEditPoint ClampBlockPoint(TEditPoint p) const;
  void ClampCaretLine();
  void ApplyUndo(const TChange& change);
  void ApplyRedo(const TChange& change);
  void ShiftBookmarks(int fromLine, int delta);
  void RecordMove(const TEditState& before);
  void RecordDeletion(const std::u16string& removed, const TEditState& before, TEditPoint from, TEditPoint to);
  void DeleteRange(TEditPoint from, TEditPoint to);
  void MoveCaret(TEditorCommand command, const void* data);
  void DeleteLastChar();
  void DeleteChar();
  void DeleteLine();
  void LineBreak(bool insertLine);
  void TypeChar(char16_t ch);
  void TypeSmartTabOverSelection();
  void ScrollCommand(TEditorCommand command);
  void ToggleMarker(int index);
  void IndentLines(bool indent);
  std::u16string TextRange(TEditPoint from, TEditPoint to) const;

  TSyntaxEditorStrings lines;
  TUndoList undoList;
  TKeyStrokes keystrokes;
  TUniEditOptions options = DefaultUniEditOptions;
  int caretX = 0, caretY = 0;
  TEditPoint blockBegin, blockEnd;
  int offsetX = 0, offsetY = 0;
  int charWidth = 8, lineHeight = 16;
  int maxRightChar = 128;
  bool modified = false;
  int updateLock = 0;
  bool keyHandled = false;
  TBookmark bookmarks[10];
  std::u16string ownClipboard;
};

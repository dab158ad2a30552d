// The command processor of the wide-text edit control: key translation and every editor command.
#include <algorithm>

#include "editors/uniedit/unieditcore.h"

namespace {

// Turns keystrokes and typed characters into editor commands and carries them out on the text, the
// caret, the selection and the scroll position. KeyDown and KeyPress both end in ExecuteCommand,
// which first lets the handlers see or replace the command and then sends it to a helper. The
// editing helpers share one pattern: save the state, read the text about to go, edit, record an
// undo step, then call Change. That order matters, because the edit itself moves the caret and the
// selection. Points hold a display column and a line counted from 0, while string work needs
// character indices, hence the frequent ColumnToIndex and IndexToColumn.
const std::u16string lineBreak = u"\r\n";

// A negative count gives an empty string; unclamped it would convert to a huge unsigned length.
std::u16string spaces(int n) { return std::u16string(std::max(n, 0), u' '); }

// Commands that change the text: refused by a read-only control.
bool changesText(TEditorCommand c) {
  // The first test relies on the numeric order of the commands: whatever is numbered from
  // ecDeleteLastChar to ecChar is refused when read-only.
  return (c >= ecDeleteLastChar && c <= ecChar) || c == ecCut || c == ecPaste || c == ecBlockIndent ||
         c == ecBlockUnindent;
}

}  // namespace

// Command and character are passed by reference, so a handler can swap either one, or set ecNone
// to cancel the command.
void TUniEditCore::DoProcessCommand(TEditorCommand& command, char16_t& ch, const void* data) {
  if (command < ecUserFirst) {
    if (OnProcessCommand)
      OnProcessCommand(command, ch, data);
  } else if (OnProcessUserCommand) {
    OnProcessUserCommand(command, ch, data);
  }
}

// An unassigned key gives ecNone, which KeyDown takes as leave to let the key through.
TEditorCommand TUniEditCore::TranslateKeyCode(uint16_t key, uint8_t shift) const {
  int index = keystrokes.FindKeycode(key, shift);
  return index < 0 ? ecNone : keystrokes.Items(index).Command;
}

void TUniEditCore::KeyDown(uint16_t& key, uint8_t shift) {
  TEditorCommand command = TranslateKeyCode(key, shift);
  if (command == ecNone)
    return;
  // Zeroing the key marks it as consumed, and keyHandled makes KeyPress drop the character that
  // the same keystroke may also deliver.
  key = 0;
  keyHandled = true;
  ExecuteCommand(command, 0, nullptr);
}

void TUniEditCore::KeyPress(char16_t ch) {
  if (!keyHandled)
    ExecuteCommand(ecChar, ch, nullptr);
}

void TUniEditCore::ExecuteCommand(TEditorCommand command, char16_t ch, const void* data) {
  DoProcessCommand(command, ch, data);
  // Tested after the handlers have run, so the range check, the read-only check and the dispatch
  // all apply to the command they left behind.
  if (command == ecNone || command > ecRechercheSuive)
    return;
  if (HasOption(uoReadOnly) && changesText(command))
    return;
  // Both ranges depend on the numbering: plain moves run from ecLeft to ecGoto, and their
  // selecting twins from ecSelectLeft to ecSelectGoto.
  if ((command >= ecLeft && command <= ecGoto) || (command >= ecSelectLeft && command <= ecSelectGoto)) {
    MoveCaret(command, data);
    return;
  }
  if (command >= ecGotoMarker0 && command <= ecGotoMarker0 + 9) {
    if (BookmarkOptions.EnableKeys)
      GotoBookmark(command - ecGotoMarker0);
    return;
  }
  if (command >= ecToggleMarker0 && command <= ecToggleMarker0 + 9) {
    if (BookmarkOptions.EnableKeys)
      ToggleMarker(command - ecToggleMarker0);
    return;
  }
  switch (command) {
  case ecSelectAll:
    SelectAll();
    break;
  case ecDeleteLastChar:
    DeleteLastChar();
    break;
  case ecDeleteChar:
    DeleteChar();
    break;
  case ecDeleteWord:
  case ecDeleteLastWord:
  case ecDeleteBOL:
  case ecDeleteEOL: {
    // Both ends start at the caret and each command moves just one of them, so a command with
    // nothing to delete leaves an empty range.
    TEditPoint caret = GetCaretXY(), from = caret, to = caret;
    if (command == ecDeleteWord)
      to = NextWordPos();
    else if (command == ecDeleteLastWord)
      from = PrevWordPos();
    else if (command == ecDeleteBOL)
      from = {0, caretY};
    else
      to = {LineLength(caretY), caretY};
    TEditState before = SaveState(false);
    // With the caret past the line's end, ecDeleteEOL puts its target before the caret, so the
    // ends are sorted before use.
    TEditPoint a = MinPoint(from, to), b = MaxPoint(from, to);
    std::u16string removed = TextRange(a, b);
    // Nothing to remove means no undo step and no change notice.
    if (removed.empty())
      break;
    DeleteRange(a, b);
    RecordDeletion(removed, before, a, b);
    Change();
    break;
  }
  case ecDeleteLine:
    DeleteLine();
    break;
  case ecClearAll:
    ClearAll(true);
    Change();
    break;
  case ecLineBreak:
  case ecInsertLine:
    LineBreak(command == ecInsertLine);
    break;
  case ecChar:
    TypeChar(ch);
    break;
  case ecUndo:
    Undo();
    break;
  case ecRedo:
    Redo();
    break;
  case ecCut:
    if (SelAvail()) {
      CutToClipboard();
      Change();
    }
    break;
  case ecCopy:
    CopyToClipboard();
    break;
  case ecPaste:
    if (PasteFromClipboard())
      Change();
    break;
  case ecScrollUp:
  case ecScrollDown:
  case ecScrollLeft:
  case ecScrollRight:
    ScrollCommand(command);
    break;
  case ecInsertMode:
  case ecOverwriteMode:
  case ecToggleMode:
    // Toggling switches insert mode on only if it was off; every other case here except
    // ecInsertMode clears the flag.
    if (command == ecInsertMode || (command == ecToggleMode && !HasOption(uoInsertMode)))
      options |= uoInsertMode;
    else
      options &= ~uoInsertMode;
    InitCaret();
    ModeChanged();
    break;
  case ecBlockIndent:
  case ecBlockUnindent:
    if (SelAvail()) {
      IndentLines(command == ecBlockIndent);
      Change();
    }
    break;
  case ecRecherche:
  case ecRemplace:
  case ecRechercheSuive:
    FindCommand(command);
    break;
  default:
    break;  // numbers without an effect, ecDelete among them
  }
}

// Adds a caret step only if the caret really moved, so a move blocked at the edge of the text
// leaves no empty undo step. A change of selection alone is not recorded.
void TUniEditCore::RecordMove(const TEditState& before) {
  if (GetCaretXY() != before.Caret)
    undoList.AddChange(crCaret, u"", before.Caret, before.BlockBegin, before.BlockEnd, u"", GetCaretXY(), blockBegin,
                       blockEnd);
}

// Takes the deleted range separately from the saved state, because the range often differs from
// the selection the user had.
void TUniEditCore::RecordDeletion(const std::u16string& removed, const TEditState& before, TEditPoint from,
                                  TEditPoint to) {
  undoList.AddChangeFromEditor(crDelete, removed, before.Caret, from, to);
}

// Deletes by selecting the range and replacing it with nothing. The user's own selection is lost,
// so callers save the state and read the text beforehand.
void TUniEditCore::DeleteRange(TEditPoint from, TEditPoint to) {
  SetBlockBegin(from);
  SetBlockEnd(to);
  SetSelText(u"");
}

// Serves plain and selecting moves alike: a selecting command is its plain twin plus ecSelection,
// so subtracting that gives the move to make. Afterwards the selection is either extended to the
// new caret or restarted there.
void TUniEditCore::MoveCaret(TEditorCommand command, const void* data) {
  bool selecting = command > ecSelection;
  TEditorCommand base = selecting ? command - ecSelection : command;
  bool arrow = base <= ecDown;
  bool hadSelection = SelAvail();
  TEditState before = SaveState(false);
  // Page moves set the block end before the caret moves, so the anchor must already be in place.
  // An existing selection keeps its anchor; arrows set theirs after the move, from the saved
  // caret.
  if (selecting && !arrow && !hadSelection)
    SetBlockBegin(GetCaretXY());
  switch (base) {
  case ecLeft:
    // At column 0 the caret wraps to the end of the previous line only when it may not stand past
    // a line's end.
    if (caretX > 0)
      SetCaretX(PrevColumn(caretX, caretY));
    else if (!HasOption(uoScrollPastEOL) && caretY > 0)
      SetCaretXY({LineLength(caretY - 1), caretY - 1});
    break;
  case ecRight: {
    // With uoScrollPastEOL the caret just keeps going right; without it, a step beyond the line's
    // end goes to the start of the next line, if there is one.
    int next = NextColumn(caretX, caretY, false);
    if (HasOption(uoScrollPastEOL) || next <= LineLength(caretY))
      SetCaretX(next);
    else if (caretY < lines.Count() - 1)
      SetCaretXY({0, caretY + 1});
    break;
  }
  case ecUp:
    SetCaretY(caretY - 1);
    break;
  case ecDown:
    SetCaretY(caretY + 1);
    break;
  case ecWordLeft:
    SetCaretXY(PrevWordPos());
    break;
  case ecWordRight:
    SetCaretXY(NextWordPos());
    break;
  case ecLineStart:
    SetCaretX(0);
    break;
  case ecLineEnd:
    // Trimming comes before LineLength is read, so the caret lands after the last nonblank
    // character.
    if (!HasOption(uoKeepTrailingBlanks) && !HasOption(uoReadOnly) && caretY < lines.Count())
      lines.Put(caretY, TrimRightBlanks(lines[caretY]));
    SetCaretX(LineLength(caretY));
    break;
  case ecPageUp:
  case ecPageDown: {
    int step = base == ecPageUp ? -LinesInWindow() : LinesInWindow();
    TEditPoint target{caretX, caretY + step};
    if (selecting)
      SetBlockEnd(target);
    else
      SetBlockBegin(target);
    SetTopLine(TopLine() + step);
    SetCaretXY(target);
    break;
  }
  case ecPageLeft:
  case ecPageRight: {
    // offsetX is in pixels and falls as the view moves right. With 80 characters of 8 pixels, Page
    // Right takes it from 0 to -640 and the caret 80 columns on.
    int step = base == ecPageLeft ? -CharsInWindow() : CharsInWindow();
    SetOffsetX(offsetX - step * charWidth);
    SetCaretX(caretX + step);
    break;
  }
  case ecPageTop:
    SetCaretXY({caretX, TopLine() - 1});
    break;
  case ecPageBottom:
    SetCaretXY({caretX, TopLine() + LinesInWindow() - 2});
    break;
  case ecEditorTop:
    SetCaretXY({0, 0});
    break;
  case ecEditorBottom: {
    // An empty text would give -1 here, so the line is held at 0.
    int last = std::max(lines.Count() - 1, 0);
    SetTopLine(lines.Count() - LinesInWindow() + 1);
    SetCaretXY({LineLength(last), last});
    SetOffsetX(0);
    break;
  }
  case ecGoto:
    // The caller passes a TEditPoint through data; without one the caret stays put.
    if (data)
      SetCaretXY(*static_cast<const TEditPoint*>(data));
    break;
  }
  if (selecting) {
    if (arrow && !hadSelection)
      SetBlockBegin(before.Caret);
    // Uses the caret's actual position, which replaces the target a page move had set
    // provisionally.
    SetBlockEnd(GetCaretXY());
  } else {
    SetBlockBegin(GetCaretXY());
  }
  RecordMove(before);
}

// Backspace: removes the selection if there is one, otherwise a line break, a tab, a step of
// indentation or a single character, depending on where the caret stands. The state is saved with
// the selected text, since SetSelText destroys it before it can be recorded.
void TUniEditCore::DeleteLastChar() {
  TEditState before = SaveState(true);
  if (SelAvail()) {
    SetSelText(u"");
    RecordDeletion(before.Text, before, before.BlockBegin, before.BlockEnd);
    Change();
    return;
  }
  if (lines.Count() == 0)
    return;
  int y = caretY;
  // Past the line's end there is no character to remove, so the caret just steps back and a move
  // is recorded instead of a deletion.
  if (caretX > LineLength(y)) {
    SetCaretX(caretX - 1);
    SetBlockBegin(GetCaretXY());
    RecordMove(before);
    return;
  }
  const std::u16string line = lines[y];
  int i = ColumnToIndex(GetCaretXY());
  TEditPoint from, to;
  if (i == 0 && caretX == 0) {
    if (y == 0)
      return;
    from = {LineLength(y - 1), y - 1};  // joins the line to the previous one
    to = {0, y};
  } else if (i == 0) {
    from = {0, y};  // inside a leading tab: the tab goes
    to = {IndexToColumn({1, y}), y};
  } else if (HasOption(uoBackspaceUnindents) &&
             std::all_of(line.begin(), line.begin() + i, [](char16_t c) { return IsBlankChar(c); })) {
    from = {UnindentColumn(caretX, y), y};
    to = GetCaretXY();
  } else {
    // In "a", tab, "b" with tab stops every 8 columns, a caret at column 4 has index 1, whose
    // column 1 lies before the caret, so the tab goes. At column 8 the index is 2 and starts right
    // at the caret, so index 1, again the tab, goes.
    int start = IndexToColumn({i, y});
    int removed = start < caretX ? i : i - 1;  // a caret inside a tab removes that tab
    from = {IndexToColumn({removed, y}), y};
    to = {IndexToColumn({removed + 1, y}), y};
  }
  std::u16string removedText = TextRange(from, to);
  DeleteRange(from, to);
  // Joining two lines moves up everything below, so more than the one line needs repainting.
  if (from.Y < y)
    InvalidateToBottom(from.Y);
  RecordDeletion(removedText, before, from, to);
  Change();
}

// Delete: removes the selection, else the character at the caret, else the line break after it. At
// the end of the last line it does nothing and records nothing.
void TUniEditCore::DeleteChar() {
  TEditState before = SaveState(true);
  if (SelAvail()) {
    SetSelText(u"");
    RecordDeletion(before.Text, before, before.BlockBegin, before.BlockEnd);
    Change();
    return;
  }
  if (lines.Count() == 0)
    return;
  int y = caretY;
  int i = ColumnToIndex(GetCaretXY());
  TEditPoint from, to;
  if (i < static_cast<int>(lines[y].size())) {
    from = {IndexToColumn({i, y}), y};
    to = {IndexToColumn({i + 1, y}), y};
  } else if (y < lines.Count() - 1) {
    from = GetCaretXY();  // appends the next line, padded to the caret
    to = {0, y + 1};
  } else {
    return;
  }
  std::u16string removedText = TextRange(from, to);
  DeleteRange(from, to);
  RecordDeletion(removedText, before, from, to);
  Change();
}

void TUniEditCore::DeleteLine() {
  if (lines.Count() == 0)
    return;
  // Saved before the caret goes to column 0, so that undo can return it to its old column.
  TEditState before = SaveState(false);
  SetCaretX(0);
  SetBlockBegin(GetCaretXY());
  int y = caretY;
  TEditPoint from, to;
  if (y < lines.Count() - 1) {
    from = {0, y};
    to = {0, y + 1};
  } else if (y > 0) {
    // The last line goes with the line break before it, so that undo puts it back below its neighbour.
    from = {LineLength(y - 1), y - 1};
    to = {LineLength(y), y};
  } else {
    from = {0, 0};
    to = {LineLength(0), 0};
  }
  std::u16string removed = TextRange(from, to);
  DeleteRange(from, to);
  if (y == 0 && lines.Count() == 1)
    lines.Delete(0);
  SetCaretXY({0, std::min(y, std::max(lines.Count() - 1, 0))});
  SetBlockBegin(GetCaretXY());
  RecordDeletion(removed, before, from, to);
  Change();
  InvalidateToBottom(std::max(y - 1, 0));
}

void TUniEditCore::LineBreak(bool insertLine) {
  if (SelAvail()) {
    TEditState before = SaveState(false);
    TEditPoint s = SelStart(), e = SelEnd();
    // Blanks just before the selection would be left trailing, so the replaced range grows to take
    // them in. With "foo   bar" selected from column 6, the start moves back to 3, and oldText
    // includes the three blanks for undo.
    if (!HasOption(uoKeepTrailingBlanks) && s.Y < lines.Count()) {
      const std::u16string& line = lines[s.Y];
      int i = std::min(ColumnToIndex(s), static_cast<int>(line.size()));
      while (i > 0 && IsBlankChar(line[i - 1]))
        --i;
      s = {std::min(s.X, IndexToColumn({i, s.Y})), s.Y};
    }
    std::u16string oldText = TextRange(s, e);
    SetBlockBegin(s);
    SetBlockEnd(e);
    SetSelText(lineBreak);
    if (insertLine)
      SetCaretXY(MinPoint(before.BlockBegin, before.BlockEnd));
    undoList.AddChange(crReplace, oldText, before.Caret, s, e, lineBreak, GetCaretXY(), s, {0, s.Y + 1});
    Change();
    return;
  }
  if (!MultiLine)
    return;
  TEditState before = SaveState(false);
  ClampCaretLine();
  int y = caretY;
  std::u16string line = lines[y];
  int a = ColumnToIndex(GetCaretXY());
  // Padding up to the caret also keeps substr(a) valid, which throws when a is past the end.
  if (static_cast<int>(line.size()) < a)
    line.resize(a, u' ');
  // Worked out before the line is cut, while line y still holds its whole text.
  int indent = HasOption(uoAutoIndent) ? SmartTabColumn(0, y + 1, false) : 0;
  lines.Put(y, line.substr(0, a));
  lines.Insert(y + 1, spaces(indent) + line.substr(a));
  ShiftBookmarks(insertLine ? y : y + 1, 1);
  TEditPoint cut{IndexToColumn({a, y}), y};
  if (!insertLine)
    SetCaretXY({indent, y + 1});
  InvalidateToBottom(y);
  // The indentation is part of the inserted text. Splitting "  abcd" at column 4 with an indent of
  // 2 records the break plus two spaces, from column 4 of line y to column 2 of the next.
  undoList.AddChange(crInsert, u"", before.Caret, before.BlockBegin, before.BlockEnd, lineBreak + spaces(indent),
                     GetCaretXY(), cut, {indent, y + 1});
  Change();
}

void TUniEditCore::TypeChar(char16_t ch) {
  // Control characters other than tab are dropped, as is 127; Enter and Backspace act through
  // their commands.
  if ((ch < 32 && ch != u'\t') || ch == 127)
    return;
  bool tab = ch == u'\t';
  if (SelAvail()) {
    if (tab && HasOption(uoSmartTabs)) {
      TypeSmartTabOverSelection();
      return;
    }
    TEditState before = SaveState(true);
    TEditPoint start = SelStart();
    // Without uoUseTabCharacter a tab replaces the selection with TabSize spaces, whatever the
    // column.
    std::u16string text = tab && !HasOption(uoUseTabCharacter) ? spaces(TabSize) : std::u16string(1, ch);
    SetSelText(text);
    undoList.AddChange(crReplace, before.Text, before.Caret, before.BlockBegin, before.BlockEnd, text, GetCaretXY(),
                       start, GetCaretXY());
    Change();
    return;
  }
  TEditState before = SaveState(false);
  ClampCaretLine();
  int y = caretY;
  std::u16string line = lines[y];
  int a = ColumnToIndex(GetCaretXY());
  if (static_cast<int>(line.size()) < a)
    line.resize(a, u' ');  // a caret past the line's end: spaces up to it
  // While the character is placed the caret may pass the line's end.
  TUniEditOptions saved = options;
  // The old options come back only at the end of the method, so an early return added in between
  // would leave this one switched on.
  options |= uoScrollPastEOL;
  bool changed = true;
  if (HasOption(uoInsertMode)) {
    std::u16string text;
    if (tab && HasOption(uoUseTabCharacter)) {
      text = u"\t";
    } else if (tab) {
      // Without smart tabs the width is fixed and not aligned to a stop: from column 3 with
      // TabSize 4, four spaces lead to column 7.
      int c = HasOption(uoSmartTabs) ? SmartTabColumn(caretX, y, true) : caretX + TabSize;
      text = spaces(c - caretX);
    } else {
      int start = IndexToColumn({a, y});
      // With a tab over columns 0 to 7 and the caret at 3, three spaces and the character go in
      // before the tab.
      if (a < static_cast<int>(line.size()) && start < caretX)
        text = spaces(caretX - start);  // inside a tab: spaces fill the gap before the character
      text += ch;
    }
    changed = !text.empty();
    if (changed) {
      TEditPoint from{IndexToColumn({a, y}), y};
      line.insert(a, text);
      lines.Put(y, line);
      SetCaretX(IndexToColumn({a + static_cast<int>(text.size()), y}));
      undoList.AddChange(crInsert, u"", before.Caret, before.BlockBegin, before.BlockEnd, text, GetCaretXY(), from,
                         GetCaretXY());
    }
  } else if (tab) {
    // In overwrite mode a tab only moves the caret to the next stop, so it is recorded as a move
    // and Change is not called.
    SetCaretX(NextTabStop(caretX));
    RecordMove(before);
    changed = false;
  } else {
    // Stays empty when the character is appended at the line's end, which tells undo that nothing
    // was overwritten.
    std::u16string old;
    if (a < static_cast<int>(line.size())) {
      old = line.substr(a, 1);
      line[a] = ch;
    } else {
      line += ch;
    }
    lines.Put(y, line);
    SetCaretX(NextColumn(caretX, y, false));
    undoList.AddChange(crOverwrite, old, before.Caret, {}, {}, std::u16string(1, ch), GetCaretXY());
  }
  options = saved;
  SetBlockBegin(GetCaretXY());
  // When the caret passes the right edge the view jumps up to 25 columns, not one, so it need not
  // scroll at each key. The limit of CharsInWindow() - 1 keeps the caret in view in a narrow
  // window.
  if (caretX >= -offsetX / charWidth + CharsInWindow())
    SetOffsetX(offsetX - std::min(25, CharsInWindow() - 1) * charWidth);
  if (changed)
    Change();
}

// Tab over a selection with smart tabs: spaces go in at the caret and the selection stays, following its text.
// The step is recorded over the whole stretch from the caret or selection start to the caret or selection end,
// so that undo takes the spaces out again.
void TUniEditCore::TypeSmartTabOverSelection() {
  int c = SmartTabColumn(caretX, caretY, true);
  int n = c - caretX;
  if (n <= 0)
    return;
  TEditState before = SaveState(false);
  TEditPoint caret = GetCaretXY(), s = SelStart(), e = SelEnd();
  TEditPoint from = MinPoint(caret, s), oldTo = MaxPoint(caret, e), newTo = oldTo;
  std::u16string oldText = TextRange(from, oldTo);
  std::u16string line = lines[caretY];
  int a = ColumnToIndex(caret);
  if (static_cast<int>(line.size()) < a)
    line.resize(a, u' ');
  line.insert(a, spaces(n));
  lines.Put(caretY, line);
  // With the caret at the start of a selection from 4 to 8 and n = 4, both ends shift, giving 8 to
  // 12. With the caret at its end, only the end moves, to 12, and the new spaces join the
  // selection.
  TEditPoint newS = s, newE = e;
  if (s.Y == caretY && s.X >= caretX) {
    newS.X += n;
    if (e.Y == caretY)
      newE.X += n;
  } else if (e.Y == caretY && e.X <= caretX) {
    newE.X = c;
  }
  if (newTo.Y == caretY)
    newTo.X += n;
  // SelStart and SelEnd are in text order, so the direction of the selection is noted here and
  // restored below.
  bool anchorFirst = !PointBefore(blockEnd, blockBegin);
  SetCaretX(c);
  blockBegin = anchorFirst ? newS : newE;
  blockEnd = anchorFirst ? newE : newS;
  InvalidateLine(caretY);
  undoList.AddChange(crReplace, oldText, before.Caret, from, oldTo, TextRange(from, newTo), GetCaretXY(), from,
                     newTo);
  Change();
}

// Scrolls by one line or one column. The caret stays where it is in the text unless that leaves it
// outside the view, when it is pulled to the nearest visible line or column; only such a move is
// recorded.
void TUniEditCore::ScrollCommand(TEditorCommand command) {
  TEditState before = SaveState(false);
  if (command == ecScrollUp || command == ecScrollDown) {
    SetTopLine(TopLine() + (command == ecScrollUp ? -1 : 1));
    int first = TopLine() - 1, last = TopLine() + LinesInWindow() - 2;
    if (caretY < first)
      SetCaretY(first);
    else if (caretY > last)
      SetCaretY(last);
  } else {
    SetOffsetX(offsetX + (command == ecScrollLeft ? charWidth : -charWidth));
    int first = -offsetX / charWidth, last = first + CharsInWindow() - 1;
    if (command == ecScrollLeft && caretX > last)
      SetCaretX(last);
    else if (command == ecScrollRight && caretX < first)
      SetCaretX(first);
  }
  RecordMove(before);
}

void TUniEditCore::ToggleMarker(int index) {
  // Read before the bookmark is cleared. A marker already on the caret's line is just removed; one
  // elsewhere moves to the caret.
  bool onCaretLine = bookmarks[index].Y == caretY;
  ClearBookmark(index);
  if (!onCaretLine)
    SetBookmark(index, caretX, caretY);
}

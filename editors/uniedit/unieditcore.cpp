// The wide-text edit control's state and editing primitives: caret, selection, inserting and deleting text,
// bookmarks, clipboard and scrolling.
#include "editors/uniedit/unieditcore.h"

#include <algorithm>

namespace {

const std::u16string lineBreak = u"\r\n";

// Digits and the underscore belong to words, so "var_1" is one word, while the apostrophe splits
// "don't" in two.
bool isWordChar(char16_t c) {
  if (c < 128)
    return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  // Letters of the accented and other scripts; Latin-1 signs and general punctuation are not part of words.
  return (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && !IsBlankChar(c));
}

}  // namespace

TUniEditCore::TUniEditCore() : lines(*this), undoList(*this) {
  lines.OnTextSet = [this] {
    // The caret line index of the old text means nothing in the new one: no trimming on the way to (0, 0).
    caretY = 0;
    // Count itself is allowed: it denotes the position after the last line, as in ClampBlockPoint.
    blockBegin.Y = std::min(blockBegin.Y, lines.Count());
    blockEnd.Y = std::min(blockEnd.Y, lines.Count());
    SetCaretXY({0, 0});
    SetOffsetX(0);
    SetOffsetY(0);
    // Undo records hold positions in the old text and cannot be applied to the new one.
    undoList.ClearList();
  };
  ResetKeystrokes();
}

void TUniEditCore::SetText(const std::u16string& text) {
  lines.SetText(text);
  InvalidateView(0, INT32_MAX);
}

void TUniEditCore::SetOptions(TUniEditOptions value) {
  if (value == options)
    return;
  options = value;
  InvalidateView(0, INT32_MAX);
}

// ---- Caret and selection ----

void TUniEditCore::SetCaretX(int x) {
  x = std::max(x, 0);
  if (x == caretX)
    return;
  // Without uoScrollPastEOL the limit follows the caret's line: if LineLength is 5, a request for
  // 9 gives 6. The line must therefore be set before the column.
  caretX = HasOption(uoScrollPastEOL) ? std::min(x, maxRightChar) : std::min(x, LineLength(caretY) + 1);
  EnsureCursorVisible();
  if (updateLock == 0) {
    UpdateCaretPos();
    CaretChanged();
  }
}

void TUniEditCore::SetCaretY(int y) {
  if (y < 0 || lines.Count() == 0)
    y = 0;
  else if (y > lines.Count() - 1)
    y = lines.Count() - 1;
  if (y == caretY)
    return;
  // Trailing blanks are removed when the caret leaves a line, so this runs before caretY changes.
  // The range test covers a list that has shrunk below the old caret line.
  if (caretY < lines.Count() && !HasOption(uoKeepTrailingBlanks) && !HasOption(uoReadOnly))
    lines.Put(caretY, TrimRightBlanks(lines[caretY]));
  caretY = y;
  // Coming from column 20 to a line of 8 characters puts the caret at 8. SetCaretX then does the
  // scrolling and the notifications, hence the return.
  if (!HasOption(uoScrollPastEOL) && y < lines.Count() && static_cast<int>(lines[y].size()) < caretX) {
    SetCaretX(static_cast<int>(lines[y].size()));
    return;
  }
  EnsureCursorVisible();
  if (updateLock == 0) {
    UpdateCaretPos();
    CaretChanged();
  }
}

void TUniEditCore::SetCaretXY(TEditPoint p) {
  // The lock merges both moves into one notification. Y goes first because SetCaretX limits the
  // column by the line the caret is on. At the outermost level the hooks run even if the position
  // did not change.
  ++updateLock;
  SetCaretY(p.Y);
  SetCaretX(p.X);
  if (--updateLock == 0) {
    UpdateCaretPos();
    UpdateScrollBars();
    CaretChanged();
  }
}

// Selection ends stay within MaxRightChar columns, or within the line when a longer line was kept whole.
TEditPoint TUniEditCore::ClampBlockPoint(TEditPoint p) const {
  // Y may equal Count, which lets a selection reach past the last line break.
  p.Y = std::clamp(p.Y, 0, lines.Count());
  p.X = std::clamp(p.X, 0, std::max(maxRightChar, LineLength(p.Y) + 1));
  return p;
}

void TUniEditCore::SetBlockBegin(TEditPoint p) {
  p = ClampBlockPoint(p);
  if (updateLock == 0 && SelAvail())
    InvalidateLines(blockBegin.Y, blockEnd.Y);
  // Both ends are set, so this collapses the selection; callers that select a range must call
  // SetBlockEnd afterwards.
  blockBegin = blockEnd = p;
}

void TUniEditCore::SetBlockEnd(TEditPoint p) {
  p = ClampBlockPoint(p);
  if (p == blockEnd)
    return;
  // Just the stretch between the old and the new end changes its look, whichever way the end
  // moved.
  if (updateLock == 0)
    InvalidateLines(p.Y, blockEnd.Y);
  blockEnd = p;
}

bool TUniEditCore::IsPointInSelection(TEditPoint p) const {
  if (!SelAvail())
    return false;
  TEditPoint s = SelStart(), e = SelEnd();
  bool inside;
  if (s.Y == e.Y)
    inside = p.Y == s.Y && p.X >= s.X && p.X <= e.X;
  else
    inside = (p.Y > s.Y && p.Y < e.Y) || (p.Y == s.Y && p.X >= s.X) || (p.Y == e.Y && p.X <= e.X);
  // On the last selected line a point at or after the end of the text is outside: with a line of
  // length 5 selected from 0 to 5, column 4 is inside and 5 is not.
  if (inside && p.Y == e.Y)
    inside = p.X < LineLength(e.Y);
  return inside;
}

TEditState TUniEditCore::SaveState(bool withText) const {
  return TEditState{withText ? GetSelText() : std::u16string(), GetCaretXY(), blockBegin, blockEnd};
}

// ---- Editing primitives ----

std::u16string TUniEditCore::LineText() {
  if (lines.Count() == 0) {
    // Giving an empty list its first line is not an edit, so the modified flag is put back.
    bool wasModified = lines.Modified;
    lines.Add(u"");
    lines.Modified = wasModified;
  }
  return caretY < lines.Count() ? lines[caretY] : std::u16string();
}

// Makes sure the caret stands on an existing line: an empty list gets its first line.
void TUniEditCore::ClampCaretLine() {
  // Called for its side effect; the returned text is not used.
  LineText();
  if (caretY >= lines.Count())
    SetCaretY(lines.Count() - 1);
}

void TUniEditCore::SetLineText(const std::u16string& s) {
  if (lines.Count() == 0)
    lines.Add(u"");
  if (caretY < lines.Count())
    lines.Put(caretY, s);
}

// The text between two points, lines separated by CR LF; a point on the line after the last ends the text there.
std::u16string TUniEditCore::TextRange(TEditPoint from, TEditPoint to) const {
  auto lineAt = [this](int y) { return y < lines.Count() ? lines[y] : std::u16string(); };
  auto part = [](const std::u16string& s, int a, int b) {
    a = std::min(a, static_cast<int>(s.size()));
    b = std::min(b, static_cast<int>(s.size()));
    return a < b ? s.substr(a, b - a) : std::u16string();
  };
  int a = ColumnToIndex(from), b = ColumnToIndex(to);
  if (from.Y == to.Y)
    return part(lineAt(from.Y), a, b);
  // The helper limits INT32_MAX to the line's size, meaning "to the end of the line". Over
  // "alpha", "beta", "gamma", the range from index 3 of the first to index 2 of the last gives
  // "ha", "beta" and "ga" joined by CR LF.
  std::u16string text = part(lineAt(from.Y), a, INT32_MAX);
  for (int y = from.Y + 1; y < to.Y; ++y)
    text += lineBreak + lineAt(y);
  text += lineBreak;
  if (to.Y < lines.Count())
    text += part(lines[to.Y], 0, b);
  return text;
}

std::u16string TUniEditCore::GetSelText() const {
  if (!SelAvail())
    return {};
  return TextRange(SelStart(), SelEnd());
}

void TUniEditCore::SetSelText(const std::u16string& s) {
  // Replaces the selection, or inserts at the caret when there is none; an empty string just
  // deletes. Recording the change for undo is left to the caller, which must save its state
  // beforehand.
  lines.BeginUpdate();
  InvalidateToBottom(SelStart().Y);
  if (SelAvail())
    DeleteSelection();
  InsertText(s);
  // DeleteSelection leaves the block points as they were, so they are collapsed onto the caret
  // here.
  SetBlockBegin(GetCaretXY());
  lines.EndUpdate();
}

void TUniEditCore::DeleteSelection() {
  TEditPoint s = SelStart(), e = SelEnd();
  if (s.Y >= lines.Count())
    return;
  // The caret goes first, so that leaving its line trims the line while it still holds its own text.
  SetCaretXY(s);
  // The indexes and the line are read after the caret move, since that move may have trimmed or
  // limited something.
  int a = ColumnToIndex(s), b = ColumnToIndex(e);
  std::u16string first = s.Y < lines.Count() ? lines[s.Y] : std::u16string();
  if (s.Y == e.Y) {
    if (a < static_cast<int>(first.size()))
      first.erase(a, std::min(b, static_cast<int>(first.size())) - a);
    lines.Put(s.Y, first);
    return;
  }
  // This cuts the line at the selection start, or pads it: a start at index 8 on a line of 5
  // characters adds 3 blanks.
  first.resize(std::max(a, 0), u' ');
  if (e.Y < lines.Count() && b < static_cast<int>(lines[e.Y].size()))
    first += lines[e.Y].substr(b);
  for (TBookmark& mark : bookmarks) {
    if (mark.Y >= e.Y)
      mark.Y -= e.Y - s.Y;
    else if (mark.Y > s.Y)
      mark.Y = s.Y;
  }
  // Deleting from the bottom up keeps the remaining indexes valid. The minimum is needed because
  // the selection may end on the line after the last.
  for (int y = std::min(e.Y, lines.Count() - 1); y > s.Y; --y)
    lines.Delete(y);
  lines.Put(s.Y, first);
}

void TUniEditCore::InsertText(const std::u16string& s) {
  if (s.empty())
    return;
  std::vector<std::u16string> pieces = SplitLines(s);
  ClampCaretLine();
  std::u16string line = lines[caretY];
  int a = ColumnToIndex(GetCaretXY());
  // A caret beyond the end of the line has its gap filled with blanks, so the text lands in the
  // column where the caret stands.
  if (static_cast<int>(line.size()) < a)
    line.resize(a, u' ');
  if (pieces.size() == 1) {
    line.insert(a, pieces[0]);
    lines.Put(caretY, line);
    SetCaretX(IndexToColumn({a + static_cast<int>(pieces[0].size()), caretY}));
    return;
  }
  // The first line and the middle pieces are cut to MaxRightChar characters; the last piece with the
  // old line's tail is inserted whole. A cut is told once.
  bool truncated = false;
  auto cut = [&](std::u16string text) {
    if (static_cast<int>(text.size()) > maxRightChar) {
      text.resize(static_cast<size_t>(maxRightChar));
      truncated = true;
    }
    return text;
  };
  // Saved before the first line is overwritten. Inserting the pieces "X", "Y", "Z" at index 3 of
  // "abcdef" gives "abcX", "Y" and "Zdef", with the caret after the Z.
  std::u16string tail = line.substr(a);
  int y = caretY;
  int extra = static_cast<int>(pieces.size()) - 1;
  lines.Put(y, cut(line.substr(0, a) + pieces[0]));
  for (int i = 1; i < extra; ++i)
    lines.Insert(y + i, cut(pieces[i]));
  // A mark on the split line moves too, so it goes with the tail.
  ShiftBookmarks(y, extra);
  lines.Insert(y + extra, pieces.back() + tail);
  // This has to follow the insertions, because SetCaretY limits the line to those that exist.
  SetCaretXY({IndexToColumn({static_cast<int>(pieces.back().size()), y + extra}), y + extra});
  if (truncated)
    LinesTruncated();
}

void TUniEditCore::ClearAll(bool undoable) {
  if (lines.Count() == 0)
    return;
  BeginUpdate();
  TEditState before;
  if (undoable) {
    // Selecting everything first lets SaveState pick up the whole text for the undo record.
    SelectAll();
    before = SaveState(true);
  }
  lines.Clear();
  // The fields are set directly because the list is already empty; EndUpdate reports the new
  // caret.
  blockBegin = blockEnd = {0, 0};
  caretX = caretY = 0;
  if (undoable)
    undoList.AddChangeFromEditor(crDelete, before.Text, before.Caret, before.BlockBegin, before.BlockEnd);
  EndUpdate();
  // Without a record of this deletion, the older ones would refer to text that is gone.
  if (!undoable)
    undoList.ClearList();
}

void TUniEditCore::SelectAll() {
  if (lines.Count() == 0)
    return;
  // The state before selecting is recorded, so that undo can bring back the earlier caret and
  // selection.
  TEditState before = SaveState(false);
  int last = lines.Count() - 1;
  SetBlockBegin({0, 0});
  SetBlockEnd({LineLength(last) + 1, last});
  SetCaretXY({LineLength(last) + 1, last});
  InvalidateView(0, INT32_MAX);
  undoList.AddChange(crCaret, u"", before.Caret, before.BlockBegin, before.BlockEnd, u"", GetCaretXY(), blockBegin,
                     blockEnd);
}

TWordAt TUniEditCore::WordAt(TEditPoint p) const {
  // When no word is found, both ends remain at p, and SelectWordAt then just places the caret with
  // an empty selection.
  TWordAt result{u"", p, p};
  if (p.Y < 0 || p.Y >= lines.Count())
    return result;
  const std::u16string& line = lines[p.Y];
  int n = static_cast<int>(line.size());
  int i = ColumnToIndex(p);
  // A position just after a word (the caret at its end) also designates it.
  if ((i >= n || !isWordChar(line[i])) && i > 0 && i <= n && isWordChar(line[i - 1]))
    --i;
  if (i >= n || !isWordChar(line[i]))
    return result;
  // The end is exclusive. In "foo bar", index 3 is the blank, the step back leads to 2, and the
  // scan yields "foo" from 0 to 3.
  int begin = i, end = i;
  while (begin > 0 && isWordChar(line[begin - 1]))
    --begin;
  while (end < n && isWordChar(line[end]))
    ++end;
  result.Word = line.substr(begin, end - begin);
  result.Begin = {IndexToColumn({begin, p.Y}), p.Y};
  result.End = {IndexToColumn({end, p.Y}), p.Y};
  return result;
}

void TUniEditCore::SelectWordAt(TEditPoint p) {
  TWordAt word = WordAt(p);
  SetBlockBegin(word.Begin);
  SetBlockEnd(word.End);
  SetCaretXY(word.End);
}

void TUniEditCore::SetModified(bool value) {
  modified = value;
  lines.Modified = value;
}

void TUniEditCore::Change() {
  modified = true;
  if (OnChange)
    OnChange();
}

void TUniEditCore::BeginUpdate() { ++updateLock; }

void TUniEditCore::EndUpdate() {
  // Calls nest, and an EndUpdate without a matching BeginUpdate is ignored. Releasing the last
  // lock runs the hooks that were held back.
  if (updateLock == 0 || --updateLock > 0)
    return;
  UpdateScrollBars();
  UpdateCaretPos();
  CaretChanged();
  InvalidateView(0, INT32_MAX);
}

void TUniEditCore::InvalidateLines(int a, int b) {
  // Equal lines repaint from there down to the bottom; different ones repaint the range between
  // them, in either order.
  if (a == b)
    InvalidateToBottom(a);
  else
    InvalidateView(std::min(a, b), std::max(a, b));
}

void TUniEditCore::ModeChanged() {
  if (OnModeChange)
    OnModeChange();
}

void TUniEditCore::CaretChanged() {
  if (updateLock == 0 && OnCaretChange)
    OnCaretChange(caretX, caretY);
}

// ---- Bookmarks ----

void TUniEditCore::ShiftBookmarks(int fromLine, int delta) {
  // A cleared mark sits on line -1 and so is not moved when fromLine is 0 or more.
  for (TBookmark& mark : bookmarks)
    if (mark.Y >= fromLine)
      mark.Y += delta;
}

void TUniEditCore::SetBookmark(int index, int x, int y) {
  if (index < 0 || index > 9 || y > lines.Count())
    return;
  // The handler is asked before anything changes and can refuse by clearing allow.
  bool allow = true;
  if (OnBookmark)
    OnBookmark(index, x, y, allow);
  if (!allow)
    return;
  bookmarks[index] = {true, x, y};
  InvalidateLine(y);
}

void TUniEditCore::ClearBookmark(int index) {
  if (index < 0 || index > 9 || !bookmarks[index].Visible)
    return;
  bool allow = true;
  if (OnBookmark)
    OnBookmark(index, bookmarks[index].X, bookmarks[index].Y, allow);
  if (!allow)
    return;
  bookmarks[index].Visible = false;
  InvalidateLine(bookmarks[index].Y);
  // Reset after the repaint, which still needs the old line.
  bookmarks[index].Y = -1;
}

void TUniEditCore::GotoBookmark(int index) {
  if (index < 0 || index > 9)
    return;
  SetCaretXY({bookmarks[index].X, bookmarks[index].Y});
  // The caret setters return early when the position is unchanged, so a caret already on the mark
  // but scrolled out of view needs this call.
  EnsureCursorVisible();
}

// ---- Clipboard ----

void TUniEditCore::SetClipboardText(const std::u16string& text) { ownClipboard = text; }

// This default pair works on a text kept inside the object; TUniEdit overrides both with the
// system clipboard. False means there is nothing to paste.
bool TUniEditCore::GetClipboardText(std::u16string& text) {
  text = ownClipboard;
  return !text.empty();
}

void TUniEditCore::CopyToClipboard() {
  if (SelAvail())
    SetClipboardText(GetSelText());
}

void TUniEditCore::CutToClipboard() {
  if (!SelAvail())
    return;
  // The text and positions must be saved first, since SetSelText removes them.
  TEditState before = SaveState(true);
  CopyToClipboard();
  SetSelText(u"");
  undoList.AddChangeFromEditor(crDelete, before.Text, before.Caret, before.BlockBegin, before.BlockEnd);
}

bool TUniEditCore::PasteFromClipboard() {
  std::u16string text;
  if (!GetClipboardText(text))
    return false;
  TEditState before = SaveState(true);
  // The pasted text begins where the selection began, or at the caret. This is taken before the
  // replacement, and the undo record uses it with the new caret to span the pasted text.
  TEditPoint start = SelAvail() ? SelStart() : GetCaretXY();
  SetSelText(text);
  undoList.AddChange(crReplace, before.Text, before.Caret, before.BlockBegin, before.BlockEnd, text, GetCaretXY(),
                     start, GetCaretXY());
  return true;
}

// ---- Geometry and scrolling ----

void TUniEditCore::SetCharWidth(int w) {
  // Zero and negative widths are refused because EnsureCursorVisible divides by this value.
  if (w == charWidth || w <= 0)
    return;
  charWidth = w;  // MaxRightChar stays the same number of columns
  InvalidateView(0, INT32_MAX);
}

void TUniEditCore::SetMaxRightChar(int n) {
  if (n == maxRightChar)
    return;
  maxRightChar = n;
  InvalidateView(0, INT32_MAX);
  UpdateScrollBars();
}

void TUniEditCore::SetOffsetX(int a) {
  const int g = GutterWidth() - 1;
  // With a client width of 400, 640 text pixels and g at 29, the lowest offset is -269. If
  // everything fits, that limit turns positive and the outer minimum gives 0.
  a = std::min(std::max(a, ClientWidth() - MaxRightPixels() - g), 0);
  if (a == offsetX)
    return;
  int dx = a - offsetX;
  offsetX = a;
  ScrollView(dx, 0);
  if (updateLock == 0) {
    UpdateCaretPos();
    UpdateScrollBars();
  }
}

void TUniEditCore::SetOffsetY(int a) {
  // 100 lines with 20 in the window allow offsets from -80 to 0; a text shorter than the window
  // stays at 0.
  a = std::min(std::max(a, LinesInWindow() - lines.Count()), 0);
  if (a == offsetY)
    return;
  int dy = a - offsetY;
  offsetY = a;
  ScrollView(0, dy);
  if (updateLock == 0) {
    UpdateCaretPos();
    UpdateScrollBars();
  }
}

void TUniEditCore::SetTopLine(int t) {
  t = std::max(t, 1);
  if (t == TopLine())
    return;
  t = std::min(t, lines.Count());
  SetOffsetY(1 - t);
}

void TUniEditCore::EnsureCursorVisible() {
  // The first visible column: offset -80 at width 8 gives 10. Past the right side, caret 75 with
  // 50 characters in the window gives offset -200, so column 25 comes first.
  int first = -offsetX / charWidth;
  if (caretX < first)
    SetOffsetX(-caretX * charWidth);
  else if (caretX >= first + CharsInWindow())
    SetOffsetX((CharsInWindow() - caretX) * charWidth);
  if (caretY < TopLine() - 1)
    SetTopLine(caretY + 1);
  else if (caretY > TopLine() + LinesInWindow() - 2)
    SetTopLine(caretY - LinesInWindow() + 2);
}

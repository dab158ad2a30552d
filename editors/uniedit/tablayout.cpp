// Tab layout of the wide-text edit control: columns and character positions, tab stops, word positions and
// block indent.
#include <algorithm>

#include "editors/uniedit/unieditcore.h"

namespace {
const std::u16string lineBreak = u"\r\n";
}  // namespace

// Gives one width per character, so that the other column methods can walk a line by adding them
// up. A tab's width depends on where it starts: with TabSize 8, "ab\tc" gives 1, 1, 6, 1. A line
// number out of range gives an empty list, which callers treat as a line of no characters.
std::vector<int> TUniEditCore::ComputeDistances(int line) const {
  std::vector<int> advances;
  if (line < 0 || line >= lines.Count())
    return advances;
  const std::u16string& text = lines[line];
  advances.reserve(text.size());
  int s = 0;
  for (char16_t c : text) {
    int advance = c == u'\t' ? TabSize * (s / TabSize + 1) - s : 1;
    advances.push_back(advance);
    s += advance;
  }
  return advances;
}

int TUniEditCore::LineLength(int line) const {
  int sum = 0;
  for (int advance : ComputeDistances(line))
    sum += advance;
  return sum;
}

// A column inside a tab gives the tab's own index, and columns past the end count one index each.
// For "\tx" with TabSize 8, column 5 gives 0 and column 11 gives 2 + (11 - 9) = 4. The result can
// therefore exceed the text size and must be checked before it is used as a subscript.
int TUniEditCore::ColumnToIndex(TEditPoint p) const {
  std::vector<int> advances = ComputeDistances(p.Y);
  int s = 0, i = 0, n = static_cast<int>(advances.size());
  while (i < n && s + advances[i] <= p.X)
    s += advances[i++];
  return i < n ? i : n + std::max(p.X - s, 0);
}

// Inverse of ColumnToIndex for positions where a character starts; indexes past the end add one
// column each.
int TUniEditCore::IndexToColumn(TEditPoint p) const {
  std::vector<int> advances = ComputeDistances(p.Y);
  int s = 0;
  for (int i = 0; i < p.X; ++i)
    s += i < static_cast<int>(advances.size()) ? advances[i] : 1;
  return s;
}

// With force, a tab is crossed in one step even when uoCaretThroughTabs is set. Past the line end
// it moves on by one column without a limit.
int TUniEditCore::NextColumn(int x, int line, bool force) const {
  if ((HasOption(uoCaretThroughTabs) && !force) || x >= LineLength(line))
    return x + 1;
  return IndexToColumn({ColumnToIndex({x, line}) + 1, line});
}

int TUniEditCore::PrevColumn(int x, int line) const {
  if (x <= 0)
    return 0;
  if (HasOption(uoCaretThroughTabs) || x > LineLength(line))
    return x - 1;
  // Column x - 1 falls inside the character to the left, whose start is the answer: in "\tx", 8
  // leads to column 7, index 0, column 0.
  return IndexToColumn({ColumnToIndex({x - 1, line}), line});
}

// Uses the nearest line above that reaches beyond column x. Under "foo   bar" with x = 0 and
// skipWord, the scan passes three letters and three blanks and gives 6. Without such a line x
// comes back unchanged.
int TUniEditCore::SmartTabColumn(int x, int line, bool skipWord) const {
  for (int y = std::min(line, lines.Count()) - 1; y >= 0; --y) {
    if (LineLength(y) <= x)
      continue;
    const std::u16string& text = lines[y];
    int n = static_cast<int>(text.size());
    int i = ColumnToIndex({x, y});
    if (skipWord)
      while (i < n && !IsBlankChar(text[i]))
        ++i;
    while (i < n && IsBlankChar(text[i]))
      ++i;
    return IndexToColumn({i, y});
  }
  return x;
}

// Gives the start of the word that holds the last non-blank left of x in a line above. Under "
// foo" with x = 6 the scan starts at index 5, stops at the blank at index 3 and gives column 4.
int TUniEditCore::UnindentColumn(int x, int line) const {
  if (x == 0 || line == 0)
    return 0;
  for (int y = std::min(line, lines.Count()) - 1; y >= 0; --y) {
    const std::u16string& text = lines[y];
    // The rightmost non-blank character left of column x decides.
    int i = std::min(ColumnToIndex({x, y}), static_cast<int>(text.size())) - 1;
    while (i >= 0 && IsBlankChar(text[i]))
      --i;
    // Only blanks lie left of x here, so the next line up is tried.
    if (i < 0)
      continue;
    while (i >= 0 && !IsBlankChar(text[i]))
      --i;
    return i < 0 ? 0 : IndexToColumn({i + 1, y});
  }
  return 0;
}

// Only a space ends a word here; a tab does not. In "foo bar" the caret at 0 finds the space at 3
// and goes to 4. From the last character onward the search moves to the next line.
TEditPoint TUniEditCore::NextWordPos() {
  int y = caretY;
  if (y >= lines.Count())
    return GetCaretXY();
  int i = ColumnToIndex(GetCaretXY());
  if (i >= static_cast<int>(lines[y].size()) - 1) {
    if (y + 1 >= lines.Count())
      return GetCaretXY();
    ++y;
    i = 0;
    if (TrimRightBlanks(lines[y]).empty())
      return {0, y};
  }
  const std::u16string& text = lines[y];
  size_t space = text.find(u' ', i);
  int pos = space == std::u16string::npos ? static_cast<int>(text.size()) : static_cast<int>(space) + 1;
  return {IndexToColumn({pos, y}), y};
}

TEditPoint TUniEditCore::PrevWordPos() {
  int i = ColumnToIndex(GetCaretXY());
  if (i <= 0)
    return caretY > 0 ? TEditPoint{LineLength(caretY - 1), caretY - 1} : TEditPoint{0, 0};
  const std::u16string text = caretY < lines.Count() ? lines[caretY] : std::u16string();
  // Starts two characters to the left, so that a caret already at a word's start does not find the
  // space just before it and stay in place.
  for (int j = std::min(i - 2, static_cast<int>(text.size()) - 1); j >= 0; --j)
    if (text[j] == u' ')
      return {IndexToColumn({j + 1, caretY}), caretY};
  return {0, caretY};
}

// ---- Block indent ----

void TUniEditCore::BlockIndentLines() { IndentLines(true); }
void TUniEditCore::BlockUnindentLines() { IndentLines(false); }

// Rewrites the selected lines one by one, then moves the caret and both selection ends, and
// records the whole as a single undo step.
void TUniEditCore::IndentLines(bool indent) {
  if (!SelAvail())
    return;
  BeginUpdate();
  TEditState before = SaveState(false);
  TEditPoint s = SelStart(), e = SelEnd();
  // A selection that ends at column 0 has nothing of its last line in it, so that line is left
  // alone.
  int first = s.Y, last = e.X == 0 ? e.Y - 1 : e.Y;
  last = std::min(last, lines.Count() - 1);
  auto leading = [](const std::u16string& text) {
    int n = 0;
    while (n < static_cast<int>(text.size()) && IsBlankChar(text[n]))
      ++n;
    return n;
  };
  std::u16string oldText, newText;
  std::vector<int> shift(lines.Count(), 0);
  for (int y = first; y <= last; ++y) {
    std::u16string text = lines[y];
    oldText += text + lineBreak;
    // Tabs among the leading blanks become spaces first.
    std::u16string expanded;
    int n = leading(text);
    for (int i = 0; i < n; ++i)
      expanded += text[i] == u'\t' ? std::u16string(TabSize, u' ') : std::u16string(1, text[i]);
    // Measured after the tabs are expanded, so shift holds only the indent itself: " cd" with
    // BlockIndent 2 loses one blank and gets -1.
    int oldLead = static_cast<int>(expanded.size());
    text = expanded + text.substr(n);
    if (indent)
      text.insert(0, BlockIndent, u' ');
    else
      text.erase(0, std::min(oldLead, BlockIndent));
    shift[y] = leading(text) - oldLead;
    lines.Put(y, text);
    newText += text + lineBreak;
  }
  // Caret and selection ends move with their line's text.
  auto moved = [&](TEditPoint p) {
    if (p.Y < first || p.Y > last)
      return p;
    int lead = leading(lines[p.Y]), length = LineLength(p.Y);
    p.X = p.X < lead ? lead : std::clamp(p.X + shift[p.Y], lead, length);
    return p;
  };
  if (caretY >= first && caretY <= last) {
    int length = LineLength(caretY);
    int lead = leading(lines[caretY]);
    if (caretX < length)
      SetCaretX(caretX < lead ? lead : caretX + shift[caretY]);
    else
      SetCaretX(length);
  }
  TEditPoint newBegin = blockBegin, newEnd = blockEnd;
  // The block may have been made backwards; the references pick the earlier and later end, so that
  // its direction survives.
  TEditPoint& startEnd = PointBefore(blockEnd, blockBegin) ? newEnd : newBegin;
  TEditPoint& endEnd = PointBefore(blockEnd, blockBegin) ? newBegin : newEnd;
  startEnd = moved(s);
  // An end at column 0 lies on a line that was not indented and keeps its place.
  if (e.X > 0)
    endEnd = moved(e);
  blockBegin = newBegin;
  blockEnd = newEnd;
  undoList.AddChange(crIndent, oldText, before.Caret, before.BlockBegin, before.BlockEnd, newText, GetCaretXY(),
                     blockBegin, blockEnd);
  EndUpdate();
}

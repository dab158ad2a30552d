/*
 * Holds the editor's lines and converts them to and from a single text or a byte stream. Edits
 * change the line vector and then notify the owner, unless an update batch is open, in which case
 * the notification waits for the outermost EndUpdate. Loading and saving also drive the owner's
 * modified state and undo list.
 */
#include "editors/uniedit/editorstrings.h"

#include <cstdint>
#include <istream>
#include <iterator>
#include <ostream>

#include "editors/uniedit/unieditcore.h"
#include "platform/codepage.h"

// "a\r\n\nb\r" gives "a", "", "b" and "": the piece after the last break is kept even when empty.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> pieces;
  if (text.empty())
    return pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    pieces.push_back(text.substr(start, i - start));
    // Skips the LF of a CR LF pair, which would otherwise count as a second break.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

bool IsBlankChar(char16_t c) {
  return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string TrimRightBlanks(const std::u16string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] < 32 || s[n - 1] == 127 || IsBlankChar(s[n - 1])))
    --n;
  return s.substr(0, n);
}

void TSyntaxEditorStrings::Add(const std::u16string& s) {
  // Trimming happens only when appending; Insert and Put store the text as given.
  lines.push_back(owner.HasOption(uoKeepTrailingBlanks) ? s : TrimRightBlanks(s));
  Modified = true;
  Changed();
}

void TSyntaxEditorStrings::Insert(int index, const std::u16string& s) {
  lines.insert(lines.begin() + index, s);
  Modified = true;
  Changed();
}

void TSyntaxEditorStrings::Delete(int index) {
  lines.erase(lines.begin() + index);
  Modified = true;
  Changed();
}

void TSyntaxEditorStrings::Put(int index, const std::u16string& s) {
  // Storing an equal line is a no-op, so it neither sets the modified flag nor triggers a repaint.
  if (lines[index] == s)
    return;
  lines[index] = s;
  Modified = true;
  owner.InvalidateLine(index);
  Changed();
}

void TSyntaxEditorStrings::Clear() {
  lines.clear();
  Changed();
}

// Breaks go between lines only, so a final break in the text needs an empty last line.
std::u16string TSyntaxEditorStrings::GetText() const {
  std::u16string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0)
      text += u"\r\n";
    text += lines[i];
  }
  return text;
}

void TSyntaxEditorStrings::SetText(const std::u16string& text) {
  lines = SplitLines(text);
  owner.InvalidateView(0, INT32_MAX);
  Modified = true;
  Changed();
  // Runs even inside an update batch, unlike the change notification.
  if (OnTextSet)
    OnTextSet();
}

bool TSyntaxEditorStrings::LoadFromStream(std::istream& in) {
  owner.ClearAll(false);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return false;
  std::u16string text;
  auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool little = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
  bool big = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
  if (little || big) {
    // Joins byte pairs in the marked order: 41 00 is 'A' in little-endian. An odd last byte is
    // dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(little ? byteAt(i) | byteAt(i + 1) << 8 : byteAt(i) << 8 | byteAt(i + 1));
  } else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    text = platform::utf8ToWide(std::string_view(bytes).substr(3));
  } else {
    text = platform::ansiToWide(bytes);
  }
  lines = SplitLines(text);
  owner.InvalidateView(0, INT32_MAX);
  Changed();
  owner.SetModified(false);
  owner.UndoList().ClearList();
  return true;
}

bool TSyntaxEditorStrings::SaveToStream(std::ostream& out) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : GetText()) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out delayed write errors before the modified state and undo list are touched.
  out.flush();
  if (!out)
    return false;
  if (ClearModifiedOnSave)
    owner.SetModified(false);
  if (!owner.HasOption(uoKeepUndoAfterSave))
    owner.UndoList().ClearList();
  return true;
}

// Batches nest; a surplus call at zero is ignored.
void TSyntaxEditorStrings::EndUpdate() {
  if (updateCount > 0 && --updateCount == 0)
    Changed();
}

void TSyntaxEditorStrings::Changed() {
  if (updateCount == 0)
    owner.LinesChanged();
}

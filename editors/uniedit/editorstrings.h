#pragma once
// The line list of the wide-text edit control: UTF-16 lines, a modified flag, and the text read and saved with
// CR LF between the lines.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class TUniEditCore;

// Splits a text at its line breaks (CR LF, LF or CR). A text that ends in a line break yields a last, empty
// piece; an empty text yields no piece.
std::vector<std::u16string> SplitLines(const std::u16string& text);
// The text without its trailing white space and control characters.
std::u16string TrimRightBlanks(const std::u16string& s);
// White space by the Unicode character properties.
bool IsBlankChar(char16_t c);

class TSyntaxEditorStrings {
public:
  explicit TSyntaxEditorStrings(TUniEditCore& owner) : owner(owner) {}

  int Count() const { return static_cast<int>(lines.size()); }
  const std::u16string& operator[](int index) const { return lines[index]; }

  void Add(const std::u16string& s);
  void Insert(int index, const std::u16string& s);
  void Delete(int index);
  void Put(int index, const std::u16string& s);
  void Clear();

  // The whole text, lines joined with CR LF.
  std::u16string GetText() const;
  void SetText(const std::u16string& text);

  // Saved as UTF-16 little-endian with its byte-order mark. Read: UTF-16 or UTF-8 by their byte-order mark,
  // Windows-1252 without one.
  bool LoadFromStream(std::istream& in);
  bool SaveToStream(std::ostream& out);

  void BeginUpdate() { ++updateCount; }
  void EndUpdate();

  bool Modified = false;
  bool ClearModifiedOnSave = true;
  std::function<void()> OnTextSet;

private:
  void Changed();

  TUniEditCore& owner;
  std::vector<std::u16string> lines;
  int updateCount = 0;
};

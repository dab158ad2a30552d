// The line list, the undo list and the editing primitives of the wide-text edit control.
#include <gtest/gtest.h>

#include <sstream>

#include "editors/uniedit/tests/keyscript.h"

namespace {

// CR LF, a lone LF and a lone CR each end a line. The tail "ef\r\r\n" therefore gives "ef" and two
// empty lines, five in all, and GetText joins them with CR LF. Setting that text again must not
// change the count.
TEST(UniEditLineList, TextKeepsItsLineBreaks) {
  TUniEditCore editor;
  editor.SetText(u"ab\r\ncd\nef\r\r\n");
  ASSERT_EQ(editor.Lines().Count(), 5);
  EXPECT_EQ(editor.Lines()[2], u"ef");
  EXPECT_EQ(editor.Lines()[4], u"");
  EXPECT_EQ(editor.GetText(), u"ab\r\ncd\r\nef\r\n\r\n");
  editor.SetText(editor.GetText());
  EXPECT_EQ(editor.Lines().Count(), 5);
  editor.SetText(u"one line");
  EXPECT_EQ(editor.GetText(), u"one line");
}

TEST(UniEditLineList, SaveAndLoadKeepLinesAndCharacters) {
  TUniEditCore editor;
  editor.SetText(u"Libell\u00e9\r\n\u4e2d\u6587 \u20ac\r\n");
  std::stringstream stream;
  ASSERT_TRUE(editor.Lines().SaveToStream(stream));
  EXPECT_FALSE(editor.GetModified());
  std::string bytes = stream.str();
  // The file starts with the byte order mark of little-endian UTF-16.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // The explicit length 4 is needed because the expected bytes contain zeros, at which a plain
  // literal would end.
  EXPECT_EQ(bytes.substr(2, 4), std::string("L\0i\0", 4));

  TUniEditCore loaded;
  loaded.SetText(u"old");
  ASSERT_TRUE(loaded.Lines().LoadFromStream(stream));
  EXPECT_EQ(loaded.GetText(), editor.GetText());
  EXPECT_EQ(loaded.Lines().Count(), 3);
  // Loading replaces the text without leaving an undo step.
  EXPECT_FALSE(loaded.CanUndo());
}

TEST(UniEditLineList, LoadsByByteOrderMark) {
  // Without a mark the bytes are read as Windows-1252, where 0x80 is the euro sign; the other two
  // cases carry the UTF-8 and the big-endian UTF-16 marks. The UTF-8 literal is split after its
  // mark because "caf" consists of hex digits and would be taken into the last escape. The third
  // needs its length, 6, because of the zero byte in it.
  struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"caf\xE9\r\n\x80", u"caf\u00e9\r\n\u20ac"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9\n\xE2\x82\xAC", u"caf\u00e9\r\n\u20ac"},
      {std::string("\xFE\xFF\0a\x20\xAC", 6), u"a\u20ac"},
  };
  for (const auto& c : cases) {
    TUniEditCore editor;
    std::stringstream stream(c.bytes);
    ASSERT_TRUE(editor.Lines().LoadFromStream(stream));
    EXPECT_EQ(editor.GetText(), c.text);
  }
}

// Both spaces and tabs are trimmed from the end, and setting the option affects later additions
// only: the first line stays "ab".
TEST(UniEditLineList, AddTrimsUnlessBlanksAreKept) {
  TUniEditCore editor;
  editor.Lines().Add(u"ab \t ");
  editor.SetOption(uoKeepTrailingBlanks, true);
  editor.Lines().Add(u"cd  ");
  EXPECT_EQ(editor.GetText(), u"ab\r\ncd  ");
}

TEST(UniEditLineList, PutOfAnUnchangedLineChangesNothing) {
  struct Counting : TUniEditCore {
    int repaints = 0;
    void InvalidateView(int, int) override { ++repaints; }
  } editor;
  editor.SetText(u"abc");
  // The flag and the counter are reset after SetText, so that the checks below see the effect of
  // Put alone.
  editor.SetModified(false);
  editor.repaints = 0;
  editor.Lines().Put(0, u"abc");
  EXPECT_FALSE(editor.GetModified());
  EXPECT_EQ(editor.repaints, 0);
  editor.Lines().Put(0, u"abd");
  EXPECT_TRUE(editor.GetModified());
  EXPECT_EQ(editor.repaints, 1);
}

// LineText returns an empty string and the list then holds one line, but this must not count as an
// edit.
TEST(UniEditLineList, ReadingTheCaretLineOfAnEmptyListKeepsItUnmodified) {
  TUniEditCore editor;
  EXPECT_EQ(editor.LineText(), u"");
  EXPECT_EQ(editor.Lines().Count(), 1);
  EXPECT_FALSE(editor.GetModified());
}

// With no step to take, neither call may ask for a repaint, and the list reports crNone in both
// directions.
TEST(UniEditUndoList, UndoAndRedoAtTheEndsDoNothing) {
  struct Counting : TUniEditCore {
    int repaints = 0;
    void InvalidateView(int, int) override { ++repaints; }
  } editor;
  editor.SetText(u"abc");
  editor.repaints = 0;
  editor.Undo();
  editor.Redo();
  EXPECT_EQ(editor.repaints, 0);
  TChange change;
  EXPECT_EQ(editor.UndoList().GetUndoChange(change), crNone);
  EXPECT_EQ(editor.UndoList().GetRedoChange(change), crNone);
}

// Current is the index of the last change still in force. It goes from 19 to 17, the undone
// entries 18 and 19 are dropped, and the new change takes index 18. Item 17 still holding column
// 17 shows that nothing was removed from the front, although the list had been full.
TEST(UniEditUndoList, FullListWithTwoUndoneKeepsEighteenPlusTheNewChange) {
  TUniEditCore editor;
  TUndoList& list = editor.UndoList();
  for (int i = 0; i < 20; ++i)
    list.AddChange(crCaret, u"", {i, 0});
  list.Current -= 2;
  list.AddChange(crInsert, u"", {99, 0});
  EXPECT_EQ(list.Count(), 19);
  EXPECT_EQ(list.Current, 18);
  EXPECT_EQ(list.Item(17).OldCaret.X, 17);
  EXPECT_EQ(list.Item(18).Reason, crInsert);
}

// On the three-character line column 5 is cut to 4 while uoScrollPastEOL is off. With the option
// on, the caret may stand anywhere up to column 128.
TEST(UniEditEditing, CaretColumnLimits) {
  TUniEditCore editor;
  editor.SetText(u"abc");
  editor.SetOption(uoScrollPastEOL, false);
  editor.SetCaretX(5);
  EXPECT_EQ(editor.CaretX(), 4);
  editor.SetOption(uoScrollPastEOL, true);
  editor.SetCaretX(5);
  EXPECT_EQ(editor.CaretX(), 5);
  editor.SetCaretX(200);
  EXPECT_EQ(editor.CaretX(), 128);
}

// Tab stops lie 8 columns apart: in "\tx" the tab takes 8 columns, in "ab\tc" it takes 6, so both
// lines are 9 wide. Column 5 is inside the first tab and gives its index 0. Past the end, column
// 11 gives index 2 + 2 = 4, and index 6 of the second line gives column 9 + 2 = 11.
TEST(UniEditEditing, ColumnsAndCharacterPositions) {
  TUniEditCore editor;
  editor.SetText(u"\tx\r\nab\tc");
  EXPECT_EQ(editor.LineLength(0), 9);
  EXPECT_EQ(editor.LineLength(1), 9);
  struct {
    TEditPoint column;
    int index;
  } toIndex[] = {{{0, 0}, 0}, {{5, 0}, 0}, {{8, 0}, 1}, {{9, 0}, 2}, {{11, 0}, 4}, {{3, 1}, 2}, {{8, 1}, 3}};
  for (auto c : toIndex)
    EXPECT_EQ(editor.ColumnToIndex(c.column), c.index) << c.column.X << "," << c.column.Y;
  EXPECT_EQ(editor.IndexToColumn({3, 1}), 8);
  EXPECT_EQ(editor.IndexToColumn({6, 1}), 11);
}

// A multi-line insertion cuts its first line and its middle pieces to MaxRightChar characters and
// warns once; its last line, the old line's tail after it, and a single-line insertion stay whole.
TEST(UniEditEditing, MultiLineInsertCutsLongLinesAndWarnsOnce) {
  struct Editor : TUniEditCore {
    int warnings = 0;
    void LinesTruncated() override { ++warnings; }
  };
  // In the second case the "[" already in the line counts towards the 128 characters, so only 127
  // of the x remain after it.
  const std::u16string x200(200, u'x'), x128(128, u'x'), y200(200, u'y');
  struct Case {
    const char* what;
    std::u16string inserted, text;
    int warnings;
  } cases[] = {
      {"long middle line", u"one\r\n" + x200 + u"\r\nthree", u"[one\r\n" + x128 + u"\r\nthree]", 1},
      {"two long lines, one warning", x200 + u"\r\n" + x200 + u"\r\n", u"[" + x128.substr(1) + u"\r\n" + x128 + u"\r\n]", 1},
      {"long last line", u"one\r\n" + y200, u"[one\r\n" + y200 + u"]", 0},
      {"one long line", x200, u"[" + x200 + u"]", 0},
  };
  for (const Case& c : cases) {
    Editor editor;
    editor.SetText(u"[]");
    editor.SetCaretX(1);
    editor.InsertText(c.inserted);
    EXPECT_EQ(editor.GetText(), c.text) << c.what;
    EXPECT_EQ(editor.warnings, c.warnings) << c.what;
  }
  Editor editor;
  editor.SetText(u"[]");
  editor.SetCaretX(1);
  editor.InsertText(u"one\r\n" + x200 + u"\r\nthree");
  // The caret ends behind "three", before the old line's "]".
  EXPECT_EQ(editor.GetCaretXY(), (TEditPoint{5, 2}));
}

TEST(UniEditEditing, DeletingASelectionJoinsItsLinesAndMovesBookmarks) {
  TUniEditCore editor;
  editor.SetText(u"l0\r\nl1\r\nabcdef\r\nl3\r\nl4\r\nXYZW\r\nl6\r\nl7");
  editor.SetBookmark(0, 1, 4);
  editor.SetBookmark(1, 1, 7);
  editor.SetBlockBegin({3, 2});
  editor.SetBlockEnd({1, 5});
  editor.SetSelText(u"");
  EXPECT_EQ(editor.Lines()[2], u"abcYZW");
  EXPECT_EQ(editor.Lines().Count(), 5);
  EXPECT_EQ(editor.Bookmark(0).Y, 2);
  EXPECT_EQ(editor.Bookmark(1).Y, 4);
  EXPECT_EQ(editor.GetCaretXY(), (TEditPoint{3, 2}));
}

TEST(UniEditEditing, SelectedTextJoinsLinesWithLineBreaks) {
  TUniEditCore editor;
  editor.SetText(u"abc\r\ndef\r\nghi");
  editor.SetBlockBegin({1, 0});
  editor.SetBlockEnd({2, 2});
  EXPECT_EQ(editor.GetSelText(), u"bc\r\ndef\r\ngh");
  editor.SelectAll();
  EXPECT_EQ(editor.GetSelText(), editor.GetText());
}

// The five characters span 17 columns, because the tabs reach to 8 and 16. A selection end taken
// from the character count would stop at column 5, inside the first tab.
TEST(UniEditEditing, SelectAllCoversALastLineWithTabs) {
  TUniEditCore editor;
  editor.SetText(u"a\tb\tc");
  editor.SelectAll();
  EXPECT_EQ(editor.GetSelText(), u"a\tb\tc");
}

// A position just behind the word, such as column 14, still belongs to it, and accented letters,
// digits and the underscore are part of a word. On the ":" at column 4, with a blank before it,
// the result is empty and begins and ends at the position asked for.
TEST(UniEditEditing, WordAtTakesTheWordAtThePosition) {
  TUniEditCore editor;
  editor.SetText(u"first line\r\n  x := d\u00e9bit_1 + y;");
  struct {
    TEditPoint at;
    std::u16string word;
    int begin, end;
  } cases[] = {
      {{9, 1}, u"d\u00e9bit_1", 7, 14}, {{7, 1}, u"d\u00e9bit_1", 7, 14}, {{14, 1}, u"d\u00e9bit_1", 7, 14},
      {{2, 1}, u"x", 2, 3},           {{4, 1}, u"", 4, 4},               {{3, 0}, u"first", 0, 5},
  };
  for (const auto& c : cases) {
    TWordAt w = editor.WordAt(c.at);
    EXPECT_EQ(w.Word, c.word) << c.at.X << "," << c.at.Y;
    EXPECT_EQ(w.Begin, (TEditPoint{c.begin, c.at.Y}));
    EXPECT_EQ(w.End, (TEditPoint{c.end, c.at.Y}));
  }
  editor.SelectWordAt({9, 1});
  EXPECT_EQ(editor.GetSelText(), u"d\u00e9bit_1");
}

TEST(UniEditEditing, BackspaceOnASelectionMarksTheTextModified) {
  TUniEditCore editor;
  int changes = 0;
  // Attached before SetText, so the single call expected below covers the setting of the text as
  // well.
  editor.OnChange = [&] { ++changes; };
  editor.SetText(u"abc");
  editor.SetModified(false);
  RunKeys(editor, u"{S-End}{Back}");
  EXPECT_EQ(editor.GetText(), u"");
  EXPECT_TRUE(editor.GetModified());
  EXPECT_EQ(changes, 1);
}

TEST(UniEditEditing, ClipboardCarriesUnicodeText) {
  TUniEditCore editor;
  editor.SetText(u"\u4e2d\u6587 \u0394x");
  RunKeys(editor, u"{S-End}{C-C}{End}{C-V}");
  EXPECT_EQ(editor.GetText(), u"\u4e2d\u6587 \u0394x\u4e2d\u6587 \u0394x");
  RunKeys(editor, u"{C-Z}");
  EXPECT_EQ(editor.GetText(), u"\u4e2d\u6587 \u0394x");
  // Cutting everything must also come back with one undo.
  RunKeys(editor, u"{C-A}{C-X}");
  EXPECT_EQ(editor.GetText(), u"");
  RunKeys(editor, u"{C-Z}");
  EXPECT_EQ(editor.GetText(), u"\u4e2d\u6587 \u0394x");
}

TEST(UniEditEditing, ClearAllIsUndoable) {
  TUniEditCore editor;
  editor.SetText(u"ab\r\ncd");
  editor.ExecuteCommand(ecClearAll, 0, nullptr);
  // The list is left with no lines at all, not with one empty line.
  EXPECT_EQ(editor.Lines().Count(), 0);
  editor.Undo();
  EXPECT_EQ(editor.GetText(), u"ab\r\ncd");
}

// Deleting the last line also takes the line break before it. Undo has to put the line back at the
// end, and the second half checks the same round trip for the first line, where other lines
// follow.
TEST(UniEditEditing, DeleteLineOfTheLastLineUndoesInPlace) {
  TUniEditCore editor;
  editor.SetText(u"a\r\nb\r\nc");
  editor.SetCaretXY({0, 2});
  RunKeys(editor, u"{C-Y}");
  EXPECT_EQ(editor.GetText(), u"a\r\nb");
  RunKeys(editor, u"{C-Z}");
  EXPECT_EQ(editor.GetText(), u"a\r\nb\r\nc");
  editor.SetCaretXY({0, 0});
  RunKeys(editor, u"{C-Y}{C-Z}");
  EXPECT_EQ(editor.GetText(), u"a\r\nb\r\nc");
}

// Unlike Lines().Add, SetText keeps the trailing blanks.
TEST(UniEditEditing, TextSetByTheProgramClearsHistoryAndHomesTheCaret) {
  TUniEditCore editor;
  RunKeys(editor, u"abc");
  editor.SetText(u"new text  ");
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_EQ(editor.GetCaretXY(), (TEditPoint{0, 0}));
  EXPECT_EQ(editor.GetText(), u"new text  ");
}

}  // namespace

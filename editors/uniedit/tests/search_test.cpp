// Find and replace in the wide-text edit control.
#include <gtest/gtest.h>

#include "editors/uniedit/tests/keyscript.h"
#include "editors/uniedit/textsearch.h"

namespace {

// Three matches on the first line and one on the second make four. The number has to stay within
// TUndoList::MaxUndo, because AddChange drops the oldest entry from a full list and one Undo could
// then no longer bring back the whole text.
TEST(UniEditSearchReplace, ReplaceAllOnOneLineIsUndoneInOneStep) {
  TUniEditCore editor;
  editor.SetText(u"abc-abc--abc\r\nxabc");
  EXPECT_EQ(editor.SearchReplace(u"abc", u"12345", soReplaceAll), 4);
  EXPECT_EQ(editor.GetText(), u"12345-12345--12345\r\nx12345");
  EXPECT_TRUE(editor.GetModified());
  int steps = 0;
  // The history holds one crReplace entry for each match. The single Undo below therefore depends
  // on the grouping loop in TUniEditCore::Undo, not on one combined entry.
  for (int i = 0; i < editor.UndoList().Count(); ++i)
    steps += editor.UndoList().Item(i).Reason == crReplace;
  EXPECT_EQ(steps, 4);
  editor.Undo();
  EXPECT_EQ(editor.GetText(), u"abc-abc--abc\r\nxabc");
  EXPECT_FALSE(editor.CanUndo());
}

// Columns 4 to 11 cover the second and third "abc". The replacement is two characters longer, so
// once the first is written the next match has moved from column 8 to 10; working on with the old
// position would cut into the wrong text.
TEST(UniEditSearchReplace, ReplaceAllLandsOnTheRightPlacesWithinASelection) {
  TUniEditCore editor;
  editor.SetText(u"abc abc abc abc");
  editor.SetBlockBegin({4, 0});
  editor.SetBlockEnd({11, 0});
  EXPECT_EQ(editor.SearchReplace(u"ABC", u"vwxyz", soReplaceAll | soSelectedOnly), 2);
  EXPECT_EQ(editor.GetText(), u"abc vwxyz vwxyz abc");
}

// The caret is left behind the match, at column 6, so the next search starts there and finds
// column 7. The search does not wrap round: after the match on the second line the fourth call
// returns false, and an empty pattern returns false as well.
TEST(UniEditSearchReplace, FindIsCaseInsensitiveAndContinuesBehindTheMatch) {
  TUniEditCore editor;
  editor.SetText(u"Valeur valeur\r\nVALEUR");
  EXPECT_TRUE(editor.FindNextHandler(u"VALEUR"));
  EXPECT_EQ(editor.SelStart(), (TEditPoint{0, 0}));
  EXPECT_EQ(editor.GetCaretXY(), (TEditPoint{6, 0}));
  EXPECT_TRUE(editor.FindNextHandler(u"VALEUR"));
  EXPECT_EQ(editor.SelStart(), (TEditPoint{7, 0}));
  EXPECT_TRUE(editor.FindNextHandler(u"valeur"));
  EXPECT_EQ(editor.SelStart(), (TEditPoint{0, 1}));
  EXPECT_FALSE(editor.FindNextHandler(u"valeur"));
  EXPECT_FALSE(editor.FindNextHandler(u""));
}

TEST(UniEditSearchReplace, MatchesFollowTabColumns) {
  TUniEditCore editor;
  editor.SetText(u"\tx = 1");
  EXPECT_TRUE(editor.FindNextHandler(u"x"));
  // The x is character 1 of the line but stands in column 8, behind the tab. TTextSearcher reports
  // character positions, so the editor has to turn them into columns before it selects.
  EXPECT_EQ(editor.SelStart(), (TEditPoint{8, 0}));
  EXPECT_EQ(editor.GetSelText(), u"x");
}

// Replace puts the replace text over the selection, a match or not, then selects the next whole-word
// match; each replacement is one undo step.
TEST(UniEditSearchReplace, ReplaceTakesAnySelectionThenFindsTheNextWholeWord) {
  TUniEditCore editor;
  editor.SetText(u"one two ones one");
  editor.SetBlockBegin({4, 0});
  editor.SetBlockEnd({7, 0});  // "two" is no match: replaced all the same
  editor.SetCaretXY({7, 0});
  // Clears the flag so that the check after the replacement shows that the replacement itself set
  // it.
  editor.SetModified(false);
  EXPECT_TRUE(editor.ReplaceHandler(u"one", u"1", false));
  EXPECT_EQ(editor.GetText(), u"one 1 ones one");
  EXPECT_TRUE(editor.GetModified());
  EXPECT_EQ(editor.GetSelText(), u"one");
  EXPECT_EQ(editor.SelStart(), (TEditPoint{11, 0})) << "\"ones\" is no whole word";

  EXPECT_FALSE(editor.ReplaceHandler(u"ONE", u"1", false));  // replaces the match, finds no further one
  EXPECT_EQ(editor.GetText(), u"one 1 ones 1");
  // Both replacements are neighbouring entries with the reason crReplace, so one Undo takes back
  // the two of them.
  editor.Undo();
  EXPECT_EQ(editor.GetText(), u"one two ones one");
}

// The match at 3 to 5 ends exactly at the caret and still counts. Backwards, the caret goes to the
// start of the match instead of its end, so that a further search would go on in front of it.
TEST(UniEditSearchReplace, BackwardsFromTheCaret) {
  TUniEditCore editor;
  editor.SetText(u"ab ab ab");
  editor.SetCaretX(5);
  EXPECT_EQ(editor.SearchReplace(u"ab", u"", soBackwards), 1);
  EXPECT_EQ(editor.SelStart(), (TEditPoint{3, 0}));
  EXPECT_EQ(editor.GetCaretXY(), (TEditPoint{3, 0}));
}

TEST(UniEditSearchReplace, PromptDecidesEachReplacement) {
  TUniEditCore editor;
  editor.SetText(u"a a a a");
  std::vector<TReplaceAction> answers{raSkip, raReplace, raReplaceAll};
  size_t asked = 0;
  editor.OnReplaceText = [&](const std::u16string&, const std::u16string&, int, int, int) {
    return answers[asked++];
  };
  // The result counts matches, the skipped one included: one skipped, one replaced on request and
  // two after raReplaceAll, which stops the questions after the third.
  EXPECT_EQ(editor.SearchReplace(u"a", u"b", soReplaceAll | soPrompt), 4);
  EXPECT_EQ(editor.GetText(), u"a b b b");
  EXPECT_EQ(asked, 3u);
}

// Expected pairs are positions in the original line with the end exclusive, even where folding
// shortens the text: five characters with two accents match "ete" as 0 to 5. "aa" in "aaaaa" gives
// two matches and leaves the last letter over, since matches do not overlap.
TEST(UniEditTextSearcher, ComparisonOptions) {
  struct Case {
    std::u16string pattern;
    TSearchOptions options;
    std::u16string line;
    std::vector<std::pair<int, int>> matches;
  } cases[] = {
      {u"\u00c9t\u00e9", 0, u"\u00e9T\u00c9 \u00e9t\u00e9", {{0, 3}, {4, 7}}},
      {u"\u00c9t\u00e9", soMatchCase, u"\u00e9T\u00c9 \u00c9t\u00e9", {{4, 7}}},
      {u"\u0414\u0430", 0, u"\u0434\u0410", {{0, 2}}},
      {u"ab", soWholeWord, u"ab xab ab", {{0, 2}, {7, 9}}},
      {u"a b", soSpaceCompress, u"a \t b", {{0, 5}}},
      {u"ete", soIgnoreNonSpacing, u"e\u0301te\u0301", {{0, 5}}},
      {u"v[0-9]+", soRegularExpression, u"v1 x V22", {{0, 2}, {5, 8}}},
      {u"v[", soRegularExpression, u"v[", {}},
      {u"aa", 0, u"aaaaa", {{0, 2}, {2, 4}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TTextSearcher(c.pattern, c.options).FindAll(c.line), c.matches)
        << std::string(c.pattern.begin(), c.pattern.end());
}

}  // namespace

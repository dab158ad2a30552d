// Where printing colours a line: keywords standing alone, and brace comments.
#include <gtest/gtest.h>

#include "editors/source/keywordscan.h"

namespace {

struct Case {
  const char16_t* text;
  int position;  // -1: nothing found
  int length;
  uint32_t colour;
  bool comment;
};

TEST(FindKeyword, KeywordsAndComments) {
  InitKeywordColours();
  const uint32_t navy = 0x800000, blue = 0xFF0000;
  const Case cases[] = {
      {u"Begin { c } End", 0, 5, navy, false},
      {u" { c } End", 1, 5, CommentColour, true},
      {u"BeginX := 1", -1, 0, 0, false},                    // inside a longer identifier
      {u"Begin;", 0, 5, navy, false},
      {u"x:=y;if(a)then", 5, 2, blue, false},               // separators ; and (
      {u"SenderEnd; End", 11, 3, navy, false},              // a later standalone occurrence counts
      {u"x := 1 { not closed", 7, 12, CommentColour, true}, // to the line's end
      {u"still comment } Begin", 0, 15, CommentColour, true},
      {u"} x { y }", 0, 1, CommentColour, true},            // the closing brace comes first
      {u"plain text", -1, 0, 0, false},
      {u"", -1, 0, 0, false},
      {u"downto", 0, 6, 0, false},                          // DOWNTO listed before DO
  };
  for (const Case& c : cases) {
    const auto hit = FindKeyword(c.text, KeywordColours);
    std::u16string text(c.text);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    if (c.position < 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Position, size_t(c.position));
    EXPECT_EQ(hit->Length, size_t(c.length));
    EXPECT_EQ(hit->Colour, c.colour);
    EXPECT_EQ(hit->InComment, c.comment);
  }
}

TEST(FindKeyword, EmptyEntriesNeverMatch) {
  KeywordTable table{};
  table[40] = {"END", 0x123456, false};
  const auto hit = FindKeyword(u"x end", table);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->Position, 2u);
  EXPECT_EQ(hit->Colour, 0x123456u);
  EXPECT_FALSE(FindKeyword(u"x ( y", table).has_value());  // an empty word would stand alone at 2
}

}  // namespace

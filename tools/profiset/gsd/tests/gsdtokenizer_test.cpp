// The GSD scanner on short texts: each case lists the tokens as (kind, text) up to the end of data.
#include "tools/profiset/gsd/gsdtokenizer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// The scanner already stands on its first token after construction, so each round reads before it
// moves on. The bound of 50 turns a scanner that does not reach its end into a failed comparison
// instead of an endless loop.
Tokens Scan(const std::string& text) {
  GsdTokenizer t(text);
  Tokens out;
  for (int i = 0; i < 50 && t.Kind() != GsdEnd; ++i, t.NextToken()) out.emplace_back(t.Kind(), t.TokenString());
  return out;
}

struct Case {
  std::string text;
  Tokens tokens;
};

TEST(GsdTokenizer, LexicalRules) {
  // A number written 0x00 comes out as a symbol, kind 1, while $1F is kind 3, and a range such as
  // 2-4 stays one token. Character codes join the strings they touch, so #66 adds B; a blank
  // before the next quote starts a new token.
  const std::vector<Case> cases = {
      {"Vendor_Name = \"Kalvero AG\" ; the maker\r\n", {{1, "Vendor_Name"}, {'=', "="}, {2, "Kalvero AG"}}},
      {"0x00,0x05", {{1, "0x00"}, {',', ","}, {1, "0x05"}}},
      {"BitArea(2-4) 0 0-7", {{1, "BitArea"}, {'(', "("}, {4, "2-4"}, {')', ")"}, {1, "0"}, {4, "0-7"}}},
      {"$1F -12 12 1.5E3 0X1f", {{3, "$1F"}, {3, "-12"}, {3, "12"}, {4, "1.5E3"}, {1, "0X1f"}}},
      {"\"a\"\"b\"", {{2, "a\"b"}}},
      {"\"A\"#66\"C\"#68 \"E\"", {{2, "ABCD"}, {2, "E"}}},
      {"; a comment line\n; another\nx", {{1, "x"}}},
      {"Module = \"8 DI\" 0x10,\\\n 0x10", {{1, "Module"}, {'=', "="}, {2, "8 DI"}, {1, "0x10"}, {',', ","}, {1, "0x10"}}},
      {"a \"open\nb", {{1, "a"}}},  // a string not closed on its line ends the stream
      {"\t\x01\x1f a_1\x7f", {{1, "a_1"}, {0x7f, "\x7f"}}},
      {std::string("x\0y", 3), {{1, "x"}}},  // a 0 byte ends the data
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

TEST(GsdTokenizer, IntegersAndWideStrings) {
  GsdTokenizer hex("$1F");
  EXPECT_EQ(hex.TokenInt(), 31);
  GsdTokenizer negative("-12");
  EXPECT_EQ(negative.TokenInt(), -12);
  GsdTokenizer symbol("0x1F");
  EXPECT_FALSE(symbol.TokenInt());  // converted by the reader, not as it stands
  // Code 8364 does not fit one byte, which changes the kind of the whole token; its text is then
  // read with WideText.
  GsdTokenizer wide("\"x\"#8364");
  EXPECT_EQ(wide.Kind(), GsdWideString);
  EXPECT_EQ(wide.WideText(), u"x\u20ac");
}

TEST(GsdTokenizer, LinesCountContinuations) {
  GsdTokenizer t("a\\\nb\nc");
  t.NextToken();
  EXPECT_EQ(t.TokenString(), "b");
  EXPECT_EQ(t.Line(), 3);  // a continued line counts twice
  t.NextToken();
  EXPECT_EQ(t.Line(), 4);
}

TEST(GsdTokenizer, LineTooLongEndsTheScanAtThatLine) {
  // A line of exactly LineLimit characters is already refused and one character less is accepted.
  // The tokens of the lines before it are still delivered.
  std::string text = "a = 1\nb = 2\n" + std::string(GsdTokenizer::LineLimit, 'x') + "\nc = 3\n";
  GsdTokenizer t(text);
  std::vector<std::string> seen;
  for (; t.Kind() != GsdEnd; t.NextToken()) seen.push_back(t.TokenString());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "=", "1", "b", "=", "2"}));
  EXPECT_EQ(t.errorText, GsdTokenizer::LineTooLong);
  EXPECT_EQ(t.errorLine, 3);

  GsdTokenizer fits(std::string(GsdTokenizer::LineLimit - 1, 'y') + "\n");
  EXPECT_EQ(fits.Kind(), GsdSymbol);
  EXPECT_TRUE(fits.errorText.empty());
}

}  // namespace

/*
 * Checks the conversions between Windows-1252, UTF-16 and UTF-8, and how UTF-8 is told from
 * Windows-1252, against literal byte strings. The tests share no state. Together they hold two
 * rules: Windows-1252 bytes come back unchanged, and what cannot be converted leaves a visible
 * replacement.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"

using namespace platform;

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // The string starts with the 0 byte, so a conversion that stopped at a terminator would return
  // nothing.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(wideToAnsi(ansiToWide(all)), all);
  EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252; they map to the code of the
// same value, which keeps the round trip whole.
TEST(Codepage, HighBytesFollowTheTable) {
  struct Case {
    unsigned char byte;
    char16_t code;
  } cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
               {0x9D, 0x009D}, {0x8C, 0x0152}, {0x9F, 0x0178}, {0xE8, 0x00E8}, {0xFF, 0x00FF}};
  for (auto c : cases) {
    std::string b(1, static_cast<char>(c.byte));
    EXPECT_EQ(ansiToWide(b), std::u16string(1, c.code)) << int(c.byte);
    EXPECT_EQ(wideToAnsi(std::u16string(1, c.code)), b) << int(c.byte);
  }
}

TEST(Codepage, Utf8AndUtf16) {
  std::string utf8 = "Param\xC3\xA8tres \xE2\x82\xAC \xF0\x9F\x98\x80";  // Paramètres € and an emoji
  std::u16string wide = u"Param\u00E8tres \u20AC \U0001F600";
  EXPECT_EQ(utf8ToWide(utf8), wide);
  EXPECT_EQ(wideToUtf8(wide), utf8);
  EXPECT_EQ(utf8ToAnsi(utf8), "Param\xE8tres \x80 ?");  // the emoji is one character, one '?'
  EXPECT_EQ(wideToAnsi(u"\u65E5x", '_'), "_x");
}

TEST(Codepage, InvalidInputIsReplacedNotDropped) {
  // The literal is split because \xFFb would read as one hexadecimal escape. The closing 0xC3
  // announces a second byte that never comes and still yields its own U+FFFD.
  EXPECT_EQ(utf8ToWide("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong '/'
  EXPECT_EQ(utf8ToAnsi("a\xF8z"), "a?z");
  EXPECT_EQ(wideToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Codepage, Utf8IsToldFromWindows1252) {
  struct Case {
    const char* bytes;
    bool utf8;
  } cases[] = {{"", true},
               {"plain ASCII\r\n", true},
               {"\xC3\x89t\xC3\xA9 \xE2\x82\xAC \xC5\x93 \xE2\x80\x94", true},  // Été € œ —
               {"\xEF\xBF\xBD", true},                                        // U+FFFD itself
               {"\xC9t\xE9 \x80 \x9C \x97", false},                           // the same in Windows-1252
               {"caf\xC3\xA9 caf\xE9", false},                                // a mixed file
               {"\xC3", false},                                               // cut short
               {"\xC0\xAF", false},                                           // overlong
               {"\xED\xA0\x80", false},                                       // a surrogate
               {"\xF4\x90\x80\x80", false},                                   // above U+10FFFF
               {"\xEF\xBB\xBF" "after a byte-order mark", true}};
  for (const Case& c : cases) EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
}

// A text of unstated encoding: valid UTF-8 stays as it is, any other bytes are Windows-1252.
TEST(Codepage, TextOfUnstatedEncodingIsUtf8WhenValidElseWindows1252) {
  // In the last row 0xC3 0xA9 alone would be a valid é, but the stray 0x80 makes the whole text
  // Windows-1252, so the pair becomes two characters, Ã and ©.
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {{"UNIT1\r\nCOUNTER\r\n", "UNIT1\r\nCOUNTER\r\n"},
               {"UNIT\xC3\xA9\r\n", "UNIT\xC3\xA9\r\n"},                    // UNITé in UTF-8
               {"UNIT\xE9\r\n", "UNIT\xC3\xA9\r\n"},                         // UNITé in Windows-1252
               {"\x80 \xC3\xA9\xE9", "\xE2\x82\xAC \xC3\x83\xC2\xA9\xC3\xA9"}};  // one invalid byte decides
  for (const Case& c : cases) EXPECT_EQ(textToUtf8(c.bytes), c.text) << c.bytes;
}

TEST(Codepage, TheFirstCharacterWindows1252CannotHoldIsCountedInCharacters) {
  // Places count from 1, and 0 means that all characters fit. The arrow in the third row is
  // character 5 although it starts at the seventh byte, as É and é take two bytes each.
  const struct {
    const char* utf8;
    size_t place;
  } cases[] = {{"", 0}, {"Noël €œ—’", 0}, {"Été \xE2\x86\x92 x", 5}, {"\xF0\x9F\x98\x80", 1}, {"ab\xFF", 3}};
  for (const auto& c : cases) EXPECT_EQ(platform::firstUnheldCharacter(c.utf8), c.place) << c.utf8;
}

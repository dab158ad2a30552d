// The declaration lines of the two dialogs, piece by piece, and the initial values they refuse.
#include <gtest/gtest.h>

#include "ide/globals/vardeclaration.h"

namespace {

TEST(VarDeclaration, LinesAsEachDialogWritesThem) {
  // VarDeclaration is filled in field order: name, type, count, trueValue, initial, comment.
  // {"TEMP", 4, 10, false, "5"} is thus ten Integers, and the 5 is missing from the line because
  // an array drops it.
  struct Case {
    VarDeclaration d;
    bool freeForm;
    std::string line;
  } cases[] = {
      {{"X", 3}, false, " X :  Boolean;"},
      {{"X", 3, 1, true}, false, " X :  Boolean = True;"},
      {{"X", 3, 4, true}, false, " X : Array [0..3] Of  Boolean;"},
      {{"TEMP", 4, 10, false, "5"}, false, " TEMP : Array [0..9] Of  Integer;"},
      {{"N", 4, 1, false, " -12\t"}, false, " N :  Integer=-12;"},
      {{"W", 20, 1, false, "7"}, false, " W :  Word=7;"},
      {{"B", 7, 1, false, "255"}, true, " B :  Byte=255;"},
      {{"R", 5, 1, false, "1.5"}, false, " R :  Real =1.5;"},
      {{"R", 5, 1, false, "1.5"}, true, " R :  Real=1.5;"},
      {{"R", 5}, true, " R :  Real;"},
      {{"S", 9, 1, false, "it's"}, false, " S :  String ='it''s';"},
      {{"S", 9, 2, false, "x"}, false, " S : Array [0..1] Of  String;"},
      {{"C", 4, 1, false, "", " a } b { c "}, false, " C :  Integer;  {** a ) b ( c **}"},
      // Integers as the dialect reads them, written as the compiler's literal.
      {{"H", 4, 1, false, "$FF"}, false, " H :  Integer=$FF;"},
      {{"P", 4, 1, false, "+5"}, false, " P :  Integer=5;"},
      {{"M", 20, 1, false, "-$10"}, true, " M :  Word=-16;"},
      {{"X", 7, 1, false, "0x1F"}, true, " X :  Byte=31;"},
  };
  for (const Case& c : cases) {
    std::string line;
    EXPECT_TRUE(ComposeDeclaration(c.d, c.freeForm, line)) << c.line;
    // The whole line is compared, blanks included, since the two dialogs differ in just one blank
    // before the equals sign of a Real.
    EXPECT_EQ(line, c.line);
  }
}

TEST(VarDeclaration, InitialValuesThatDoNotConvertAreRefused) {
  // Some have no digit after the sign or prefix ($, +), some hold characters that are no digits
  // (3x, $FG), some exceed 32 bits: $1FFFFFFFF needs 33. Accepted, 5;X:Integer would slip a second
  // declaration into the line.
  struct Case {
    uint8_t type;
    const char* value;
  } cases[] = {{5, "abc"}, {4, "1.5"}, {20, "abc"}, {7, "3x"}, {4, "5;X:Integer"}, {4, "99999999999"},
               {4, "$"}, {4, "+"}, {4, "$1FFFFFFFF"}, {4, "$FG"}};
  for (const Case& c : cases) {
    std::string line;
    EXPECT_FALSE(ComposeDeclaration({"V", c.type, 1, false, c.value}, true, line)) << c.value;
  }
}

}  // namespace

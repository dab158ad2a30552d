// The debugger's texts of registers and values, read here from this process's own memory.
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "pascal/compiler/tests/compile_fixture.h"
#include "pascal/debugger/debugformat.h"
#include "pascal/debugger/debugger.h"
#include "pascal/kpu/typecodes.h"

namespace {

// The tests lay out raw bytes as a Pascal program would hold them, pass their address to
// FormatDebugVar as a 64-bit cursor and compare the exact text returned, and in places how far the
// cursor moved. Register texts come instead from the global Registers array, filled by hand. The
// global HexDisplay switches both kinds of text to hexadecimal, so teardown has to reset it.
// Record types come from real compilations made through the base fixture.
class DebugFormat : public CompileTest {
 protected:
  void TearDown() override {
    HexDisplay = false;
    CompileTest::TearDown();
  }
  // Works on a local cursor, so its advance is lost; tests that check the advance call
  // FormatDebugVar directly. The false argument makes the address one of this process, where the
  // end-to-end tests pass true for run-time addresses.
  std::string Format(const void* value, uint8_t type, const TVarDeb& deb = {}, const RecordTypes& types = {}) {
    uint64_t cursor = uintptr_t(value);
    return FormatDebugVar(cursor, type, deb, false, types);
  }
};

TEST_F(DebugFormat, HexAndRegisters) {
  EXPECT_EQ(FormatHex(0, 8), "$0");
  // The second argument is a maximum of low digits, not a padding width: leading zeros go, and
  // 0x1234 cut to 2 digits gives $34.
  EXPECT_EQ(FormatHex(0x00AB, 4), "$AB");
  EXPECT_EQ(FormatHex(0x1234, 2), "$34");
  EXPECT_EQ(FormatHex(0xFFFFFFFF, 8), "$FFFFFFFF");

  // Every byte of EAX differs, so a wrong slice shows: AX is 0x5678 = 22136, AH 0x56 = 86, AL
  // 0x78. In EDX, DL is 1 and DH 255.
  Registers[RegEax] = 0x12345678;
  Registers[RegEdx] = 0xFFFFFF01;
  Registers[RegEbp] = 7;
  struct Case {
    const char* name;
    bool hex;
    const char* text;
  } cases[] = {
      {"EAX", false, "EAX=305419896"}, {"EAX", true, "EAX=$12345678"}, {"AX", false, "AX=22136"},
      {"AH", false, "AH=86"},          {"AH", true, "AH=$56"},         {"AL", true, "AL=$78"},
      {"DL", false, "DL=1"},           {"DH", false, "DH=255"},        {"EBP", true, "EBP=$00000007"},
  };
  for (const Case& c : cases) {
    HexDisplay = c.hex;
    std::string text = c.name;
    EXPECT_TRUE(FormatRegister(text)) << c.name;
    EXPECT_EQ(text, c.text);
  }
  // A refused name must leave the caller's text untouched, lower case included.
  for (const char* other : {"EIP", "XH", "A", "", "ESP", "eax"}) {
    std::string text = other;
    EXPECT_FALSE(FormatRegister(text)) << other;
    EXPECT_EQ(text, other);
  }
}

TEST_F(DebugFormat, SimpleValues) {
  uint8_t truth = 2, byte = 200;
  int32_t negative = -5;
  uint16_t word = 65535;
  char letter = '\xE9';  // é in Windows-1252
  // A Pascal string is a length byte, then its characters, in a fixed 256-byte slot.
  uint8_t text[256] = {2, 'h', 'i'};
  float single = 0.25f;
  double dbl = -1.5, nan = std::nan("");
  long double real = 2.5L;
  uint8_t invalidReal[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};  // exponent all ones
  uint8_t unnormal[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x40};         // integer bit clear

  EXPECT_EQ(Format(&truth, pt::Boolean), "True");
  EXPECT_EQ(Format(&negative, pt::Integer), "-5");
  EXPECT_EQ(Format(&byte, pt::Byte), "200");
  EXPECT_EQ(Format(&word, pt::Word), "65535");
  EXPECT_EQ(Format(&letter, pt::Char), "\xC3\xA9");
  EXPECT_EQ(Format(text, pt::String), "'hi'");
  EXPECT_EQ(Format(&single, pt::Single), "0.25");
  EXPECT_EQ(Format(&dbl, pt::Double), "-1.5");
  EXPECT_EQ(Format(&nan, pt::Double), "????");
  EXPECT_EQ(Format(&real, pt::Real), "2.5");
  EXPECT_EQ(Format(invalidReal, pt::Real), "????");
  EXPECT_EQ(Format(unnormal, pt::Real), "????");
  EXPECT_EQ(Format(&negative, pt::Pointer), "");

  HexDisplay = true;
  // Two's complement on 32 bits: 0x100000000 - 5 = 0xFFFFFFFB.
  EXPECT_EQ(Format(&negative, pt::Integer), "$FFFFFFFB");
  EXPECT_EQ(Format(&byte, pt::Byte), "$C8");
  EXPECT_EQ(Format(&word, pt::Word), "$FFFF");

  // The cursor moves past each value, and not at all for a type without a value.
  uint64_t cursor = uintptr_t(text);
  FormatDebugVar(cursor, pt::String, {}, false, {});
  // The whole slot is skipped, not just the 3 bytes in use; otherwise a member after a string
  // would be read from the wrong place.
  EXPECT_EQ(cursor, uintptr_t(text) + 256);
  FormatDebugVar(cursor, pt::Pointer, {}, false, {});
  EXPECT_EQ(cursor, uintptr_t(text) + 256);
}

TEST_F(DebugFormat, ArrayOfIntegersWrapsNear160Characters) {
  std::vector<int32_t> values(100);
  for (int i = 0; i < 100; ++i) values[i] = 1000 + i;
  TVarDeb deb;
  deb.type = pt::Array;
  deb.elemType = pt::Integer;
  deb.low = 1;
  deb.high = 100;
  deb.elemSize = 4;
  uint64_t cursor = uintptr_t(values.data());
  std::string text = FormatDebugVar(cursor, pt::Array, deb, false, {});
  EXPECT_EQ(cursor, uintptr_t(values.data() + 100));
  ASSERT_EQ(text.front(), '[');
  ASSERT_EQ(text.back(), ']');

  std::istringstream lines(text);
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // The last line has no newline, so reading it sets eof; it may be short and escapes the length
    // check.
    if (!lines.eof()) {
      EXPECT_TRUE(line.size() > 160 && line.size() <= 166) << line.size();
    }
    joined += line;
  }
  // With the brackets there are 501 characters. Three full lines of 161 to 166 take 483 to 498,
  // leaving 3 to 18 for a fourth.
  EXPECT_EQ(count, 4);  // 500 characters of numbers and commas
  std::string expected = "[";
  for (int i = 0; i < 100; ++i) expected += std::to_string(1000 + i) + (i < 99 ? "," : "]");
  EXPECT_EQ(joined, expected);
}

// Record values take their members from the debugged unit's compilation, not from the last one.
TEST_F(DebugFormat, RecordsWithTheirUnitsTypes) {
  Build("A.pas", R"(UNIT A;
INTERFACE
TYPE TR = RECORD
  N : Integer;
  F : Boolean;
  S : String;
END;
TYPE TOuter = RECORD
  R : TR;
  T : ARRAY[1..2] OF Byte;
END;
IMPLEMENTATION
)");
  // Must be taken before B is built, because compiler_ then describes B's TR, which has the single
  // member X.
  RecordTypes types = RecordTypesOf(compiler_);
  Build("B.pas", "UNIT B;\nINTERFACE\nTYPE TR = RECORD\n  X : Byte;\nEND;\nIMPLEMENTATION\n");
  ASSERT_EQ(RecordTypesOf(compiler_).at("TR").members.size(), 1u);

  // A TR fills 4 + 1 + 256 = 261 bytes; the stride of 263 leaves a gap of 2, so the second element
  // is found only by stepping with elemSize.
  std::vector<uint8_t> memory(2 * 263);
  for (int i = 0; i < 2; ++i) {
    uint8_t* r = memory.data() + i * 263;
    int32_t n = 7 + i;
    std::memcpy(r, &n, 4);
    r[4] = 1;
    r[5] = 1;
    r[6] = char('a' + i);
  }
  TVarDeb rec;
  rec.type = pt::OtherType;
  rec.recordType = "TR";
  uint64_t cursor = uintptr_t(memory.data());
  EXPECT_EQ(FormatDebugVar(cursor, pt::OtherType, rec, false, types), "N:7\nF:True\nS:'a'\n");
  EXPECT_EQ(cursor, uintptr_t(memory.data()) + 261u);

  TVarDeb list;
  list.type = pt::Array;
  list.elemType = pt::OtherType;
  list.elemRecordType = "TR";
  list.low = 0;
  list.high = 1;
  list.elemSize = 263;
  EXPECT_EQ(Format(memory.data(), pt::Array, list, types), "\n0 : (N:7\nF:True\nS:'a'\n)\n1 : (N:8\nF:True\nS:'b'\n)\n");

  std::vector<uint8_t> outer(263);
  std::memcpy(outer.data(), memory.data(), 261);
  outer[261] = 3;
  outer[262] = 4;
  TVarDeb nested;
  nested.type = pt::OtherType;
  nested.recordType = "TOUTER";
  // The inner record ends with its own newline and the member R adds another, hence the blank line
  // before T.
  EXPECT_EQ(Format(outer.data(), pt::OtherType, nested, types), "R:N:7\nF:True\nS:'a'\n\nT:[3,4]\n");

  // A record type the compilation did not know gives nothing.
  rec.recordType = "NOPE";
  EXPECT_EQ(Format(memory.data(), pt::OtherType, rec, types), "");
  list.elemRecordType = "NOPE";
  EXPECT_EQ(Format(memory.data(), pt::Array, list, types), "");
}

}  // namespace

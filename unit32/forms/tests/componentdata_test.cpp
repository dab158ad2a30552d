/*
 * Tests the component data records and the 6-byte reals some of them hold. The record tests look
 * up a schema by class name, fill a ComponentData, write it and check the byte count, the values
 * read back or the error thrown. The Real48 tests compare exact bytes, round trips and the limits
 * of the range.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "unit32/forms/componentdata.h"
#include "unit32/forms/real48.h"

namespace {

TEST(ComponentData, ClassNamesAreFoundByTheirFirstTenCharactersInAnyCase) {
  ASSERT_NE(FindComponentSchema("listview"), nullptr);
  EXPECT_EQ(FindComponentSchema("LISTVIEW")->className, "ListView");
  EXPECT_EQ(FindComponentSchema("SPROGRESSB")->className, "SProgressB");
  EXPECT_EQ(FindComponentSchema("nothing"), nullptr);
  EXPECT_EQ(FindComponentSchema(""), nullptr);
}

TEST(ComponentData, ListViewLayout) {
  const ComponentSchema& schema = *FindComponentSchema("ListView");
  ComponentData data(schema);
  data.set("ViewStyle", int64_t(3));
  data.set("Lines", std::vector<std::string>{"Nom", "Valeur"});
  data.set("ColumnWidths", std::string(16, char(50)));
  FormWriter out;
  WriteComponentData(out, data);
  // "Nom" and "Valeur" take a length byte plus their characters, 4 and 7 bytes, after the two-byte
  // line count; the 16 column widths are one byte each.
  EXPECT_EQ(out.size(), 1u + 1 + 2 + 4 + 7 + 16);
  FormReader in(out.data());
  ComponentData back = ReadComponentData(in, schema);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(back.integer("ViewStyle"), 3);
  EXPECT_EQ(back.list("Lines")[1], "Valeur");
}

// A name of 8 characters is written, one of 10 throws: the writer does not cut an overlong text
// silently.
TEST(ComponentData, FixedStringsKeepTheirWidthAndCapacity) {
  const ComponentSchema& schema = *FindComponentSchema("BMPBut");
  ComponentData data(schema);
  data.set("BitmapName", std::string("ABCDEFGH"));
  FormWriter out;
  WriteComponentData(out, data);
  EXPECT_EQ(out.size(), 9u + 256 + 7 + 1);
  data.set("BitmapName", std::string("ABCDEFGHIJ"));
  EXPECT_THROW(WriteComponentData(out, data), FormStreamError);
}

// Nothing is set here, so each value comes from the schema. The SButton record still takes 9 bytes
// although its initial bitmap name has only three characters.
TEST(ComponentData, FieldsLeftOutTakeTheComponentsInitialValues) {
  ComponentData button(*FindComponentSchema("BMPBut"));
  EXPECT_EQ(button.integer("ButtonEnabled"), 1);
  EXPECT_EQ(button.text("GlyphAlignment"), "Left");
  ComponentData list(*FindComponentSchema("ListView"));
  EXPECT_EQ(list.text("ColumnWidths"), std::string(16, char(50)));
  ComponentData quit(*FindComponentSchema("SButton"));
  EXPECT_EQ(quit.text("BitmapName"), "OKU");
  FormWriter out;
  WriteComponentData(out, quit);
  EXPECT_EQ(out.size(), 9u);
}

TEST(Real48, KnownEncodingsAndRoundTrips) {
  // 100 = 1.5625 * 2^6: exponent 6 + 129, mantissa .1001 with the sign bit clear.
  EXPECT_EQ(EncodeReal48(100), (Real48Bytes{0x87, 0, 0, 0, 0, 0x48}));
  // -0.5 is -1.0 * 2^-1: exponent byte -1 + 129 = 0x80, no mantissa bits, and only the sign in the
  // last byte.
  EXPECT_EQ(EncodeReal48(-0.5), (Real48Bytes{0x80, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(EncodeReal48(0), Real48Bytes{});
  // Rounding to 40 bits leaves a relative error of at most 2^-40, about 9.1e-13, well inside the
  // tolerance of 1e-11.
  for (double v : {100.0, -0.5, 1.0, 12000000.0, -273.15, 0.001, 1e30})
    EXPECT_NEAR(DecodeReal48(EncodeReal48(v)), v, std::fabs(v) * 1e-11) << v;
  EXPECT_EQ(DecodeReal48(EncodeReal48(100)), 100.0);
}

TEST(Real48, ValuesOutsideTheRangeSaturate) {
  // The highest exponent with all mantissa bits set; the last byte is 0x7F because its top bit is
  // the sign.
  const double largest = DecodeReal48(Real48Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_GT(largest, 1.7e38);
  EXPECT_EQ(DecodeReal48(EncodeReal48(1e300)), largest);
  EXPECT_EQ(DecodeReal48(EncodeReal48(-DBL_MAX)), -largest);
  EXPECT_EQ(DecodeReal48(EncodeReal48(INFINITY)), largest);
  EXPECT_EQ(EncodeReal48(1e-300), Real48Bytes{});
  EXPECT_EQ(EncodeReal48(NAN), Real48Bytes{});
}

TEST(ComponentData, TrendSettingsTake87BytesWithTheirRangeAsRealsOf6Bytes) {
  const ComponentSchema& schema = *FindComponentSchema("simpletrend");
  ComponentData data(schema);
  EXPECT_EQ(data.real("HRangeY"), 100.0);
  EXPECT_EQ(data.integer("PrintWord2"), 1256);
  data.set("LRangeY", -12.5);
  data.set("PenColor10", int64_t(0x00FF00FF));
  FormWriter out;
  WriteComponentData(out, data);
  ASSERT_EQ(out.size(), 87u);
  // 0x87 is the exponent byte of the initial value 100, so this checks the field's place as well
  // as its encoding.
  EXPECT_EQ(out.data()[1 + 6], 0x87) << "HRangeY follows LRangeY and Decimales";
  FormReader in(out.data());
  ComponentData back = ReadComponentData(in, schema);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(back.real("LRangeY"), -12.5);
  EXPECT_EQ(back.real("HRangeY"), 100.0);
  EXPECT_EQ(back.integer("PenColor10"), 0x00FF00FF);
}

TEST(ComponentData, DamagedLengthsAreCheckedAgainstTheStream) {
  FormWriter out;
  out.u8(0);
  out.u8(0);
  // The count is valid as a number, but the stream ends right after it, so reading the first line
  // must fail.
  out.i16(1000);  // lines announced, none present
  FormReader in(out.data());
  EXPECT_THROW(ReadComponentData(in, *FindComponentSchema("ListView")), FormStreamError);
}

}  // namespace

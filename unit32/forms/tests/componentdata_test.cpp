#include <gtest/gtest.h>

#include "unit32/forms/componentdata.h"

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
  EXPECT_EQ(out.size(), 1u + 1 + 2 + 4 + 7 + 16);
  FormReader in(out.data());
  ComponentData back = ReadComponentData(in, schema);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(back.integer("ViewStyle"), 3);
  EXPECT_EQ(back.list("Lines")[1], "Valeur");
}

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

TEST(ComponentData, DamagedLengthsAreCheckedAgainstTheStream) {
  FormWriter out;
  out.u8(0);
  out.u8(0);
  out.i16(1000);  // lines announced, none present
  FormReader in(out.data());
  EXPECT_THROW(ReadComponentData(in, *FindComponentSchema("ListView")), FormStreamError);
}

}  // namespace

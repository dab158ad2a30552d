/*
 * Tests the form file format from its long texts and object records up to whole form descriptions.
 * Streams come either from the writers or, where a writer would refuse the content, from bytes put
 * together or altered by hand. Checks of atEnd and of the bytes that follow show that a reader
 * consumed just what belongs to it, since one byte too many or too few would shift all later
 * fields.
 */
#include <gtest/gtest.h>

#include "unit32/forms/formdescription.h"

namespace {

// The version is set through the digit that ends the signature. The three empty braces leave the
// object's optional data unset; tests that need such data add it afterwards.
FormDescription OneObjectForm(int version, AttributsFig record) {
  FormDescription form;
  form.header.signature = "QL-Visu Win" + std::to_string(version);
  form.objects.push_back({record, {}, {}, {}});
  return form;
}

// Chunk lengths of a long text as the writer lays them out.
std::vector<int> ChunkLengths(std::string_view text) {
  FormWriter w;
  WriteLongText(w, text);
  std::vector<int> lengths;
  FormReader in(w.data());
  while (!in.atEnd()) {
    // Each chunk is a length byte and that many characters, so skipping by the length lands on the
    // next length byte.
    int n = in.u8();
    lengths.push_back(n);
    in.skip(size_t(n));
  }
  return lengths;
}

// 600 characters split into 255 + 255 + 90. A chunk shorter than 255 ends the text, which is why
// exactly 255 characters need a closing chunk of length 0.
TEST(LongText, ChunksAsTheFormatSays) {
  EXPECT_EQ(ChunkLengths(std::string(600, 'x')), (std::vector<int>{255, 255, 90}));
  EXPECT_EQ(ChunkLengths(std::string(255, 'x')), (std::vector<int>{255, 0}));
  EXPECT_EQ(ChunkLengths(""), (std::vector<int>{0}));
  EXPECT_EQ(ChunkLengths(std::string(LongTextMaxLength, 'x')).size(), LongTextMaxFullChunks + 1);
}

TEST(LongText, WriterRefusesMoreThan150FullChunks) {
  FormWriter w;
  EXPECT_THROW(WriteLongText(w, std::string(LongTextMaxLength + 1, 'x')), FormStreamError);
}

// The 152 full chunks exceed the 150 that the writer allows. The reader gives an empty text, also
// replacing what the string held before, but must still consume every chunk up to the short one,
// or 0x42 would not come next.
TEST(LongText, ReaderSkipsOverLongTextAndStaysInStep) {
  FormWriter w;
  for (int i = 0; i < 152; ++i) {
    w.u8(255);
    w.bytes(std::string(255, 'a'));
  }
  w.u8(3);
  w.bytes("abc");
  w.u8(0x42);  // what follows the text
  FormReader in(w.data());
  std::string text = "previous";
  ReadLongText(in, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(in.u8(), 0x42);
}

// Goes with the refusal test above: the limit itself must still be readable, so writer and reader
// agree on it.
TEST(LongText, LongestWritableTextReadsBack) {
  std::string text(LongTextMaxLength, 'z');
  FormWriter w;
  WriteLongText(w, text);
  FormReader in(w.data());
  std::string back;
  ReadLongText(in, back);
  EXPECT_EQ(back, text);
  EXPECT_TRUE(in.atEnd());
}

TEST(FigRecord, EveryVersionRoundTripsItsFields) {
  AttributsFig r;
  r.kind = KindEdit;
  r.parent = "Window1";
  r.group = -3;
  // The literal is split because the hex escape would otherwise take the following "e" as another
  // digit.
  r.text = "Donn\xE9" "es";
  r.style = 7;
  r.left = 10, r.top = -20, r.right = 300, r.bottom = 40;
  r.foreColor = 0x80000008;
  r.penStyle = 2;
  r.penWidth = 3;
  r.backColor = 0xC0C0C0;
  r.filled = 1;
  r.fontName = "Arial";
  r.fontHeight = -13;
  r.bold = 1, r.italic = 1, r.underline = 1, r.strikeout = 1;
  r.page = 2, r.pageCount = 3, r.multiLine = 1;
  r.optionA = 1, r.optionB = 2, r.optionC = 3, r.optionD = 4, r.align = 5, r.optionE = 6, r.optionF = 7;
  r.password = 1;
  r.angle = 270;
  r.name = "Edit1";
  r.flags = 6;
  for (int version = 3; version <= 7; ++version) {
    SCOPED_TRACE(version);
    AttributsFig w = r;
    // Only records from version 4 on get these fields; the version 3 writer refuses a long text.
    // From version 5 on the text has 600 characters, so that it spans several chunks.
    if (version >= 4) {
      w.group2 = 123456;
      w.extraText = "extra";
      w.longText = version >= 5 ? std::string(600, 'L') : "short long text";
    }
    FormWriter out;
    WriteFigRecord(out, version, w);
    FormHeader h;
    h.version = version;
    FormReader in(out.data());
    AttributsFig back;
    ReadFigRecord(in, h, back);
    EXPECT_TRUE(in.atEnd());
    FormWriter again;
    WriteFigRecord(again, version, back);
    // Comparing the bytes of a second writing covers the fields that have no check of their own
    // below.
    EXPECT_EQ(again.data(), out.data());
    EXPECT_EQ(back.name, "Edit1");
    EXPECT_EQ(back.parent, "Window1");
    EXPECT_EQ(back.angle, 270);
    EXPECT_EQ(back.group2, w.group2);
    EXPECT_EQ(back.longText, w.longText);
  }
}

TEST(FigRecord, Version3RecordHasTheFixedSize) {
  AttributsFig r;
  r.kind = KindText;
  r.text = "F7 : Trace";
  FormWriter out;
  WriteFigRecord(out, 3, r);
  // The 1 + 10 is the text with its length byte, "F7 : Trace" having ten characters; the record
  // comes to 133 bytes.
  EXPECT_EQ(out.size(), 1u + 16 + 2 + (1 + 10) + 103);
}

// The record is put together field by field because the writer refuses names over their capacity.
// The reader keeps 15 characters of the parent and 10 of the class, yet must step over all that
// the stream holds, or the name "Button1" would come out wrong.
TEST(FigRecord, Version5CutsOverlongNamesLikeTheReaderOfTheFormat) {
  FormWriter out;
  out.u8(KindButton);
  WriteFigString(out, std::string(20, 'P'));  // parent: 20 characters in the stream
  out.i16(0);
  WriteFigString(out, "");
  out.u8(0);
  WriteFigString(out, "ABCDEFGHIJKL");  // class: cut to 10
  out.zeros(12 + 1 + 7);
  WriteFigString(out, "");
  out.zeros(13 + 1 + 7);
  WriteFigString(out, "Button1");
  out.zeros(6);
  WriteFigString(out, "");
  WriteLongText(out, "");
  FormHeader h;
  h.version = 5;
  FormReader in(out.data());
  AttributsFig r;
  ReadFigRecord(in, h, r);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(r.parent, std::string(15, 'P'));
  EXPECT_EQ(r.runClass, "ABCDEFGHIJ");
  EXPECT_EQ(r.name, "Button1");
}

TEST(FigRecord, WriterRefusesFieldsLongerThanTheirCapacity) {
  AttributsFig r;
  // One character more than the 15 that a name can hold.
  r.name = std::string(16, 'n');
  FormWriter out;
  EXPECT_THROW(WriteFigRecord(out, 5, r), FormStreamError);
  // With the name valid again, the second refusal can only come from the long text, which version
  // 3 has no place for.
  r.name.clear();
  r.longText = "text";
  EXPECT_THROW(WriteFigRecord(out, 3, r), FormStreamError);
}

// Every proper prefix of a valid stream must throw, the empty one included, and so must a stream
// with one byte left over. The parse of the whole stream comes first, so that the failures are
// known to come from the cutting.
TEST(FormDescription, CutShortStreamsFailAtEveryLength) {
  AttributsFig r;
  r.kind = KindPolyLine;
  r.text = "abc";
  r.name = "PolyLine1";
  FormDescription form = OneObjectForm(5, r);
  form.objects[0].poly.emplace();
  form.objects[0].poly->count = 2;
  std::vector<uint8_t> bytes = WriteFormDescription(form);
  EXPECT_NO_THROW(ParseFormDescription(bytes));
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_THROW(ParseFormDescription(std::span(bytes).first(n)), FormStreamError) << n;
  bytes.push_back(0);
  EXPECT_THROW(ParseFormDescription(bytes), FormStreamError);
}

TEST(FormDescription, ActiveXStateLengthIsCheckedAgainstTheRest) {
  AttributsFig r;
  r.kind = KindActiveX;
  FormDescription form = OneObjectForm(3, r);
  form.objects[0].activeX = ActiveXData{"{8856F961-340A-11D0-A96B-00C04FD705A2}", "state"};
  std::vector<uint8_t> bytes = WriteFormDescription(form);
  FormDescription back = ParseFormDescription(bytes);
  // The state is the end of the stream: four length bytes, then the five characters of "state".
  EXPECT_EQ(back.objects[0].activeX->state, "state");
  // Claim four gigabytes of state.
  size_t lengthAt = bytes.size() - 5 - 4;
  for (int i = 0; i < 4; ++i) bytes[lengthAt + i] = 0xFF;
  EXPECT_THROW(ParseFormDescription(bytes), FormStreamError);
}

// Kinds 0 and 200 stand before a known kind. If the reader took extra data for either, the third
// record's name would be wrong; KindText is 106, hence "Obj106".
TEST(FormDescription, UnknownKindWithoutDataDoesNotDisturbTheNextRecords) {
  FormDescription form;
  for (uint8_t kind : {uint8_t(0), uint8_t(200), uint8_t(KindText)}) {
    AttributsFig r;
    r.kind = kind;
    r.name = "Obj" + std::to_string(kind);
    form.objects.push_back({r, {}, {}, {}});
  }
  FormDescription back = ParseFormDescription(WriteFormDescription(form));
  ASSERT_EQ(back.objects.size(), 3u);
  EXPECT_EQ(back.objects[2].record.name, "Obj106");
}

TEST(FormDescription, Version7HasTheExtendedBlockAndVersion8NoObjects) {
  FormDescription form;
  form.header.signature = "QL-Visu Win7";
  form.extended.emplace();
  form.extended->minWidth = 200;
  form.extended->autoScroll = 1;
  AttributsFig r;
  r.kind = KindText;
  form.objects.push_back({r, {}, {}, {}});
  std::vector<uint8_t> bytes = WriteFormDescription(form);
  // The count is stored low byte first, so the two bytes are joined by hand here.
  EXPECT_EQ(bytes[2536] | bytes[2537] << 8, 1);  // object count after the extended block
  FormDescription back = ParseFormDescription(bytes);
  EXPECT_EQ(back.extended->minWidth, 200);
  EXPECT_EQ(back.objects.size(), 1u);

  bytes.resize(2540);
  // Byte 0 is the signature's length and its twelve characters follow, so byte 12 is the version
  // digit. With 8 there, the parser must accept the shortened stream and still fill the extended
  // block.
  bytes[12] = '8';
  FormDescription eight = ParseFormDescription(bytes);
  EXPECT_EQ(eight.header.version, 8);
  EXPECT_TRUE(eight.extended);
  EXPECT_TRUE(eight.objects.empty());
}

// The error comes when writing, before any bytes exist to be parsed.
TEST(FormDescription, UnknownRunTimeClassIsAnError) {
  AttributsFig r;
  r.kind = KindWindow;
  r.runClass = "NoSuchOne";
  EXPECT_THROW(WriteFormDescription(OneObjectForm(3, r)), FormStreamError);
}

TEST(FormDescription, HeaderCaptionLengthIsCutToItsCapacity) {
  FormDescription form;
  form.header.caption = "Caption";
  std::vector<uint8_t> bytes = WriteFormDescription(form);
  // Byte 13 follows the signature's length byte and twelve characters. Of the 200 claimed, the
  // reader keeps 50: "Caption" and then what else the field holds.
  bytes[13] = 200;  // a damaged length byte
  FormReader in(bytes);
  FormHeader h;
  ReadFormHeader(in, h);
  EXPECT_EQ(h.caption.size(), 50u);
  EXPECT_EQ(h.caption.substr(0, 7), "Caption");
}

}  // namespace

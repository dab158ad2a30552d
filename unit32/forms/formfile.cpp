/*
 * Reads and writes the parts of a form stream: header, extended block, object records, and the
 * point and ActiveX data behind some records. Fixed-position fields pass through a RecordImage, a
 * byte array in which each field has one offset; DecodeNumbers and Encode hold that map for
 * records. Versions 3 and 4 copy large ranges of the image, names included, while versions 5 to 7
 * store each name with only its used characters. The functions keep no state of their own: the
 * position lives in the FormReader or FormWriter, so they must be called in stream order.
 */
#include "unit32/forms/formfile.h"

#include <algorithm>
#include <cstring>

namespace {

struct KindEntry {
  uint8_t code;
  std::string_view name;
  bool shape;
};

// Single source for names and the shape flag. ActiveX, Edit, ListBox, Switch, Combo and Window are
// neither shapes here nor extended in IsExtendedKind, so one test is not the opposite of the
// other.
constexpr KindEntry kKinds[] = {
    {KindLine, "Line", true},        {KindRectang, "Rectang", true},     {KindRoundRec, "RoundRec", true},
    {KindCircle, "Circle", true},    {KindEllipse, "Ellipse", true},     {KindPolyLine, "PolyLine", false},
    {KindText, "Text", false},       {KindActiveX, "ActiveX", false},    {KindArc, "Arc", true},
    {KindPolyGon, "PolyGon", false}, {KindEdit, "Edit", false},          {KindFrame, "Frame", true},
    {KindGroup, "Group", false},     {KindButton, "Button", false},      {KindValue, "Value", false},
    {KindBarV, "BarV", true},        {KindBarH, "BarH", true},           {KindSupp, "Supp", true},
    {KindListBox, "ListBox", false}, {KindBmp, "Bmp", false},            {KindSwitch, "Switch", false},
    {KindCombo, "Combo", false},     {KindNoteBook, "NoteBook", false},  {KindShade, "Shade", true},
    {KindWindow, "Window", false},   {KindTabSet, "TabSet", false},      {KindXPButton, "XPBUTTON", false},
};

// The result points into the static table and is null for a code that is not listed, which callers
// must check.
const KindEntry* FindKind(uint8_t kind) {
  for (const auto& e : kKinds)
    if (e.code == kind) return &e;
  return nullptr;
}

// The 642-byte memory image of a record: the fixed-position fields that the stream versions copy as
// blocks are decoded from it and encoded into it.
using RecordImage = std::array<uint8_t, 642>;

uint16_t Get16(const RecordImage& m, size_t at) { return uint16_t(m[at] | m[at + 1] << 8); }
uint32_t Get32(const RecordImage& m, size_t at) {
  // Each byte is widened before the shift, as a byte of 128 or more shifted by 24 would not fit a
  // signed int.
  return uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 | uint32_t(m[at + 3]) << 24;
}
void Put16(RecordImage& m, size_t at, uint16_t v) {
  m[at] = uint8_t(v);
  m[at + 1] = uint8_t(v >> 8);
}
void Put32(RecordImage& m, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) m[at + i] = uint8_t(v >> (8 * i));
}

// A short string of that capacity at a fixed position; a length byte above the capacity is cut to it.
std::string GetString(const RecordImage& m, size_t at, size_t capacity) {
  // The first byte is the length, so a string takes capacity + 1 bytes: the parent at 1 with
  // capacity 15 ends at 16, and the group follows at 17.
  size_t n = std::min<size_t>(m[at], capacity);
  return std::string(reinterpret_cast<const char*>(m.data() + at + 1), n);
}
void PutString(RecordImage& m, size_t at, std::string_view s, size_t capacity, const char* field) {
  // Writing refuses a text that is too long, where reading cuts it; copying it would run over the
  // next field.
  if (s.size() > capacity)
    throw FormStreamError(std::string(field) + " longer than " + std::to_string(capacity) + " characters");
  m[at] = uint8_t(s.size());
  std::memcpy(m.data() + at + 1, s.data(), s.size());
}

// Leaves out the kind and the strings, which the callers set themselves because their place in the
// stream depends on the version. Its offsets must match those in Encode.
void DecodeNumbers(const RecordImage& m, AttributsFig& r) {
  // The cast restores the sign: the bytes FB FF give 65531 and then -5.
  r.group = int16_t(Get16(m, 17));
  r.style = m[275];
  r.left = int16_t(Get16(m, 287));
  r.top = int16_t(Get16(m, 289));
  r.right = int16_t(Get16(m, 291));
  r.bottom = int16_t(Get16(m, 293));
  r.foreColor = Get32(m, 295);
  r.penStyle = m[299];
  r.penWidth = int16_t(Get16(m, 300));
  r.backColor = Get32(m, 302);
  r.filled = m[306];
  r.fontHeight = int16_t(Get16(m, 339));
  r.bold = m[341];
  r.italic = m[342];
  r.underline = m[343];
  r.strikeout = m[344];
  r.page = m[345];
  r.pageCount = m[346];
  r.multiLine = m[347];
  r.optionA = m[348];
  r.optionB = m[349];
  r.optionC = m[350];
  r.optionD = m[351];
  r.align = m[352];
  r.optionE = m[353];
  r.optionF = m[354];
  r.password = m[355];
  r.angle = Get16(m, 356);
  r.flags = Get16(m, 376);
  r.group2 = int32_t(Get32(m, 378));
}

// Checks the four names against their capacities before WriteFigRecord puts out any byte. The
// text, extra text and long text are not in the image; their lengths are checked when they are
// written.
RecordImage Encode(const AttributsFig& r) {
  // Zeroed first, so that unused characters and positions without a field, such as 358 and 359,
  // are written as zeros.
  RecordImage m{};
  m[0] = r.kind;
  PutString(m, 1, r.parent, 15, "parent name");
  Put16(m, 17, uint16_t(r.group));
  m[275] = r.style;
  PutString(m, 276, r.runClass, 10, "run-time class");
  Put16(m, 287, uint16_t(r.left));
  Put16(m, 289, uint16_t(r.top));
  Put16(m, 291, uint16_t(r.right));
  Put16(m, 293, uint16_t(r.bottom));
  Put32(m, 295, r.foreColor);
  m[299] = r.penStyle;
  Put16(m, 300, uint16_t(r.penWidth));
  Put32(m, 302, r.backColor);
  m[306] = r.filled;
  PutString(m, 307, r.fontName, 31, "font name");
  Put16(m, 339, uint16_t(r.fontHeight));
  m[341] = r.bold;
  m[342] = r.italic;
  m[343] = r.underline;
  m[344] = r.strikeout;
  m[345] = r.page;
  m[346] = r.pageCount;
  m[347] = r.multiLine;
  m[348] = r.optionA;
  m[349] = r.optionB;
  m[350] = r.optionC;
  m[351] = r.optionD;
  m[352] = r.align;
  m[353] = r.optionE;
  m[354] = r.optionF;
  m[355] = r.password;
  Put16(m, 356, r.angle);
  PutString(m, 360, r.name, 15, "object name");
  Put16(m, 376, r.flags);
  Put32(m, 378, uint32_t(r.group2));
  return m;
}

// The range runs from the first offset up to but not including the second, so 17 to 19 is two
// bytes. Both must lie within the 642 bytes of the image.
void ReadInto(FormReader& in, RecordImage& m, size_t from, size_t to) { in.read(m.data() + from, to - from); }
void WriteFrom(FormWriter& out, const RecordImage& m, size_t from, size_t to) {
  out.bytes(std::span<const uint8_t>(m.data() + from, to - from));
}

std::string CutTo(std::string s, size_t capacity) {
  if (s.size() > capacity) s.resize(capacity);
  return s;
}

}  // namespace

std::string_view ObjectKindName(uint8_t kind) {
  const KindEntry* e = FindKind(kind);
  return e ? e->name : std::string_view();
}

// Returns int because -1 has to stay distinct from every uint8_t code.
int ObjectKindFromName(std::string_view name) {
  for (const auto& e : kKinds)
    if (e.name == name) return e.code;
  return -1;
}

bool IsShapeKind(uint8_t kind) {
  const KindEntry* e = FindKind(kind);
  return e && e->shape;
}

bool IsExtendedKind(uint8_t kind) {
  switch (kind) {
    case KindPolyLine: case KindText: case KindPolyGon: case KindGroup: case KindButton: case KindValue:
    case KindBmp: case KindNoteBook: case KindTabSet: case KindXPButton:
      return true;
    default:
      return false;
  }
}

int FormHeader::VersionOf(const std::string& signature) {
  // "QL-Visu Win3" has 12 characters and ends in '3', which gives 3. Any other length gives 0, a
  // version without object records or extended block.
  return signature.size() == 12 ? int(uint8_t(signature[11])) - '0' : 0;
}

void ReadFigString(FormReader& in, std::string& s) { s = in.bytes(in.u8()); }

void ReadLongText(FormReader& in, std::string& text) {
  text.clear();
  size_t fullChunks = 0;
  for (;;) {
    uint8_t n = in.u8();
    text += in.bytes(n);
    // A chunk below 255 ends the text, so one of exactly 255 characters is followed by an empty
    // chunk.
    if (n < 255) return;
    // 150 full chunks are accepted; the 151st leaves the loop. As that chunk was full, at least
    // one more must follow, which is why the skipping loop reads before it tests.
    if (++fullChunks > LongTextMaxFullChunks) break;
  }
  // More full chunks than a writer may write: skip the rest of the text.
  uint8_t n;
  do {
    n = in.u8();
    in.skip(n);
  } while (n == 255);
  text.clear();
}

void ReadFormHeader(FormReader& in, FormHeader& h) {
  in.seek(0);
  RecordImage m{};  // large enough for the 234 header bytes
  in.read(m.data(), FormHeaderSize);
  // Byte 0 holds the length of the signature, so its twelfth character, the version digit, is at
  // 12.
  h.version = int(m[12]) - '0';
  h.signature = GetString(m, 0, 12);
  h.caption = GetString(m, 13, 50);
  h.colour = Get32(m, 64);
  h.left = int16_t(Get16(m, 68));
  h.top = int16_t(Get16(m, 70));
  h.right = int16_t(Get16(m, 72));
  h.bottom = int16_t(Get16(m, 74));
  h.hasCaption = m[76];
  h.sizeable = m[77];
  h.systemMenu = m[78];
  h.normal = m[79];
  h.dialog = m[80];
  h.mdiMain = m[81];
  h.mdiChild = m[82];
  h.screenCentre = m[83];
  h.maximised = m[84];
  h.objectCount = int16_t(Get16(m, 230));
  h.flags = Get16(m, 232);
}

void ReadExtendedBlock(FormReader& in, FormHeader& h, ExtendedFormBlock& b) {
  // Steps back from 234 to 230, so it must directly follow ReadFormHeader. The block takes 16 + 1
  // + 1 + 50 + 2238 = 2306 bytes, and with the count and flags behind it the first object starts
  // at 2540.
  in.seek(in.position() - 4);
  b.minWidth = in.i32();
  b.maxWidth = in.i32();
  b.minHeight = in.i32();
  b.maxHeight = in.i32();
  // This byte and the 50 below are not kept; WriteExtendedBlock puts zeros in their place.
  in.skip(1);
  b.autoScroll = in.u8();
  in.skip(50);
  b.icon = in.bytes(ExtendedIconSize);
  h.objectCount = in.i16();
  h.flags = in.u16();
}

void ReadFigFields(FormReader& in, AttributsFig& r) {
  RecordImage m{};
  r = AttributsFig();
  r.kind = in.u8();
  ReadFigString(in, r.parent);
  // Cut only after the full announced length has been read, so an overlong name does not shift the
  // fields behind it.
  r.parent = CutTo(r.parent, 15);
  ReadInto(in, m, 17, 19);
  ReadFigString(in, r.text);
  m[275] = in.u8();
  ReadFigString(in, r.runClass);
  r.runClass = CutTo(r.runClass, 10);
  // The three reads up to 307 are adjacent and equal one read of 20 bytes. The same holds for the
  // three from 339 to 360.
  ReadInto(in, m, 287, 299);
  ReadInto(in, m, 299, 300);
  ReadInto(in, m, 300, 307);
  ReadFigString(in, r.fontName);
  r.fontName = CutTo(r.fontName, 31);
  ReadInto(in, m, 339, 352);
  ReadInto(in, m, 352, 353);
  ReadInto(in, m, 353, 360);
  ReadFigString(in, r.name);
  r.name = CutTo(r.name, 15);
  ReadInto(in, m, 376, 382);
  ReadFigString(in, r.extraText);
  ReadLongText(in, r.longText);
  // Comes last because the numbers reach the image in pieces between the strings.
  DecodeNumbers(m, r);
}

void ReadFigRecord(FormReader& in, FormHeader& h, AttributsFig& r) {
  if (h.version == 3 || h.version == 4) {
    RecordImage m{};
    r = AttributsFig();
    m[0] = r.kind = in.u8();
    // The parent sits here in its full 16 bytes, whatever its length, followed by the group. Only
    // the text behind it varies in size, so a version 3 record takes 123 bytes plus the text.
    ReadInto(in, m, 1, 19);
    ReadFigString(in, r.text);
    ReadInto(in, m, 275, 378);
    r.parent = GetString(m, 1, 15);
    r.runClass = GetString(m, 276, 10);
    r.fontName = GetString(m, 307, 31);
    r.name = GetString(m, 360, 15);
    if (h.version == 4) {
      ReadInto(in, m, 378, 382);
      ReadFigString(in, r.extraText);
      // In version 4 the long text is a single short string of up to 255 characters, not a chain
      // of chunks.
      ReadFigString(in, r.longText);
    }
    DecodeNumbers(m, r);
  } else if (h.version >= 5 && h.version <= 7) {
    ReadFigFields(in, r);
  } else {
    // Moves the reader back to the start of the stream. ParseFormDescription does not get here, as
    // it asks HasObjectRecords first.
    ReadFormHeader(in, h);
  }
}

void ReadPolyPoints(FormReader& in, PolyPoints& p) {
  p.count = std::min<uint16_t>(in.u16(), PolyPointCapacity);
  // All 100 points are stored whatever the count says, so the data takes 2 + 800 + 4 = 806 bytes.
  // Stopping at the count would leave the reader inside the points.
  for (auto& pt : p.points) {
    pt[0] = in.i32();
    pt[1] = in.i32();
  }
  p.tail[0] = in.u16();
  p.tail[1] = in.u16();
}

void ReadActiveXData(FormReader& in, ActiveXData& d) {
  ReadFigString(in, d.classId);
  uint32_t n = in.u32();
  // Reading the bytes would fail as well; testing first gives a message that names the ActiveX
  // state.
  if (n > in.remaining()) throw FormStreamError("ActiveX state longer than the rest of the form stream");
  d.state = in.bytes(n);
}

// The capacity must not exceed 255, because the length is written as one byte.
void WriteFigString(FormWriter& out, std::string_view s, size_t capacity) {
  if (s.size() > capacity)
    throw FormStreamError("text longer than " + std::to_string(capacity) + " characters");
  out.u8(uint8_t(s.size()));
  out.bytes(s);
}

void WriteLongText(FormWriter& out, std::string_view text) {
  if (text.size() > LongTextMaxLength)
    throw FormStreamError("long text of " + std::to_string(text.size()) + " characters (at most " +
                          std::to_string(LongTextMaxLength) + ")");
  size_t pos = 0;
  // With >= a text of 255 characters gives a full chunk and then an empty one, which ReadLongText
  // needs to see the end. 600 characters give chunks of 255, 255 and 90.
  while (text.size() - pos >= 255) {
    WriteFigString(out, text.substr(pos, 255));
    pos += 255;
  }
  WriteFigString(out, text.substr(pos));
}

void WriteFormHeader(FormWriter& out, const FormHeader& h) {
  RecordImage m{};
  PutString(m, 0, h.signature, 12, "signature");
  PutString(m, 13, h.caption, 50, "caption");
  Put32(m, 64, h.colour);
  Put16(m, 68, uint16_t(h.left));
  Put16(m, 70, uint16_t(h.top));
  Put16(m, 72, uint16_t(h.right));
  Put16(m, 74, uint16_t(h.bottom));
  m[76] = h.hasCaption;
  m[77] = h.sizeable;
  m[78] = h.systemMenu;
  m[79] = h.normal;
  m[80] = h.dialog;
  m[81] = h.mdiMain;
  m[82] = h.mdiChild;
  m[83] = h.screenCentre;
  m[84] = h.maximised;
  Put16(m, 230, uint16_t(h.objectCount));
  Put16(m, 232, h.flags);
  // From version 7 the last four bytes are left to WriteExtendedBlock, which puts its own fields
  // at 230 and the count and flags behind them. The two calls must therefore follow each other.
  WriteFrom(out, m, 0, FormHeader::VersionOf(h.signature) >= 7 ? 230 : FormHeaderSize);
}

void WriteExtendedBlock(FormWriter& out, const FormHeader& h, const ExtendedFormBlock& b) {
  if (b.icon.size() > ExtendedIconSize) throw FormStreamError("icon larger than 2238 bytes");
  out.i32(b.minWidth);
  out.i32(b.maxWidth);
  out.i32(b.minHeight);
  out.i32(b.maxHeight);
  out.u8(0);
  out.u8(b.autoScroll);
  out.zeros(50);
  out.bytes(b.icon);
  // Fills a shorter icon up to 2238 bytes, so the count behind it keeps its place. Read back, the
  // icon has the full size with its zeros.
  out.zeros(ExtendedIconSize - b.icon.size());
  out.i16(h.objectCount);
  out.u16(h.flags);
}

void WriteFigRecord(FormWriter& out, int version, const AttributsFig& r) {
  RecordImage m = Encode(r);
  if (version == 3 || version == 4) {
    out.u8(r.kind);
    WriteFrom(out, m, 1, 19);
    WriteFigString(out, r.text);
    WriteFrom(out, m, 275, 378);
    if (version == 4) {
      WriteFrom(out, m, 378, 382);
      WriteFigString(out, r.extraText);
      // Throws above 255 characters here, while versions 5 to 7 take up to 150 * 255 + 254 =
      // 38504.
      WriteFigString(out, r.longText);
    } else if (r.group2 || !r.extraText.empty() || !r.longText.empty()) {
      throw FormStreamError("version 3 records hold no group 2, extra text or long text");
    }
  } else if (version >= 5 && version <= 7) {
    out.u8(r.kind);
    WriteFigString(out, r.parent, 15);
    WriteFrom(out, m, 17, 19);
    WriteFigString(out, r.text);
    out.u8(r.style);
    WriteFigString(out, r.runClass, 10);
    WriteFrom(out, m, 287, 307);
    WriteFigString(out, r.fontName, 31);
    WriteFrom(out, m, 339, 360);
    WriteFigString(out, r.name, 15);
    WriteFrom(out, m, 376, 382);
    WriteFigString(out, r.extraText);
    WriteLongText(out, r.longText);
  } else {
    throw FormStreamError("version " + std::to_string(version) + " holds no object records");
  }
}

void WritePolyPoints(FormWriter& out, const PolyPoints& p) {
  // A count above 100 throws here, where ReadPolyPoints lowers it to 100.
  if (p.count > PolyPointCapacity) throw FormStreamError("more than 100 points");
  out.u16(p.count);
  for (const auto& pt : p.points) {
    out.i32(pt[0]);
    out.i32(pt[1]);
  }
  out.u16(p.tail[0]);
  out.u16(p.tail[1]);
}

void WriteActiveXData(FormWriter& out, const ActiveXData& d) {
  WriteFigString(out, d.classId);
  out.u32(uint32_t(d.state.size()));
  out.bytes(d.state);
}

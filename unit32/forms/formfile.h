#pragma once
// Form descriptions "QL-Visu Win3": the header, the extended block of version 7 and above, the object
// record `AttributsFig` and the data that follows the records of some kinds. Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "unit32/forms/formstream.h"

// Object kind codes: the first byte of every object record.
enum ObjectKind : uint8_t {
  KindLine = 100,
  KindRectang = 101,
  KindRoundRec = 102,
  KindCircle = 103,
  KindEllipse = 104,
  KindPolyLine = 105,
  KindText = 106,
  KindActiveX = 107,
  KindArc = 110,
  KindPolyGon = 112,
  KindEdit = 114,
  KindFrame = 115,
  KindGroup = 116,
  KindButton = 121,
  KindValue = 122,
  KindBarV = 123,
  KindBarH = 124,
  KindSupp = 127,
  KindListBox = 128,
  KindBmp = 133,
  KindSwitch = 134,
  KindCombo = 136,
  KindNoteBook = 143,
  KindShade = 144,
  KindWindow = 145,
  KindTabSet = 146,
  KindXPButton = 147,
};

// The default component name of a kind ("Rectang", "Edit" ...); empty for codes outside the table.
std::string_view ObjectKindName(uint8_t kind);
// The kind of a name from that table (case matters, as the names are the system's spelling); -1 when none.
int ObjectKindFromName(std::string_view name);
bool IsShapeKind(uint8_t kind);
bool IsExtendedKind(uint8_t kind);

constexpr size_t FormHeaderSize = 234;
constexpr size_t ExtendedBlockSize = 2306;
constexpr size_t ExtendedIconSize = 2238;
constexpr size_t PolyPointCapacity = 100;
constexpr size_t LongTextMaxFullChunks = 150;
constexpr size_t LongTextMaxLength = LongTextMaxFullChunks * 255 + 254;

struct FormHeader {
  std::string signature = "QL-Visu Win3";  // short string of 12 characters; the last is the version digit
  std::string caption;                      // capacity 50
  uint32_t colour = 0;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t hasCaption = 0;    // 0: no caption bar (BsSansCaption)
  uint8_t sizeable = 0;
  uint8_t systemMenu = 0;
  uint8_t normal = 0;        // 0: stays on top
  uint8_t dialog = 0;
  uint8_t mdiMain = 0;
  uint8_t mdiChild = 0;
  uint8_t screenCentre = 0;
  uint8_t maximised = 0;
  int16_t objectCount = 0;
  uint16_t flags = 0;        // bit 0: tool window
  int version = 0;           // from the 13th byte; 0 before a header was read

  static int VersionOf(const std::string& signature);
};

struct ExtendedFormBlock {
  int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
  uint8_t autoScroll = 0;
  std::string icon = std::string(ExtendedIconSize, '\0');  // icon file format, zero-padded
};

// One object of a form, as every stream version fills it.
struct AttributsFig {
  uint8_t kind = 0;
  std::string parent;      // capacity 15
  int16_t group = 0;
  std::string text;        // capacity 255
  uint8_t style = 0;
  std::string runClass;    // capacity 10
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t foreColor = 0;
  uint8_t penStyle = 0;
  int16_t penWidth = 0;
  uint32_t backColor = 0;
  uint8_t filled = 0;
  std::string fontName;    // capacity 31
  int16_t fontHeight = 0;
  uint8_t bold = 0, italic = 0, underline = 0, strikeout = 0;
  uint8_t page = 0, pageCount = 0, multiLine = 0;
  uint8_t optionA = 0, optionB = 0, optionC = 0, optionD = 0;
  uint8_t align = 0;
  uint8_t optionE = 0, optionF = 0, password = 0;
  uint16_t angle = 0;
  std::string name;        // capacity 15
  uint16_t flags = 0;
  int32_t group2 = 0;      // version 4 and later
  std::string extraText;   // capacity 255, version 4 and later
  std::string longText;    // any length, version 4 and later
};

// Data after a PolyLine or PolyGon record.
struct PolyPoints {
  uint16_t count = 0;
  std::array<std::array<int32_t, 2>, PolyPointCapacity> points{};
  std::array<uint16_t, 2> tail{};
};

// Data after an ActiveX record.
struct ActiveXData {
  std::string classId;
  std::string state;  // the control's persistent OLE state
};

// Reading. Each throws FormStreamError when the stream ends before what it announces.
void ReadFigString(FormReader& in, std::string& s);
// Chunks of up to 255 characters. A text of more full chunks than a writer may write is skipped
// (its chunks are read to the end and the text is empty), so the records after it stay in step.
void ReadLongText(FormReader& in, std::string& text);
// Reads the 234 header bytes from the start of the stream and sets the version from the 13th byte.
void ReadFormHeader(FormReader& in, FormHeader& header);
// Version 7 and above: the extended block, which starts 4 bytes before the end of the header, then the
// object count and the flags.
void ReadExtendedBlock(FormReader& in, FormHeader& header, ExtendedFormBlock& block);
// A record of versions 5 to 7, field by field.
void ReadFigFields(FormReader& in, AttributsFig& record);
// The next record by the header's version; any version other than 3 to 7 reads the header instead.
void ReadFigRecord(FormReader& in, FormHeader& header, AttributsFig& record);
void ReadPolyPoints(FormReader& in, PolyPoints& poly);
void ReadActiveXData(FormReader& in, ActiveXData& data);

// Writing. Each throws FormStreamError for a value the format cannot hold.
void WriteFigString(FormWriter& out, std::string_view s, size_t capacity = 255);
void WriteLongText(FormWriter& out, std::string_view text);
void WriteFormHeader(FormWriter& out, const FormHeader& header);
void WriteExtendedBlock(FormWriter& out, const FormHeader& header, const ExtendedFormBlock& block);
void WriteFigRecord(FormWriter& out, int version, const AttributsFig& record);
void WritePolyPoints(FormWriter& out, const PolyPoints& poly);
void WriteActiveXData(FormWriter& out, const ActiveXData& data);

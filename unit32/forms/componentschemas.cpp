/*
 * Describes, field by field, the data that a run-time class adds behind its object record. Each
 * array lists the fields of one class in stream order, and kSchemas ties those arrays to class
 * names. ComponentSchemas hands out the whole table as a read-only span. Parsing and writing a
 * form both pass a schema to the component data code, so a field moved, retyped or dropped here
 * changes what is read as well as what is written, and forms already stored no longer match.
 */
#include "unit32/forms/componentschemas.h"

namespace {

using T = FieldType;

constexpr FieldSpec kListView[] = {{"ViewStyle", T::U8},
                                   {"GridLines", T::U8},
                                   {"Lines", T::StringList},
                                   {"ColumnWidths", T::Bytes, 16, 50}};
// The number after ShortString leaves room for the text given last: "Left" takes 4 of 6
// characters. A longer word would need a larger number as well.
constexpr FieldSpec kBmpBut[] = {{"BitmapName", T::ShortString, 8},
                                 {"Caption", T::ShortString, 255},
                                 {"GlyphAlignment", T::ShortString, 6, 0, "Left"},
                                 {"ButtonEnabled", T::U8, 0, 1}};
constexpr FieldSpec kAnimate[] = {{"CommonAvi", T::U8, 0, 4}, {"AnimationFile", T::ShortString, 255}};
constexpr FieldSpec kCoolBar[] = {{"AutoSizeBar", T::U8}};
// Values are given by position, so the 0 in front of 30 only keeps the third place filled. Without
// it, 30 would become the third value instead of the fourth.
constexpr FieldSpec kSplitter[] = {{"MinSplit", T::I32, 0, 30}, {"Beveled", T::U8, 0, 1}};
constexpr FieldSpec kRichEdit[] = {{"WithScrollBars", T::U8}};
// Both texts fill their length exactly, "Ver" with 3 of 3 and "Right" with 5 of 5.
constexpr FieldSpec kUpDown[] = {{"UpDownOrientation", T::ShortString, 3, 0, "Ver"},
                                 {"UpDownMax", T::I16, 0, 100},
                                 {"UpDownMin", T::I16},
                                 {"ButtonSide", T::ShortString, 5, 0, "Right"},
                                 {"UpDownIncrement", T::I32, 0, 1}};
// BarMin stops after its type and takes FieldSpec's own defaults for the rest, while BarMax and
// BarStep give 100 and 10.
constexpr FieldSpec kProgressBar[] = {{"BarMax", T::I16, 0, 100}, {"BarMin", T::I16}, {"BarStep", T::I32, 0, 10}};
constexpr FieldSpec kTrackBar[] = {{"TrackOrientation", T::ShortString, 3, 0, "Hor"},
                                   {"TrackMax", T::I16, 0, 100},
                                   {"TrackMin", T::I16},
                                   {"TickSide", T::ShortString, 4, 0, "Up"},
                                   {"TickFrequency", T::I32},
                                   {"TrackSelStart", T::I32},
                                   {"TrackSelEnd", T::I32}};
// The tools' outline (tab-indented node entries, each ending with CR LF), page control (a zero after
// the orientation marks the layout with the tab style) and popup menu (tab-indented item lines).
constexpr FieldSpec kSout[] = {{"Nodes", T::StringList}, {"ShowButtons", T::U8, 0, 1}};
// StyleMark takes two bytes between Orientation and TabStyle. It has to stay in the list even if
// nobody uses its value, or TabStyle and the fields behind it would be read two bytes too early.
constexpr FieldSpec kPageControl[] = {{"Orientation", T::U8, 0, 1},     {"StyleMark", T::I16},
                                      {"TabStyle", T::U8},              {"Captions", T::StringList},
                                      {"MultiLine", T::U8},             {"ScrollOpposite", T::U8}};
constexpr FieldSpec kMPopup[] = {{"StripName", T::ShortString, 255}, {"Lines", T::StringList}};
// The run-time's bitmap push button.
constexpr FieldSpec kSButton[] = {{"BitmapName", T::ShortString, 8, 0, "OKU"}};

// The trend chart: Y range, divisions, pens in use with their colours, and the print settings.
constexpr FieldSpec kSimpleTrend[] = {
    {"Decimales", T::U8},      {"LRangeY", T::Real48},    {"HRangeY", T::Real48, 0, 100},
    {"NX", T::I16, 0, 10},     {"NY", T::I16, 0, 5},      {"NSubX", T::I16, 0, 2},
    {"NSubY", T::I16, 0, 2},   {"BorderRight", T::I16, 0, 10}, {"Grid", T::U8},
    {"PensUsed", T::Bytes, 10},
    {"PenColor1", T::I32},     {"PenColor2", T::I32},     {"PenColor3", T::I32},
    {"PenColor4", T::I32},     {"PenColor5", T::I32},     {"PenColor6", T::I32},
    {"PenColor7", T::I32},     {"PenColor8", T::I32},     {"PenColor9", T::I32},
    {"PenColor10", T::I32},
    {"PrintFlag", T::U8, 0, 1},
    {"PrintWord1", T::I16, 0, 235}, {"PrintWord2", T::I16, 0, 1256}, {"PrintWord3", T::I16, 0, 1883},
    {"PrintWord4", T::I16, 0, 825}, {"PrintWord5", T::I16, 0, 1},    {"PrintWord6", T::I16, 0, 8}};

// An empty field list is not the same as a missing entry. StatusB, SCyclique, RADIOB and DirList
// are known classes without fields, whereas a class for which no schema is found makes parsing and
// writing a form throw.
const ComponentSchema kSchemas[] = {
    {"ListView", kListView},
    {"BMPBut", kBmpBut},
    {"Animate", kAnimate},
    {"CoolBar", kCoolBar},
    {"Splitter", kSplitter},
    {"RichEdit", kRichEdit},
    {"StatusB", {}},
    {"SUpDown", kUpDown},
    {"SCyclique", {}},
    {"SProgressB", kProgressBar},
    {"RADIOB", {}},
    {"STrackBar", kTrackBar},
    {"SButton", kSButton},
    {"Sout", kSout},
    {"PageControl", kPageControl},
    {"MPopUp", kMPopup},
    {"DirList", {}},
    {"SimpleTrend", kSimpleTrend},
};

}  // namespace

// The span views a static array, so callers may keep it and pointers into it.
std::span<const ComponentSchema> ComponentSchemas() { return kSchemas; }

#include "unit32/forms/componentschemas.h"

namespace {

using T = FieldType;

constexpr FieldSpec kListView[] = {
    {"ViewStyle", T::U8}, {"GridLines", T::U8}, {"Lines", T::StringList}, {"ColumnWidths", T::Bytes, 16}};
constexpr FieldSpec kBmpBut[] = {
    {"BitmapName", T::ShortString, 8}, {"Caption", T::ShortString, 255}, {"GlyphAlignment", T::ShortString, 6}};
constexpr FieldSpec kAnimate[] = {{"CommonAvi", T::U8}, {"AnimationFile", T::ShortString, 255}};
constexpr FieldSpec kCoolBar[] = {{"AutoSizeBar", T::U8}};
constexpr FieldSpec kSplitter[] = {{"MinSplit", T::I32}, {"Beveled", T::U8}};
constexpr FieldSpec kRichEdit[] = {{"WithScrollBars", T::U8}};
constexpr FieldSpec kUpDown[] = {{"UpDownOrientation", T::ShortString, 3}, {"UpDownMax", T::I16},
                                 {"UpDownMin", T::I16},
                                 {"ButtonSide", T::ShortString, 5},
                                 {"UpDownIncrement", T::I32}};
constexpr FieldSpec kProgressBar[] = {{"BarMax", T::I16}, {"BarMin", T::I16}, {"BarStep", T::I32}};
constexpr FieldSpec kTrackBar[] = {{"TrackOrientation", T::ShortString, 3}, {"TrackMax", T::I16},
                                   {"TrackMin", T::I16},
                                   {"TickSide", T::ShortString, 4},
                                   {"TickFrequency", T::I32},
                                   {"TrackSelStart", T::I32},
                                   {"TrackSelEnd", T::I32}};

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
};

}  // namespace

std::span<const ComponentSchema> ComponentSchemas() { return kSchemas; }

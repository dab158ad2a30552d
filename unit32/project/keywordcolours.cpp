/*
 * Copies a constant list of Pascal keywords into the global KeywordColours table and flattens that
 * table into fixed-size binary records. InitKeywordColours has to run before KeywordColourBytes,
 * which serialises whatever the table holds at that moment. Entries beyond the list stay at their
 * defaults and come out as 46 zero bytes each.
 */
#include "unit32/project/keywordcolours.h"

std::array<KeywordColour, KeywordColourCount> KeywordColours;

namespace {

// Red lands in the low byte, so Rgb(128, 0, 64) gives 0x400080.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

constexpr uint32_t Navy = Rgb(0, 0, 128), Black = Rgb(0, 0, 0), Blue = Rgb(0, 0, 255), Maroon = Rgb(128, 0, 0),
                   Red = Rgb(255, 0, 0), Purple = Rgb(128, 0, 64);

const KeywordColour kTable[] = {
    {"BEGIN", Navy, true},      {"END", Navy, true},        {"PROCEDURE", Black, true},
    {"FUNCTION", Black, true},  {"VAR", Black, true},       {"IF", Blue, false},
    {"THEN", Blue, false},      {"ELSE", Blue, false},      {"DOWNTO", Black, true},
    {"TO", Black, true},        {"FOR", Black, true},       {"REPEAT", Maroon, false},
    {"UNTIL", Maroon, false},   {"CASE", Blue, false},      {"OF", Blue, false},
    {"INTERFACE", Black, true}, {"IMPLEMENTATION", Black, true}, {"CONST", Black, true},
    {"EXIT", Red, false},       {"BYTE", Purple, true},     {"INTEGER", Purple, true},
    {"REAL", Purple, true},     {"EXTENDED", Purple, true}, {"STRING", Purple, true},
    {"DO", Black, true},        {"UNIT", Black, true},      {"BOOLEAN", Purple, true},
    {"WORD", Purple, true},     {"SINGLE", Purple, true},
};

}  // namespace

void InitKeywordColours() {
  KeywordColours.fill(KeywordColour{});
  // The list must not grow beyond KeywordColourCount entries, since nothing here checks the bound.
  for (size_t i = 0; i < std::size(kTable); ++i) KeywordColours[i] = kTable[i];
}

bool PrepareKeywordColours() {
  InitKeywordColours();
  return true;
}

std::string KeywordColourBytes() {
  std::string bytes;
  for (const KeywordColour& k : KeywordColours) {
    std::string record(KeywordColourRecordSize, '\0');
    // The cap keeps the text within bytes 1 to 40, ahead of the colour at 41 to 44.
    size_t n = std::min<size_t>(k.Keyword.size(), 40);
    record[0] = static_cast<char>(n);
    k.Keyword.copy(record.data() + 1, n);
    for (int i = 0; i < 4; ++i) record[41 + i] = static_cast<char>(k.Colour >> (8 * i));
    record[45] = k.Bold ? 1 : 0;
    bytes += record;
  }
  return bytes;
}

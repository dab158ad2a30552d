#pragma once
// The keyword colour table of the source editor: 50 records of 46 bytes (a short string of at most
// 40 characters, a 32-bit colour with red in the low byte, a bold byte), copied byte for byte into
// the source editor control.
#include <array>
#include <cstdint>
#include <string>

struct KeywordColour {
  std::string Keyword;  // upper case, at most 40 characters; an empty entry never matches
  uint32_t Colour = 0;  // red bits 0-7, green 8-15, blue 16-23
  bool Bold = false;
};

inline constexpr size_t KeywordColourCount = 50;
inline constexpr size_t KeywordColourRecordSize = 46;

extern std::array<KeywordColour, KeywordColourCount> KeywordColours;

// Fills the table with its 29 keywords; the other entries are empty.
void InitKeywordColours();
// InitKeywordColours, then true: the code editors then copy the table.
bool PrepareKeywordColours();
// The table's 2300 bytes.
std::string KeywordColourBytes();

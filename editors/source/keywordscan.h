#pragma once
// The keyword search of source printing: where the next coloured stretch of a line begins (a keyword
// of the colour table, or a brace comment), and how it is drawn.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "unit32/project/keywordcolours.h"

using KeywordTable = std::array<KeywordColour, KeywordColourCount>;

// Colour of brace comments, 0x00BBGGRR: navy.
inline constexpr uint32_t CommentColour = 0x800000;

struct KeywordHit {
  size_t Position = 0;  // index in the text searched
  size_t Length = 0;    // characters drawn in Colour, never past the text's end
  uint32_t Colour = 0;
  bool Bold = false;
  bool InComment = false;
};

// The earliest keyword of the table (empty entries never match) that stands alone in text, without
// regard to case: the character before it and the one after it are separators or the text's ends.
// A "{" before it (or without a keyword) starts a comment reaching the first "}" (the text's end
// when none); a "}" before it (or without "{") ends a comment that began on an earlier line, drawn
// from the text's start. Nothing when the text holds neither.
std::optional<KeywordHit> FindKeyword(std::u16string_view text, const KeywordTable& table);

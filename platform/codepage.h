#pragma once
// Windows-1252 ("ANSI") text and its conversions to UTF-16 and UTF-8, by our own table. The five bytes
// that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of
// the same value, so every byte string survives a round trip through wide text.
#include <string>
#include <string_view>

namespace platform {

std::u16string ansiToWide(std::string_view cp1252);
// Characters outside Windows-1252 become replacement (one per character, surrogate pairs included).
std::string wideToAnsi(std::u16string_view wide, char replacement = '?');

std::string ansiToUtf8(std::string_view cp1252);
// Invalid UTF-8 and characters outside Windows-1252 become '?'.
std::string utf8ToAnsi(std::string_view utf8);

// Whether the bytes are valid UTF-8 (ASCII included): a text file that is not is Windows-1252.
bool isUtf8(std::string_view bytes);

// The 1-based place, in characters, of the first character of the UTF-8 text that Windows-1252 cannot
// hold (an invalid sequence counts as one such character); 0 when it holds them all.
size_t firstUnheldCharacter(std::string_view utf8);

// Unpaired surrogates and invalid UTF-8 become U+FFFD.
std::string wideToUtf8(std::u16string_view wide);
std::u16string utf8ToWide(std::string_view utf8);

// A text whose encoding nothing states (a file of the project, written here or on Windows), as UTF-8:
// valid UTF-8 is taken as UTF-8, anything else as Windows-1252.
std::string textToUtf8(std::string_view bytes);

}  // namespace platform

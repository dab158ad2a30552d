// A source file's text as the scanner reads it: Windows-1252, the character set of the plant's text,
// whatever the file's own. A file that is valid UTF-8 (the editors save every new text so) is turned
// into Windows-1252, a leading byte-order mark dropped; any other file is Windows-1252 already and is
// read byte for byte.
#pragma once

#include <cstddef>
#include <map>
#include <string>

struct SourceText {
  std::string text;
  // The characters of a UTF-8 file that Windows-1252 cannot hold, in UTF-8, by the offset in `text` of
  // the one byte that stands for each. Harmless in a comment; anywhere else the scanner refuses them.
  std::map<size_t, std::string> unheld;
};

SourceText DecodeSource(std::string bytes);

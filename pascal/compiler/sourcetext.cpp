#include "pascal/compiler/sourcetext.h"

#include "platform/codepage.h"

namespace {

// The byte that stands for a character Windows-1252 cannot hold: like any character that no token
// starts with, it starts a token of its own outside comments, where the scanner looks it up.
constexpr char StandIn = '\x7F';

// The length of the UTF-8 sequence that starts with this byte (the text is known to be valid).
size_t SequenceLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

}  // namespace

SourceText DecodeSource(std::string bytes) {
  SourceText source;
  if (!platform::isUtf8(bytes)) {
    source.text = std::move(bytes);
    return source;
  }
  std::string_view utf8(bytes);
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  source.text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::string_view character = utf8.substr(i, SequenceLength(static_cast<unsigned char>(utf8[i])));
    i += character.size();
    if (character.size() == 1) {
      source.text += character[0];
      continue;
    }
    // One character of UTF-8 gives one byte, when Windows-1252 has one.
    if (platform::firstUnheldCharacter(character)) {
      source.unheld.emplace(source.text.size(), character);
      source.text += StandIn;
    } else {
      source.text += platform::utf8ToAnsi(character);
    }
  }
  return source;
}

/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 by way of single code points: a decoder
 * takes one from the input and advances the index, and an encoder appends it to the output. The
 * decoders always advance, so the conversion loops end on damaged input too, and they never yield
 * a surrogate, so the encoders need no check. What Windows-1252 cannot hold becomes a replacement
 * character, which makes that direction lossy.
 */
#include "platform/codepage.h"

namespace platform {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// 0x80 gives kHigh[0], U+20AC, while 0xE9 lies outside the table and stands for itself.
char32_t byteToCode(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b; }

// The Windows-1252 byte of a code point, or -1.
int codeToByte(char32_t c) {
  // Code points 0x80 to 0x9F are left to the table: U+0081 is found at index 1 and gives 0x81, but
  // U+0080 is not in it and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

constexpr char32_t kInvalid = 0xFFFD;

// Decodes one code point of UTF-8 at s[i], advancing i; invalid sequences give kInvalid and skip one byte.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and from
  // 0xF5 on the value would exceed U+10FFFF; none of them may lead.
  int len = b >= 0xF5 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return kInvalid;
  }
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for length 2, 3 or 4.
  // E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
  char32_t c = b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is decoded in its own
      // right: E2 41 gives kInvalid and then "A".
      ++i;
      return kInvalid;
    }
    c = (c << 6) | (t & 0x3F);
  }
  // Length 2 needs no test, because lead bytes start at 0xC2 and the smallest result is 0x80.
  bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += len;
  return c;
}

// Decodes one code point of UTF-16 at s[i], advancing i; an unpaired surrogate gives kInvalid.
char32_t decodeUtf16(std::u16string_view s, size_t& i) {
  char16_t u = s[i++];
  if (u < 0xD800 || u > 0xDFFF) return u;
  // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate uses up one unit,
  // and the next is read afresh.
  if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
    return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i++] - 0xDC00);
  return kInvalid;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The reverse split: 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower
    // ten bits 0x200 give DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::u16string ansiToWide(std::string_view cp1252) {
  std::u16string out;
  out.reserve(cp1252.size());
  for (char b : cp1252) out += static_cast<char16_t>(byteToCode(static_cast<unsigned char>(b)));
  return out;
}

std::string wideToAnsi(std::u16string_view wide, char replacement) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size();) {
    // A surrogate pair is one code point, so it yields one replacement character, not two.
    int b = codeToByte(decodeUtf16(wide, i));
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

std::string ansiToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char b : cp1252) appendUtf8(out, byteToCode(static_cast<unsigned char>(b)));
  return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int b = codeToByte(decodeUtf8(utf8, i));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

bool isUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t at = i;
    // An invalid sequence gives the replacement character for one byte; U+FFFD itself takes three.
    if (decodeUtf8(bytes, i) == kInvalid && i == at + 1) return false;
  }
  return true;
}

size_t firstUnheldCharacter(std::string_view utf8) {
  size_t place = 0;
  for (size_t i = 0; i < utf8.size();) {
    // Counts characters from 1, which leaves 0 free for "all can be held". An invalid byte counts
    // as a character that cannot be held.
    ++place;
    if (codeToByte(decodeUtf8(utf8, i)) < 0) return place;
  }
  return 0;
}

std::string wideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size();) appendUtf8(out, decodeUtf16(wide, i));
  return out;
}

std::u16string utf8ToWide(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) appendUtf16(out, decodeUtf8(utf8, i));
  return out;
}

// Plain ASCII passes as UTF-8 and is the same in both encodings. Windows-1252 bytes that happen to
// form valid UTF-8, such as C3 A9, are taken as UTF-8.
std::string textToUtf8(std::string_view bytes) { return isUtf8(bytes) ? std::string(bytes) : ansiToUtf8(bytes); }

}  // namespace platform

// Initial values of placed variables, from the source text the unit file keeps for each.
#include "pascal/loader/initvalue.h"

#include <cstring>

#include "pascal/kpu/typecodes.h"
#include "unit32/varkpu/vartext.h"

namespace {

// Clearing bit 0x20 turns a lower-case letter into its capital, 't' (0x74) into 'T' (0x54). The
// length is checked first, so the loop stays inside the text; an empty or longer text is false.
bool IsTrue(const std::string& text) {
  if (text == "1") return true;
  if (text.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if ((text[i] & ~0x20) != "TRUE"[i]) return false;
  return true;
}

}  // namespace

void WriteInitialValue(uint8_t* at, const KpuVar& v) {
  const std::string& text = v.initial;
  size_t size = size_t(v.size);
  switch (pt::ValueType(v.type, v.elemType)) {
    case pt::ConstReal:
    case pt::Real: {
      long double r = LeadingReal(text);
      // An x86 long double holds its value in the first 10 bytes; the rest is padding and must not
      // run over the next variable.
      std::memcpy(at, &r, size < 10 ? size : 10);
      break;
    }
    case pt::Integer:
    case pt::Byte:
    case pt::Word:
    case pt::TColor: {
      int32_t i = LeadingInteger(text);
      // The low bytes come first, so a smaller variable gets the value cut to its size: 300
      // (0x12C) in one byte becomes 44 (0x2C).
      std::memcpy(at, &i, size < 4 ? size : 4);
      break;
    }
    case pt::Single: {
      float f = float(LeadingReal(text));
      std::memcpy(at, &f, size < 4 ? size : 4);
      break;
    }
    case pt::Double: {
      double d = double(LeadingReal(text));
      std::memcpy(at, &d, size < 8 ? size : 8);
      break;
    }
    case pt::ConstStr:
    case pt::String: {
      // Without room for the length byte nothing is written; size - 1 below would also wrap
      // around.
      if (size == 0) break;
      size_t n = text.size() < 255 ? text.size() : 255;
      // The length byte takes one of the size bytes: 20 characters for a size of 11 are cut to 10.
      if (n > size - 1) n = size - 1;
      at[0] = uint8_t(n);
      std::memcpy(at + 1, text.data(), n);
      break;
    }
    case pt::Boolean:
      if (size) at[0] = IsTrue(text) ? 1 : 0;
      break;
    case pt::Char:
      if (size) at[0] = text.empty() ? 0 : uint8_t(text[0]);
      break;
    case pt::Array:
    case pt::OtherType:
      std::memset(at, 0, size);
      break;
    default:  // integer constants take no room; pointers and objects start as 0 in a fresh block
      break;
  }
}

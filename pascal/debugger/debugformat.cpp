/*
 * Turns raw Pascal values and the saved registers into display text. FormatDebugVar picks a reader
 * by type code and consumes the value at cursor; arrays and records call back into it for their
 * parts, so one cursor is threaded by reference through the whole recursion. Where the bytes come
 * from is settled by fromRuntime, which is handed down the calls. Record layouts come from the
 * caller's RecordTypes map, and HexDisplay chooses the base of whole numbers.
 */
#include "pascal/debugger/debugformat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugger.h"
#include "pascal/kpu/typecodes.h"
#include "platform/codepage.h"

namespace {

// A failed run-time read is not reported: the buffer keeps what it held, so callers zero it first
// and a failure shows as zero bytes. The cursor moves on in both cases.
void Read(uint64_t& cursor, uint32_t size, void* buffer, bool fromRuntime) {
  if (fromRuntime)
    ReadDebuggeeMemory(cursor, size, buffer);
  else
    ReadOwnMemory(cursor, size, buffer);
}

template <class T>
T ReadValue(uint64_t& cursor, bool fromRuntime) {
  T value{};
  Read(cursor, sizeof value, &value, fromRuntime);
  return value;
}

std::string Number(double value, bool valid) {
  if (!valid || !std::isfinite(value)) return "????";
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// An 80-bit extended value; invalid when it is no number or an unnormal (integer bit clear with a
// non-zero exponent).
std::string Extended(const uint8_t bytes[10]) {
  uint64_t mantissa;
  uint16_t signExponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  uint16_t exponent = signExponent & 0x7FFF;
  if (exponent == 0x7FFF || (exponent != 0 && !(mantissa >> 63))) return "????";
  // The mantissa is a 64-bit integer with 63 fraction bits, hence the extra -63 beside the bias.
  // For 1.0 the exponent is 16383 and the mantissa 2^63, giving 2^63 * 2^-63 = 1.
  long double value = std::ldexp(static_cast<long double>(mantissa), int(exponent) - 16383 - 63);
  // Exponent 0 marks zero and denormals, which scale by -16382 rather than by the -16383 the
  // general formula would give.
  if (exponent == 0) value = std::ldexp(static_cast<long double>(mantissa), -16382 - 63);
  if (signExponent & 0x8000) value = -value;
  return Number(double(value), true);
}

const TTypeDef* Lookup(const RecordTypes& types, const std::string& name) {
  if (name.empty()) return nullptr;
  auto found = types.find(name);
  return found == types.end() ? nullptr : &found->second;
}

// Elements are located from the array's start, not from where the previous one ended, so an
// element whose text consumed fewer bytes than its size doesn't shift the rest. With low 1 and
// elemSize 4, element 3 is read at start + 8.
std::string Array(uint64_t& cursor, const TVarDeb& deb, bool fromRuntime, const RecordTypes& types) {
  const uint64_t start = cursor;
  auto element = [&](int32_t i) {
    // Without an element size the cursor simply runs on from one element to the next.
    if (deb.elemSize > 0) cursor = start + uint64_t(int64_t(i - deb.low) * deb.elemSize);
  };
  const std::string& recordName = deb.elemRecordType.empty() ? deb.recordType : deb.elemRecordType;
  std::string text;
  if (!recordName.empty()) {
    // Returning before the cursor has moved lets FormatDebugRecord notice the unread member and
    // skip its bytes.
    if (!Lookup(types, recordName)) return "";
    TVarDeb member;
    member.recordType = recordName;
    text = "\n";
    for (int32_t i = deb.low; i <= deb.high; ++i) {
      element(i);
      text += std::to_string(i) + " : (" + FormatDebugRecord(cursor, member, fromRuntime, types) + ")\n";
    }
  } else {
    TVarDeb member;
    member.type = deb.elemType;
    std::string line = "[";
    for (int32_t i = deb.low; i <= deb.high; ++i) {
      element(i);
      line += FormatDebugVar(cursor, deb.elemType, member, fromRuntime, types) + ",";
      // Long arrays wrap: a line is ended once it has grown past 160 bytes.
      if (line.size() > 160) {
        text += line + "\n";
        line.clear();
      }
    }
    text += line;
    // The comma after the last element becomes the closing bracket: "[1,2,3," turns into
    // "[1,2,3]". Searching backwards also finds it when a line break follows.
    if (size_t comma = text.rfind(','); comma != std::string::npos) text[comma] = ']';
  }
  // Leaves the cursor just past the array, where the next record member starts: low 1, high 3 and
  // elemSize 4 give start + 12.
  element(deb.high + 1);
  return text;
}

}  // namespace

RecordTypes RecordTypesOf(const Compiler& compilation) {
  RecordTypes types;
  // emplace keeps the first entry when a name occurs twice.
  for (const TTypeDef& t : compilation.types) types.emplace(t.name, t);
  return types;
}

std::string FormatHex(uint32_t value, int digits) {
  // Two digits give the mask 0xFF. Eight digits must skip this, since shifting a 32-bit value by
  // 32 is undefined.
  if (digits < 8) value &= (1u << (4 * digits)) - 1;
  char text[12];
  std::snprintf(text, sizeof text, "$%X", value);
  return text;
}

bool FormatRegister(std::string& text) {
  // The order matches RegisterIndex from RegEax to RegEbp, so the position here is also the index
  // into Registers.
  static const char* const wide[] = {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP"};
  const bool hex = HexDisplay;
  auto show = [&](uint32_t value, int digits) {
    char number[16];
    if (hex)
      std::snprintf(number, sizeof number, "$%0*X", digits, value);
    else
      std::snprintf(number, sizeof number, "%u", value);
    text += "=";
    text += number;
    return true;
  };
  for (int i = 0; i < 7; ++i)
    if (text == wide[i]) return show(Registers[i], 8);
  static const char letters[] = "ABCD";
  // strchr also matches the terminating zero, so a zero first character is ruled out beforehand.
  const char* at = text.size() == 2 && text[0] ? std::strchr(letters, text[0]) : nullptr;
  if (!at) return false;
  const uint32_t value = Registers[at - letters];
  switch (text[1]) {
    case 'X': return show(value & 0xFFFF, 4);
    case 'L': return show(value & 0xFF, 2);
    // With EAX = 0x1234, AH is 0x12 and shows as "AH=18", or "AH=$12" in hexadecimal.
    case 'H': return show((value >> 8) & 0xFF, 2);
    default: return false;
  }
}

std::string FormatDebugVar(uint64_t& cursor, uint8_t typeCode, const TVarDeb& deb, bool fromRuntime,
                           const RecordTypes& types) {
  const bool hex = HexDisplay;
  switch (pt::Strip(typeCode)) {
    case pt::Boolean:
      return ReadValue<uint8_t>(cursor, fromRuntime) ? "True" : "False";
    case pt::Integer: {
      int32_t v = ReadValue<int32_t>(cursor, fromRuntime);
      return hex ? FormatHex(uint32_t(v), 8) : std::to_string(v);
    }
    case pt::Real: {
      uint8_t bytes[10] = {};
      Read(cursor, 10, bytes, fromRuntime);
      return Extended(bytes);
    }
    case pt::Char:
      return platform::ansiToUtf8(std::string(1, char(ReadValue<uint8_t>(cursor, fromRuntime))));
    case pt::Byte: {
      uint8_t v = ReadValue<uint8_t>(cursor, fromRuntime);
      return hex ? FormatHex(v, 2) : std::to_string(v);
    }
    case pt::String: {
      // The first byte is the length and the characters follow. All 256 bytes are consumed
      // whatever the length, so the cursor moves by the full storage size.
      uint8_t bytes[256] = {};
      Read(cursor, 256, bytes, fromRuntime);
      return "'" + platform::ansiToUtf8(std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0])) + "'";
    }
    case pt::Array:
      return Array(cursor, deb, fromRuntime, types);
    case pt::IntBool: {
      // The bit number sits in the stopped routine's frame at offset2, and cursor addresses the
      // 32-bit word holding the bit. Both are read from the run-time regardless of fromRuntime, so
      // cursor must be a run-time address. Bit 5 of 0x20 gives True.
      uint64_t slot = StopFrameBase + uint32_t(deb.offset2);
      uint32_t bit = 0, value = 0;
      ReadDebuggeeMemory(slot, 4, &bit);
      ReadDebuggeeMemory(cursor, 4, &value);
      return (value >> (bit & 31)) & 1 ? "True" : "False";
    }
    case pt::Word: {
      uint16_t v = ReadValue<uint16_t>(cursor, fromRuntime);
      return hex ? FormatHex(v, 4) : std::to_string(v);
    }
    case pt::OtherType:
      if (deb.recordType.empty() && deb.elemRecordType.empty()) return "";
      return FormatDebugRecord(cursor, deb, fromRuntime, types);
    case pt::Single: {
      float v = ReadValue<float>(cursor, fromRuntime);
      return Number(v, true);
    }
    case pt::Double:
      return Number(ReadValue<double>(cursor, fromRuntime), true);
    default:
      return "";
  }
}

// Members carry no offsets here: they are read one after another from cursor, so each must leave
// it exactly at the start of the next.
std::string FormatDebugRecord(uint64_t& cursor, const TVarDeb& deb, bool fromRuntime, const RecordTypes& types) {
  const TTypeDef* record = Lookup(types, deb.recordType);
  if (!record) record = Lookup(types, deb.elemRecordType);
  if (!record) return "";
  std::string text;
  for (const TTypeMember& m : record->members) {
    TVarDeb member;
    member.type = m.type;
    member.recordType = m.typeName;
    member.low = m.low;
    member.high = m.high;
    member.elemType = m.elemType;
    // For an array member, size is that of one element, as the skip below also assumes.
    member.elemSize = m.type == pt::Array ? m.size : 0;
    const uint64_t before = cursor;
    text += m.name + ":" + FormatDebugVar(cursor, m.type, member, fromRuntime, types) + "\n";
    // A member that consumed nothing is stepped over by its declared extent, or later members
    // would be read from its bytes. Bounds 1..3 with size 4 skip 12 bytes.
    if (cursor == before) cursor += uint64_t(int64_t(m.high) - m.low + 1) * uint32_t(m.size);
  }
  return text;
}

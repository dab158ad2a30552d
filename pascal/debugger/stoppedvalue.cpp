/*
 * Answers what a named variable holds while the run-time is stopped. StoppedValue picks the
 * declaration in scope at the stop line, derives its address from the frame, the object or the
 * unit's data block, then copies the bytes here and has FormatDebugVar print them. BuiltinValue
 * does the same for system variables, whose address the run-time supplies by name. No result means
 * the name was not found, an empty text from StoppedValue that it could not be read, and
 * NotKnownYetText that there is no value to show yet.
 */
#include "pascal/debugger/stoppedvalue.h"

#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/symbols.h"
#include "pascal/debugger/debugger.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/sysunit/builtin_table.h"
#include "platform/debugchannel.h"
#include "unit32/dictionary/traduit.h"

namespace {

// The variable under this name has a frame slot that holds the address of the current object;
// member offsets count from there.
const char* const ObjectBaseName = "__BASEADRVARSOBJET";

// Bytes a variable occupies; 0 when its type tells none.
int64_t VarSize(const TVarDeb& deb, const RecordTypes& types) {
  auto recordSize = [&](const std::string& name) -> int64_t {
    auto found = types.find(name);
    return found == types.end() ? 0 : found->second.size;
  };
  switch (pt::Strip(deb.type)) {
    case pt::Array: {
      // Computed in 64 bits so that extreme bounds can't overflow. Bounds 1..10 with 2-byte
      // elements give 20 bytes; an inverted range gives 0.
      const int64_t count = int64_t(deb.high) - deb.low + 1;
      int64_t element = deb.elemSize;
      if (element <= 0)
        element = deb.elemRecordType.empty() ? StorageSize(pt::Strip(deb.elemType)) : recordSize(deb.elemRecordType);
      return count > 0 ? count * element : 0;
    }
    case pt::OtherType:
      return recordSize(deb.recordType.empty() ? deb.elemRecordType : deb.recordType);
    default:
      return StorageSize(pt::Strip(deb.type));
  }
}

bool Read32(uint32_t address, uint32_t& value) {
  uint64_t cursor = address;
  return ReadDebuggeeMemory(cursor, 4, &value);
}

// The variable read whole out of the run-time, bounded by its size, then formatted.
std::string ReadValue(uint32_t address, const TVarDeb& deb, const RecordTypes& types) {
  const int64_t size = VarSize(deb, types);
  // Rejects unknown types, whose size is 0, and values too large for one transfer, before anything
  // is allocated.
  if (size <= 0 || size > int64_t(platform::MaxDebugTransfer)) return "";
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  uint64_t cursor = address;
  if (!ReadDebuggeeMemory(cursor, uint32_t(size), bytes.data())) return "";
  // Formatting works on the local copy, hence fromRuntime false below: one request fetches the
  // whole value instead of one for each element or member.
  uint64_t own = uintptr_t(bytes.data());
  return FormatDebugVar(own, deb.type, deb, false, types);
}

// A frame slot holds its value at the stop: the frame is built, or the slot is an argument the caller
// pushed (at [EBP+8] and above once the frame is built).
bool InPlace(int32_t offset) { return StopFrameBuilt || offset >= 8; }

}  // namespace

const char* const NotKnownYetText = "(pas encore connu)";

std::optional<std::string> StoppedValue(const DebugVarList& vars, int32_t stopLine, const std::string& upperName,
                                        const std::string& unitName, const RecordTypes& types) {
  int scope = int(vars.size()) - 1;
  while (scope >= 0 && vars[size_t(scope)].first > stopLine) --scope;
  if (scope < 0) return std::nullopt;
  const int32_t key = vars[size_t(scope)].first;
  const uint32_t frame = StopFrameBase;
  // Going backwards, the later of two equal names under the same key wins.
  for (int i = scope; i >= 0; --i) {
    if (vars[size_t(i)].first != key || vars[size_t(i)].second->name != upperName) continue;
    const TVarDeb& deb = *vars[size_t(i)].second;
    uint32_t address;
    if (deb.local) {
      // A function's result is not set before its body runs, wherever its address lies.
      const bool intBool = pt::Strip(deb.type) == pt::IntBool;
      // The flag type needs both its slots, the word and the bit number, so both must be in place.
      if (!InPlace(deb.offset) || (intBool && !InPlace(deb.offset2)) || (!StopFrameBuilt && deb.name == "RESULT"))
        return TranslateUtf8(NotKnownYetText);
      // Negative offsets work through 32-bit wraparound: frame 0x1000 with offset -8 gives 0xFF8.
      address = frame + uint32_t(deb.offset);
      // For a by-reference parameter the slot holds the variable's address, which replaces the
      // slot's own.
      if (deb.byRef && !Read32(address, address)) return "";
    } else if (deb.objectMember) {
      const TVarDeb* base = nullptr;
      for (int j = scope; j >= 0 && !base; --j)
        if (vars[size_t(j)].second->name == ObjectBaseName) base = vars[size_t(j)].second.get();
      // Until the object pointer is in its slot, no member can be located.
      if (base && !InPlace(base->offset)) return TranslateUtf8(NotKnownYetText);
      uint32_t objectBase;
      if (!base || !Read32(frame + uint32_t(base->offset), objectBase)) return "";
      address = objectBase + uint32_t(deb.offset);
    } else {
      // The unit's data block, where the run-time placed it.
      const uint32_t data = UnitDataAddress(unitName);
      if (data == 0) return "";
      address = data + uint32_t(deb.offset);
    }
    // Its bit number lies in the run-time's frame, so it is read there directly instead of through
    // a local copy.
    if (pt::Strip(deb.type) == pt::IntBool) {
      uint64_t cursor = address;
      return FormatDebugVar(cursor, deb.type, deb, true, types);
    }
    return ReadValue(address, deb, types);
  }
  return std::nullopt;
}

std::optional<std::string> BuiltinValue(const std::string& upperName) {
  for (const BuiltinEntry& e : BuiltinEntries()) {
    if (e.kind != BuiltinKind::Variable || UpperCase(e.name) != upperName) continue;
    const uint32_t address = RuntimeBuiltinAddress(upperName);
    TVarDeb deb;
    deb.type = e.type;
    deb.name = upperName;
    // Address 0 and a failed read both end as an empty text, which is then shown as not known yet.
    // No record types are passed, so a record variable would come out the same way.
    const std::string text = address ? ReadValue(address, deb, {}) : "";
    return text.empty() ? TranslateUtf8(NotKnownYetText) : text;
  }
  return std::nullopt;
}

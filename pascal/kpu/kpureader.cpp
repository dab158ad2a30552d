// The reader of unit files: every count, length and offset is checked against what the image holds.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "pascal/kpu/kpufile.h"

namespace {

// Smallest size of one record of each table, used to refuse counts the rest of the file cannot hold.
constexpr size_t MinType = 1 + 4 + 4;
// Each string counts as its length byte alone, since its text may be empty. A member therefore
// takes at least 16 bytes, a variable 27 and a routine 21. A field added to a record must be added
// to its sum as well, or Count would accept more records than fit.
constexpr size_t MinMember = 1 + 1 + 1 + 4 + 1 + 4 + 4;
constexpr size_t MinVar = 1 + 4 + 4 + 1 + 1 + 4 + 4 + 4 + 1 + 1 + 1 + 1;
constexpr size_t MinRoutine = 1 + 4 + 1 + 4 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 4;
constexpr size_t MinParam = 1 + 1 + 1;
constexpr size_t MinEquivalent = 1 + 1 + 1 + 1;
constexpr size_t MinUsedUnit = 1;
// The exact size, not a minimum: 23 bytes for the signature, compile time, two single bytes, data
// size and code size.
constexpr size_t HeaderSize = 5 + 8 + 1 + 1 + 4 + 4;

// A cursor over the image with a sticky error. After the first failure each read returns zero or
// empty and leaves the position alone, so callers can read a whole record and test ok() once at
// its end. It holds only a view, so the image must outlive it.
class Reader {
 public:
  Reader(std::string_view bytes, std::string* detail) : b_(bytes), detail_(detail) {}

  KpuError error() const { return error_; }
  size_t pos() const { return pos_; }
  bool ok() const { return error_ == KpuError::None; }

  // Only the first error is kept, as later ones merely follow from it. Returns false so that a
  // caller can fail and return in one statement.
  bool Fail(KpuError e, const std::string& what) {
    if (ok()) {
      error_ = e;
      if (detail_) *detail_ = what + " (at byte " + std::to_string(pos_) + ")";
    }
    return false;
  }

  bool Need(size_t n, const char* where) {
    if (!ok()) return false;
    // pos_ never passes the end, so this subtraction cannot wrap, whereas pos_ + n could for a
    // huge n.
    if (b_.size() - pos_ < n) return Fail(KpuError::Truncated, std::string("unit file ends inside ") + where);
    return true;
  }

  uint8_t Byte(const char* where) {
    if (!Need(1, where)) return 0;
    return uint8_t(b_[pos_++]);
  }

  int32_t Int(const char* where) {
    if (!Need(4, where)) return 0;
    uint32_t v = 0;
    // Assembled low byte first, whatever the host's byte order or alignment: 0A 00 00 00 gives 10,
    // FF FF FF FF gives -1.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return int32_t(v);
  }

  double Real8(const char* where) {
    if (!Need(8, where)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(b_[pos_ + i])) << (8 * i);
    pos_ += 8;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }

  // One length byte, then that many bytes of text. If the length byte itself is missing, n is 0
  // but Need still returns false because the error is set.
  std::string Str(const char* where) {
    size_t n = Byte(where);
    if (!Need(n, where)) return {};
    std::string s(b_.substr(pos_, n));
    pos_ += n;
    return s;
  }

  bool Flag(const char* where) { return Byte(where) != 0; }

  // A count of records of at least `minSize` bytes each, which the rest of the image must be able to hold.
  size_t Count(const char* where, size_t minSize, int32_t limit = INT32_MAX) {
    int32_t n = Int(where);
    if (!ok()) return 0;
    if (n < 0 || n > limit) {
      Fail(KpuError::Damaged, std::string("invalid count ") + std::to_string(n) + " in " + where);
      return 0;
    }
    // Dividing avoids the overflow a multiplication could bring. With 100 bytes left and 16-byte
    // members at most 6 fit, so a count of 7 is refused before the caller resizes a vector to it.
    if (size_t(n) > (b_.size() - pos_) / minSize) {
      Fail(KpuError::Damaged, std::string("count ") + std::to_string(n) + " in " + where + " exceeds the file");
      return 0;
    }
    return size_t(n);
  }

  std::vector<uint8_t> Bytes(size_t n, const char* where) {
    if (!Need(n, where)) return {};
    std::vector<uint8_t> v(b_.begin() + std::ptrdiff_t(pos_), b_.begin() + std::ptrdiff_t(pos_ + n));
    pos_ += n;
    return v;
  }

  // A fix-up name: empty repeats the previous name; a length byte of 255 ends the list (false).
  bool FixupName(std::string& previous, const char* where) {
    if (!Need(1, where)) return false;
    // The end mark is tested before Str, which would take 255 as the length of a name.
    if (uint8_t(b_[pos_]) == 255) {
      ++pos_;
      return false;
    }
    std::string name = Str(where);
    if (!ok()) return false;
    if (name.empty()) {
      // The first entry of a list has no earlier name to repeat.
      if (previous.empty()) return Fail(KpuError::Damaged, std::string("empty first name in ") + where);
      return true;
    }
    previous = std::move(name);
    return true;
  }

 private:
  std::string_view b_;
  std::string* detail_;
  size_t pos_ = 0;
  KpuError error_ = KpuError::None;
};

bool ReadHeader(Reader& r, std::string_view bytes, KpuUnit& u, size_t& codeSize) {
  // Compares only as many bytes as there are, so a file cut inside a correct signature, or an
  // empty one, is reported as Truncated and not as a wrong signature.
  size_t n = std::min(bytes.size(), KpuSignature.size());
  if (bytes.substr(0, n) != KpuSignature.substr(0, n)) return r.Fail(KpuError::Signature, "not a KPU02 unit file");
  // With the whole header known to be present, none of the reads below can run out of bytes.
  if (!r.Need(HeaderSize, "the header")) return false;
  r.Bytes(KpuSignature.size(), "the signature");
  u.compileTime = r.Real8("the header");
  u.debugInfo = r.Byte("the header");
  u.graphic = r.Byte("the header");
  u.dataSize = r.Int("the header");
  int32_t size = r.Int("the header");
  if (u.dataSize < 0 || size < 0) return r.Fail(KpuError::Damaged, "negative data or code size");
  codeSize = size_t(size);
  u.headerCodeSize = size;
  return true;
}

// The table is sized from the checked count and filled in place. The other table readers work the
// same way.
void ReadTypes(Reader& r, KpuUnit& u) {
  size_t count = r.Count("the type table", MinType);
  u.types.resize(count);
  for (size_t i = 0; i < count; ++i) {
    KpuType& t = u.types[i];
    t.name = r.Str("the type table");
    t.size = r.Int("the type table");
    // A failed Count gives 0, so the member loop is skipped and the check at the end of the record
    // catches the error.
    t.members.resize(r.Count("a record type", MinMember, KpuMaxMembers));
    for (KpuMember& m : t.members) {
      m.name = r.Str("a record type");
      m.type = r.Byte("a record type");
      m.typeName = r.Str("a record type");
      m.size = r.Int("a record type");
      m.elemType = r.Byte("a record type");
      m.low = r.Int("a record type");
      m.high = r.Int("a record type");
    }
    // Cuts the table back to the i complete records, dropping the half-read one and the blank ones
    // after it.
    if (!r.ok()) return u.types.resize(i);
  }
}

void ReadVars(Reader& r, KpuUnit& u) {
  size_t count = r.Count("the variable table", MinVar);
  u.vars.resize(count);
  for (size_t i = 0; i < count; ++i) {
    KpuVar& v = u.vars[i];
    const char* where = "the variable table";
    v.name = r.Str(where);
    v.offset = r.Int(where);
    v.size = r.Int(where);
    v.type = r.Byte(where);
    v.elemType = r.Byte(where);
    v.elemSize = r.Int(where);
    v.low = r.Int(where);
    v.high = r.Int(where);
    v.exported = r.Flag(where);
    v.objectType = r.Str(where);
    v.initial = r.Str(where);
    v.recordType = r.Str(where);
    // A negative size would lower the sum in CheckLayout and let a layout pass that does not fit.
    if (r.ok() && v.size < 0) r.Fail(KpuError::Damaged, "negative size of variable " + v.name);
    if (!r.ok()) return u.vars.resize(i);
  }
}

void ReadRoutines(Reader& r, KpuUnit& u) {
  size_t count = r.Count("the routine table", MinRoutine);
  u.routines.resize(count);
  for (size_t i = 0; i < count; ++i) {
    KpuRoutine& f = u.routines[i];
    const char* where = "the routine table";
    f.name = r.Str(where);
    f.entry = r.Int(where);
    f.objectType = r.Flag(where);
    f.objectDataSize = r.Int(where);
    f.kind = r.Byte(where);
    f.result = r.Byte(where);
    f.exported = r.Flag(where);
    f.stdcall = r.Flag(where);
    f.external = r.Flag(where);
    f.dllName = r.Str(where);
    f.dllEntry = r.Str(where);
    // Same pattern as the members of a type, with at most KpuMaxParams entries.
    f.params.resize(r.Count("a parameter list", MinParam, KpuMaxParams));
    for (KpuParam& p : f.params) {
      p.byValue = r.Flag("a parameter list");
      p.type = r.Byte("a parameter list");
      p.name = r.Str("a parameter list");
    }
    if (!r.ok()) return u.routines.resize(i);
  }
}

void ReadEquivalents(Reader& r, KpuUnit& u) {
  size_t count = r.Count("the equivalence table", MinEquivalent);
  u.equivalents.resize(count);
  for (size_t i = 0; i < count; ++i) {
    KpuEquivalent& e = u.equivalents[i];
    e.name = r.Str("the equivalence table");
    e.readName = r.Str("the equivalence table");
    e.writeName = r.Str("the equivalence table");
    e.exported = r.Flag("the equivalence table");
    if (!r.ok()) return u.equivalents.resize(i);
  }
}

void ReadTrailer(Reader& r, KpuUnit& u) {
  // Has to be taken before the first read, while the position still stands on the initial-state
  // byte.
  u.trailerOffset = r.pos();
  u.initialState = r.Byte("the trailer");
  u.period = r.Int("the trailer");
  u.library = r.Flag("the trailer");
  u.usedUnits.resize(r.Count("the used-unit list", MinUsedUnit));
  // No check per name: after a failure the remaining names come out empty, and ReadKpu tests ok()
  // later.
  for (std::string& name : u.usedUnits) name = r.Str("the used-unit list");
}

bool CheckEntry(Reader& r, int32_t entry, size_t codeSize, const char* which) {
  // Negative means absent and passes. With 16 bytes of code, entry 15 is accepted and 16 is not;
  // with no code, only absent entries pass.
  if (entry >= 0 && size_t(entry) >= codeSize)
    return r.Fail(KpuError::Damaged, std::string(which) + " entry outside the code");
  return true;
}

// Needs u.code already filled, because offsets are checked against its size: in 10 bytes of code
// the last valid offset is 6.
void ReadFixups(Reader& r, KpuUnit& u) {
  // Every fix-up patches 4 bytes of the code: its offset must leave room for them.
  auto inCode = [&](int32_t offset) { return offset >= 0 && size_t(offset) + 4 <= u.code.size(); };
  // These lists grow by push_back, so entries left from an earlier use of the unit must go first.
  u.dataFixups.clear();
  u.routineFixups.clear();
  std::string previous;
  while (r.FixupName(previous, "the data fix-ups")) {
    // Braces evaluate their items from left to right, which guarantees that the code offset is
    // read before the addend. The name is copied, as the next entry may repeat it.
    KpuDataFixup f{previous, r.Int("the data fix-ups"), r.Int("the data fix-ups")};
    if (!r.ok()) return;
    if (!inCode(f.codeOffset)) {
      r.Fail(KpuError::Damaged, "data fix-up of " + f.name + " outside the code");
      return;
    }
    u.dataFixups.push_back(std::move(f));
  }
  // Repetition does not carry over from the data list to the routine list.
  previous.clear();
  while (r.ok() && r.FixupName(previous, "the routine fix-ups")) {
    KpuRoutineFixup f{previous, r.Int("the routine fix-ups")};
    if (!r.ok()) return;
    if (!inCode(f.codeOffset)) {
      r.Fail(KpuError::Damaged, "routine fix-up of " + f.name + " outside the code");
      return;
    }
    u.routineFixups.push_back(std::move(f));
  }
}

// The loader places the variables (integer constants take no room) and one slot per routine in a data
// block of the header's data size: the layout must fit it.
bool CheckLayout(Reader& r, const KpuUnit& u) {
  // Summed in 64 bits so that many large sizes cannot overflow. Three routines and variables of 8
  // and 2 bytes need 22, so a data size of 22 passes and 21 fails.
  int64_t used = int64_t(4) * int64_t(u.routines.size());
  for (const KpuVar& v : u.vars)
    if (pt::Strip(v.type) != pt::ConstInt) used += v.size;
  if (used > u.dataSize) return r.Fail(KpuError::Damaged, "variables and routine slots exceed the data size");
  return true;
}

}  // namespace

// Looks at nothing past the header, so its 23 bytes are enough as input. The unit's readUpTo is
// left as it was.
KpuError ReadKpuHeader(std::string_view bytes, KpuUnit& unit, std::string* detail) {
  Reader r(bytes, detail);
  size_t codeSize = 0;
  ReadHeader(r, bytes, unit, codeSize);
  return r.error();
}

KpuError ReadKpu(std::string_view bytes, KpuUnit& unit, std::string* detail) {
  Reader r(bytes, detail);
  size_t codeSize = 0;
  unit.readUpTo = KpuPart::Header;
  if (!ReadHeader(r, bytes, unit, codeSize)) return r.error();
  // An early refusal of an impossible code size; the exact check comes when the code is read.
  if (codeSize > bytes.size()) {
    r.Fail(KpuError::Truncated, "code size larger than the file");
    return r.error();
  }
  // Each table in turn; the part reached is the one the reader stops in when it fails.
  const std::pair<KpuPart, void (*)(Reader&, KpuUnit&)> tables[] = {
      {KpuPart::Types, ReadTypes},
      {KpuPart::Variables, ReadVars},
      {KpuPart::Routines, ReadRoutines},
      {KpuPart::Equivalents, ReadEquivalents},
  };
  // The format stores no section offsets: each table starts where the one before it ended, so this
  // order is fixed.
  for (const auto& [part, read] : tables) {
    unit.readUpTo = part;
    read(r, unit);
    if (!r.ok()) return r.error();
  }
  unit.readUpTo = KpuPart::Rest;
  ReadTrailer(r, unit);
  unit.initEntry = r.Int("the entries");
  unit.cycleEntry = r.Int("the entries");
  unit.finalEntry = r.Int("the entries");
  unit.code = r.Bytes(codeSize, "the code");
  if (!r.ok()) return r.error();
  // Checked only once the code and all tables are in; the chain stops at the first failure, with
  // readUpTo still at Rest.
  if (!CheckEntry(r, unit.initEntry, codeSize, "init") || !CheckEntry(r, unit.cycleEntry, codeSize, "cycle") ||
      !CheckEntry(r, unit.finalEntry, codeSize, "final") || !CheckLayout(r, unit))
    return r.error();
  ReadFixups(r, unit);
  // Set last, so Whole also vouches for the fix-up lists.
  if (r.ok()) unit.readUpTo = KpuPart::Whole;
  return r.error();
}

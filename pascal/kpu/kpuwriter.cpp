// The writer of unit files: one function per section, in the format's write order.
#include <cstring>

#include "pascal/kpu/kpufile.h"

namespace {

// Flags are passed here as bool and become 0 or 1.
void WriteByte(std::string& out, uint8_t b) { out += char(b); }

void WriteInt(std::string& out, int32_t v) {
  // Shifts work on the unsigned value, low byte first, as Reader::Int expects: 10 is written as 0A
  // 00 00 00.
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) out += char((u >> (8 * i)) & 0xFF);
}

void WriteReal8(std::string& out, double d) {
  uint64_t v;
  // Copies the bit pattern, so the stamp reads back exactly.
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A length byte and at most 255 bytes of text.
void WriteShortStr(std::string& out, std::string_view s) {
  // Longer text is cut without an error, because the length must fit in one byte.
  if (s.size() > 255) s = s.substr(0, 255);
  WriteByte(out, uint8_t(s.size()));
  out += s;
}

// Field order and widths must match ReadTypes. The caller keeps a type within KpuMaxMembers
// members, as the reader refuses more.
void WriteTypeTable(std::string& out, const KpuUnit& u) {
  WriteInt(out, int32_t(u.types.size()));
  for (const KpuType& t : u.types) {
    WriteShortStr(out, t.name);
    WriteInt(out, t.size);
    WriteInt(out, int32_t(t.members.size()));
    for (const KpuMember& m : t.members) {
      WriteShortStr(out, m.name);
      WriteByte(out, m.type);
      WriteShortStr(out, m.typeName);
      WriteInt(out, m.size);
      WriteByte(out, m.elemType);
      WriteInt(out, m.low);
      WriteInt(out, m.high);
    }
  }
}

// Mirrors ReadVars field by field; a change here also affects MinVar.
void WriteVarTable(std::string& out, const KpuUnit& u) {
  WriteInt(out, int32_t(u.vars.size()));
  for (const KpuVar& v : u.vars) {
    WriteShortStr(out, v.name);
    WriteInt(out, v.offset);
    WriteInt(out, v.size);
    WriteByte(out, v.type);
    WriteByte(out, v.elemType);
    WriteInt(out, v.elemSize);
    WriteInt(out, v.low);
    WriteInt(out, v.high);
    WriteByte(out, v.exported);
    WriteShortStr(out, v.objectType);
    WriteShortStr(out, v.initial);
    WriteShortStr(out, v.recordType);
  }
}

// Mirrors ReadRoutines, which accepts at most KpuMaxParams parameters per routine.
void WriteFuncTable(std::string& out, const KpuUnit& u) {
  WriteInt(out, int32_t(u.routines.size()));
  for (const KpuRoutine& f : u.routines) {
    WriteShortStr(out, f.name);
    WriteInt(out, f.entry);
    WriteByte(out, f.objectType);
    WriteInt(out, f.objectDataSize);
    WriteByte(out, f.kind);
    WriteByte(out, f.result);
    WriteByte(out, f.exported);
    WriteByte(out, f.stdcall);
    WriteByte(out, f.external);
    WriteShortStr(out, f.dllName);
    WriteShortStr(out, f.dllEntry);
    WriteInt(out, int32_t(f.params.size()));
    for (const KpuParam& p : f.params) {
      WriteByte(out, p.byValue);
      WriteByte(out, p.type);
      WriteShortStr(out, p.name);
    }
  }
}

void WriteEquivTable(std::string& out, const KpuUnit& u) {
  WriteInt(out, int32_t(u.equivalents.size()));
  for (const KpuEquivalent& e : u.equivalents) {
    WriteShortStr(out, e.name);
    WriteShortStr(out, e.readName);
    WriteShortStr(out, e.writeName);
    WriteByte(out, e.exported);
  }
}

// A name equal to the one written before it is written empty; the list ends with a byte 255.
template <typename Fixup, typename WriteRest>
void WriteFixups(std::string& out, const std::vector<Fixup>& fixups, WriteRest rest) {
  std::string previous;
  for (const Fixup& f : fixups) {
    // Only neighbours are compared, so sorting by name saves the most space. The names A, A, B go
    // out as A, empty, B. The first name must not be empty, since the reader has nothing to repeat
    // there.
    if (f.name == previous) {
      WriteByte(out, 0);
    } else {
      // The cut keeps the length byte at 254 or less, so a name can never look like the end mark.
      WriteShortStr(out, f.name.substr(0, KpuMaxFixupName));
      previous = f.name;
    }
    // Runs for repeated names too: only the name is shortened, not the entry.
    rest(f);
  }
  // Written for an empty list as well, which is then this single byte.
  WriteByte(out, 255);
}

}  // namespace

int32_t DataSize(const KpuUnit& unit) {
  // Two routines, an integer constant and a 10-byte variable give 8 + 4 + 10 = 22. CheckLayout
  // leaves the constant out and needs only 18, so this result satisfies it while it fits 32 bits.
  int64_t size = int64_t(4) * int64_t(unit.routines.size());
  for (const KpuVar& v : unit.vars) size += pt::Strip(v.type) == pt::ConstInt ? 4 : v.size;
  return int32_t(size);
}

std::string EncodeKpu(const KpuUnit& u) {
  std::string out;
  out.reserve(1024 + u.code.size());
  // Written raw, without a length byte.
  out += KpuSignature;
  WriteReal8(out, u.compileTime);
  WriteByte(out, u.debugInfo);
  WriteByte(out, u.graphic);
  // Taken from the unit as it stands; the caller has to set it before encoding, for instance from
  // DataSize.
  WriteInt(out, u.dataSize);
  WriteInt(out, int32_t(u.code.size()));
  WriteTypeTable(out, u);
  WriteVarTable(out, u);
  WriteFuncTable(out, u);
  WriteEquivTable(out, u);
  WriteByte(out, u.initialState);
  WriteInt(out, u.period);
  WriteByte(out, u.library);
  WriteInt(out, int32_t(u.usedUnits.size()));
  for (const std::string& name : u.usedUnits) WriteShortStr(out, name);
  WriteInt(out, u.initEntry);
  WriteInt(out, u.cycleEntry);
  WriteInt(out, u.finalEntry);
  // The code has no length of its own here; the reader takes it from the header.
  out.append(reinterpret_cast<const char*>(u.code.data()), u.code.size());
  // Offset first, then addend, the order in which ReadFixups takes them.
  WriteFixups(out, u.dataFixups, [&](const KpuDataFixup& f) {
    WriteInt(out, f.codeOffset);
    WriteInt(out, f.addend);
  });
  WriteFixups(out, u.routineFixups, [&](const KpuRoutineFixup& f) { WriteInt(out, f.codeOffset); });
  return out;
}

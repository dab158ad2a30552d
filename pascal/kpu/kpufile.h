// The compiled unit file (.KPU): its content in memory, the writer, and the one reader that every
// consumer uses (compiler, loader, run-time link, debugger, unit tools, variable access, project
// globals). The reader trusts no count and no length: a damaged or truncated file is an error with a
// text, never a read past the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/kpu/typecodes.h"

inline constexpr std::string_view KpuSignature = "KPU02";
inline constexpr int32_t KpuMaxMembers = 100;
inline constexpr int32_t KpuMaxParams = 99;
inline constexpr size_t KpuMaxFixupName = 254;  // a length byte of 255 ends a fix-up list
inline constexpr int32_t KpuDefaultPeriod = 10;

struct KpuMember {
  std::string name;
  uint8_t type = pt::Unknown;      // 10 array member, 22 record member, else the simple code
  std::string typeName;            // record type of a record member or of an array member's elements
  int32_t size = 0;                // for an array member: the element size
  uint8_t elemType = pt::Unknown;  // arrays; 18 for other members
  int32_t low = 0, high = 0;
};

struct KpuType {
  std::string name;
  int32_t size = 0;
  std::vector<KpuMember> members;
};

// A type of one member is an alias (of a simple type, an array type or a record type) when that member
// carries the type's own name; a record of one field names its member after the field. Serves every
// holder of a type table: the unit file's, the compiler's and the unit tools'.
template <class Type>
bool IsAliasType(const Type& t) {
  return t.members.size() == 1 && t.members[0].name == t.name;
}

struct KpuVar {
  std::string name;
  int32_t offset = 0;
  int32_t size = 0;
  uint8_t type = pt::Unknown;
  uint8_t elemType = pt::Unknown;
  int32_t elemSize = 0, low = 0, high = 0;
  bool exported = false;
  std::string objectType;  // object instance or array of instances
  std::string initial;     // initial value as source text
  std::string recordType;  // record type of the elements of an array, or of a record variable
};

struct KpuParam {
  bool byValue = true;
  uint8_t type = pt::Unknown;
  std::string name;
};

struct KpuRoutine {
  std::string name;
  int32_t entry = 0;  // offset from the start of the code (meaningless for external routines)
  bool objectType = false;
  int32_t objectDataSize = 0;
  uint8_t kind = pt::Procedure;
  uint8_t result = pt::Unknown;
  bool exported = false;
  bool stdcall = false;
  bool external = false;
  std::string dllName, dllEntry;
  std::vector<KpuParam> params;
};

struct KpuEquivalent {
  std::string name, readName, writeName;
  bool exported = true;
};

struct KpuDataFixup {
  std::string name;  // variable name, or "NAME UNIT" when the source qualified it
  int32_t codeOffset = 0;
  int32_t addend = 0;
};

struct KpuRoutineFixup {
  std::string name;
  int32_t codeOffset = 0;
};

enum class KpuError { None, Signature, Truncated, Damaged, Io };

// The parts of a unit file in read order; the reader records the one it stopped in.
enum class KpuPart : uint8_t { Header, Types, Variables, Routines, Equivalents, Rest, Whole };

struct KpuUnit {
  double compileTime = 0;  // days since 30 December 1899, local time; the unit's stamp
  uint8_t debugInfo = 0;   // 1: compiled with debug information (loaders refuse such a file)
  uint8_t graphic = 0;
  int32_t dataSize = 0;
  std::vector<KpuType> types;
  std::vector<KpuVar> vars;
  std::vector<KpuRoutine> routines;
  std::vector<KpuEquivalent> equivalents;
  uint8_t initialState = 0;
  int32_t period = KpuDefaultPeriod;  // as stored; readers treat a value below 1 as 10
  bool library = false;               // a UNIT (never scanned cyclically)
  std::vector<std::string> usedUnits;
  int32_t initEntry = -1, cycleEntry = -1, finalEntry = -1;  // negative: absent
  std::vector<uint8_t> code;
  std::vector<KpuDataFixup> dataFixups;
  std::vector<KpuRoutineFixup> routineFixups;
  size_t trailerOffset = 0;  // set by the reader: file offset of the initial-state byte
  int32_t headerCodeSize = 0;  // set by the reader: the code size the header gives (the writer uses code)
  // Set by the reader: Whole when the file was read without error, else the part it stopped in. The
  // parts before it were read whole; the table of that part keeps only the records read whole.
  KpuPart readUpTo = KpuPart::Header;
};


// Data size of a unit: the storage of every variable (integer constants count 4) and a 4-byte routine
// slot per routine.
int32_t DataSize(const KpuUnit& unit);

// The file image of a unit, in the format's write order. Names in the fix-up lists must be at most
// KpuMaxFixupName bytes long (the compiler refuses longer ones).
std::string EncodeKpu(const KpuUnit& unit);

// Writes bytes to `path` through platform::replaceFile, so that a failure or a crash never leaves a
// partial file. On failure returns false with "<path>: <reason>" in `error`. The compiler's files (the
// unit file, the cross-reference file) are written this way.
bool SaveFileBytes(const std::string& path, std::string_view bytes, std::string& error);

// Writes the unit to `path` with SaveFileBytes.
bool SaveKpuFile(const std::string& path, const KpuUnit& unit, std::string& error);

// Reads a unit file image. On failure `unit` holds what was read before the error (see readUpTo) and
// `detail` (when given) says what was wrong and where.
KpuError ReadKpu(std::string_view bytes, KpuUnit& unit, std::string* detail = nullptr);

// Reads only the header (signature, compile time, flags, sizes).
KpuError ReadKpuHeader(std::string_view bytes, KpuUnit& unit, std::string* detail = nullptr);

// Reads the unit file at `path` (any letter case, `\` allowed).
KpuError ReadKpuFile(const std::string& path, KpuUnit& unit, std::string* detail = nullptr);

// The current local time as a unit stamp (days since 30 December 1899).
double KpuTimeNow();

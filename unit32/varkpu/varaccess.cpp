// Reading and writing variables by name, through the request cache. An access never touches more
// than the variable's own storage: a getter wider than the variable reads its bytes zero-extended, a
// setter writes as many low bytes as the variable holds.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "pascal/sysunit/numtext.h"
#include "unit32/varkpu/vartable.h"
#include "unit32/varkpu/vartext.h"
#include "unit32/varkpu/varkpu.h"

namespace {

// One resolved name, kept until the next rebuild of the tables.
struct TVarDemande {
  std::string Name;  // upper case, with its bit or index suffix
  // Holds a raw address into the image, so an entry must not survive a rebuild that may move the
  // variable.
  VarTarget Target;
};

// Adding entries to an unordered_map does not move the existing ones, so a pointer returned by
// Lookup stays good until the cache is cleared.
std::unordered_map<std::string, TVarDemande> cache;

// Changes ASCII letters only, whatever the locale. The name tables fold their keys the same way,
// and the two must agree for a name to be found.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The resolved name, or nullptr (image not mapped, tables of another compile than the image holds,
// name not found). Rebuilds the tables first when the reload flag is set or the image's layout changed.
const VarTarget* Lookup(const std::string& name) {
  // Must come before the cache is searched: the layout check may rebuild the tables and empty the
  // cache.
  if (!VarImage() || !VarTablesHoldImageLayout()) return nullptr;
  std::string upper = Upper(name);
  if (auto it = cache.find(upper); it != cache.end()) return &it->second.Target;
  VarTarget t;
  // Only names that resolve are cached; a failed name is resolved again at each access.
  if (!ResolveVarName(upper, t)) return nullptr;
  return &cache.emplace(upper, TVarDemande{upper, t}).first->second.Target;
}

// Bytes to copy for a bit access: 4 for type 4, 2 for type 20, else 1. The mask drops the top bit
// of the type code.
int BitWidth(const VarTarget& t) { return (t.type & 0x7F) == 4 ? 4 : (t.type & 0x7F) == 20 ? 2 : 1; }

// The value of a bit, or the first bytes of the variable.
template <class T>
T Read(const VarTarget& t) {
  if (t.bit >= 0) {
    // Starts at zero, so bytes the variable does not have read as 0. With FLAGS = 8, bit 3 gives
    // (8 >> 3) & 1 = 1.
    uint32_t word = 0;
    std::memcpy(&word, t.address, size_t(BitWidth(t)));
    return T((word >> t.bit) & 1);
  }
  // Zeroed first because the copy may fill only the low bytes: a Byte of 200 read as int32_t gives
  // 200, never a negative number.
  T value{};
  std::memcpy(&value, t.address, std::min(sizeof(T), size_t(t.size)));
  return value;
}

template <class T>
void Write(const VarTarget& t, T value) {
  if (t.bit >= 0) {
    uint32_t word = 0;
    std::memcpy(&word, t.address, size_t(BitWidth(t)));
    // The constant is unsigned so that shifting to bit 31 is well defined. The other bits go back
    // as they were read.
    word = value != T(0) ? word | (1u << t.bit) : word & ~(1u << t.bit);
    std::memcpy(t.address, &word, size_t(BitWidth(t)));
    return;
  }
  // The smaller size wins. 0x11223344 into a Byte stores 0x44, while a byte written to an Integer
  // leaves its upper three bytes alone.
  std::memcpy(t.address, &value, std::min(sizeof(T), size_t(t.size)));
}

template <class T>
T Get(const std::string& name) {
  const VarTarget* t = Lookup(name);
  return t ? Read<T>(*t) : T{};
}

template <class T>
void Set(const std::string& name, T value) {
  if (const VarTarget* t = Lookup(name)) Write<T>(*t, value);
}

// A bit counts as Boolean whatever the type of the variable around it, so callers ask this before
// they switch on the type.
bool IsBoolean(const VarTarget& t) { return t.bit >= 0 || (t.type & 0x7F) == 3 || (t.type & 0x7F) == 17; }

std::string BoolText(bool b) { return b ? "True" : "False"; }

// Exactly T, F, True, False, 1 or 0 in any case.
bool ParseBoolean(const std::string& text, bool& value) {
  std::string u = Upper(text);
  // The comma expression stores the result and returns true; on an unknown word value stays unset
  // and must not be used.
  if (u == "T" || u == "TRUE" || u == "1") return value = true, true;
  if (u == "F" || u == "FALSE" || u == "0") return value = false, true;
  return false;
}

std::string TrimBlanksAndTabs(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string ReadString(const VarTarget& t) {
  if (t.size < 1) return {};
  // The length byte comes from shared memory and may exceed the storage, so it is capped at the
  // room behind it: 255 for a size of 256.
  size_t n = std::min<size_t>(t.address[0], size_t(t.size) - 1);
  return std::string(reinterpret_cast<const char*>(t.address + 1), n);
}

void WriteString(const VarTarget& t, const std::string& value) {
  if (t.size < 1) return;
  // Cut to what the length byte can express and to what fits behind it. Bytes after the new end
  // keep their old content.
  size_t n = std::min({value.size(), size_t(255), size_t(t.size) - 1});
  t.address[0] = uint8_t(n);
  std::memcpy(t.address + 1, value.data(), n);
}

}  // namespace

void ClearVarCache() { cache.clear(); }

int32_t GetVarLong(const std::string& name) { return Get<int32_t>(name); }
void SetVarLong(const std::string& name, int32_t value) { Set(name, value); }
uint16_t GetVarWord(const std::string& name) { return Get<uint16_t>(name); }
void SetVarWord(const std::string& name, uint16_t value) { Set(name, value); }
uint8_t GetVarByte(const std::string& name) { return Get<uint8_t>(name); }
void SetVarByte(const std::string& name, uint8_t value) { Set(name, value); }
long double GetVarExtended(const std::string& name) { return Get<long double>(name); }
void SetVarExtended(const std::string& name, long double value) {
  // Only the 10 bytes of the x87 format: wider long doubles carry padding.
  const VarTarget* t = Lookup(name);
  if (!t) return;
  // Compared with zero before narrowing, so 0.5 sets the bit instead of being cut to 0.
  if (t->bit >= 0) return Write<uint8_t>(*t, value != 0);
  std::memcpy(t->address, &value, std::min<size_t>(10, size_t(t->size)));
}
float GetVarSingle(const std::string& name) { return Get<float>(name); }
void SetVarSingle(const std::string& name, float value) { Set(name, value); }
double GetVarDouble(const std::string& name) { return Get<double>(name); }
void SetVarDouble(const std::string& name, double value) { Set(name, value); }

bool GetVarBool(const std::string& name) {
  const VarTarget* t = Lookup(name);
  // Looks at the bit, or at the first byte only.
  return t && Read<uint8_t>(*t) != 0;
}

void SetVarBool(const std::string& name, bool value) { Set<uint8_t>(name, value ? 1 : 0); }

std::string GetVarString(const std::string& name) {
  const VarTarget* t = Lookup(name);
  // The target of a bit carries the address of the whole variable, which must not be read as a
  // string.
  return t && t->bit < 0 ? ReadString(*t) : std::string();
}

void SetVarString(const std::string& name, const std::string& value) {
  const VarTarget* t = Lookup(name);
  if (t && t->bit < 0) WriteString(*t, value);
}

void* GetVarAddress(const std::string& name) {
  const VarTarget* t = Lookup(name);
  return t && t->bit < 0 ? t->address : nullptr;
}

uint8_t GetVarType(const std::string& name) {
  const VarTarget* t = Lookup(name);
  if (!t) return 18;
  // Comes before the switch because a bit keeps the type of its variable: STATUS.0 has type 4 but
  // answers 3.
  if (IsBoolean(*t)) return 3;
  switch (t->type & 0x7F) {
    case 4: case 5: case 7: case 9: case 20: case 23: case 24: case 25: return uint8_t(t->type & 0x7F);
    default: return 18;
  }
}

std::string GetVarText(const std::string& name) {
  const VarTarget* t = Lookup(name);
  if (!t) return {};
  if (IsBoolean(*t)) return BoolText(Read<uint8_t>(*t) != 0);
  switch (t->type & 0x7F) {
    case 4: return std::to_string(Read<int32_t>(*t));
    // Read copies at most the variable's 10 bytes; the rest of a wider long double stays zero.
    case 5: return FormatGeneral(Read<long double>(*t));
    case 7: return std::to_string(Read<uint8_t>(*t));
    case 9: return ReadString(*t);
    case 20: return std::to_string(Read<uint16_t>(*t));
    case 24: return FormatGeneral(Read<float>(*t));
    case 25: return FormatGeneral(Read<double>(*t));
    default: return {};
  }
}

void SetVarText(const std::string& name, const std::string& text) {
  const VarTarget* t = Lookup(name);
  if (!t) return;
  if (IsBoolean(*t)) {
    bool value;
    // Writes only when the word was recognised, so other text leaves the variable as it is.
    if (ParseBoolean(TrimBlanksAndTabs(text), value)) Write<uint8_t>(*t, value ? 1 : 0);
    return;
  }
  switch (t->type & 0x7F) {
    case 4: return Write<int32_t>(*t, LeadingInteger(text));
    case 5: {
      long double r = LeadingReal(TrimBlanksAndTabs(text));
      // Copies at most 10 bytes, so the padding of a wider long double never reaches the image.
      std::memcpy(t->address, &r, std::min<size_t>(10, size_t(t->size)));
      return;
    }
    // The cast keeps the low 8 bits, so 300 is stored as 44; the Word case below keeps 16.
    case 7: return Write<uint8_t>(*t, uint8_t(LeadingInteger(text)));
    case 9: return WriteString(*t, text);
    case 20: return Write<uint16_t>(*t, uint16_t(LeadingInteger(text)));
    case 24: return Write<float>(*t, float(LeadingReal(TrimBlanksAndTabs(text))));
    case 25: return Write<double>(*t, double(LeadingReal(TrimBlanksAndTabs(text))));
    default: return;
  }
}

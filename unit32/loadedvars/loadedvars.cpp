// The live accessors: a name is parsed into its variable, element and bit; the variable's record
// comes from the cache or the loader; the element and the bit are checked against the record before
// any byte is read or written.
#include "unit32/loadedvars/loadedvars.h"

#include <algorithm>
#include <cstring>

#include "pascal/kpu/typecodes.h"
#include "pascal/kpu/usedglobals.h"
#include "pascal/sysunit/numtext.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/varkpu/vartext.h"

TLoadedVarCache LoadedVarCache;

const TVarRun* TLoadedVarCache::Find(const std::string& upperName) {
  ClearWhenTableChanged();
  auto it = records_.find(upperName);
  return it == records_.end() ? nullptr : &it->second;
}

void TLoadedVarCache::Add(const std::string& upperName, const TVarRun& record) {
  ClearWhenTableChanged();
  records_[upperName] = record;
}

void TLoadedVarCache::Clear() { records_.clear(); }

void TLoadedVarCache::ClearWhenTableChanged() {
  if (LoaderGeneration() == generation_) return;
  records_.clear();
  generation_ = LoaderGeneration();
}

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// A name taken apart: the variable, the element's index when "[i]" is written, the bit number when
// a point is (Boolean accessors only).
struct LoadedName {
  std::string Base;
  bool Indexed = false;
  bool IndexValid = false;
  int32_t Index = 0;
  int32_t Bit = -1;
};

LoadedName ParseName(const std::string& name, bool withBit) {
  LoadedName n;
  size_t open = name.find('[');
  size_t dot = withBit ? name.find('.') : std::string::npos;
  if (dot != std::string::npos) n.Bit = LeadingInteger(std::string_view(name).substr(dot + 1));
  n.Base = Upper(name.substr(0, open != std::string::npos ? open : dot));
  if (open != std::string::npos) {
    n.Indexed = true;
    size_t close = name.find(']', open);
    if (close != std::string::npos) {
      std::string index = name.substr(open + 1, close - open - 1);
      n.IndexValid = ParseInteger(index, n.Index);
    }
  }
  return n;
}

// What a name designates: the address and type of the variable or of its element.
struct Target {
  uint8_t* Address = nullptr;
  uint8_t Type = pt::Unknown;
};

// The record of the base: from the cache (getters) or the loader (setters, and getters on a miss,
// which then cache it). None for a global while the image holds another compile's variables.
const TVarRun* Record(const std::string& base, bool cached) {
  if (base.empty()) return nullptr;
  const bool usable = LoadedGlobalsUsable();  // first: it may load the globals again
  const TVarRun* r = cached ? LoadedVarCache.Find(base) : nullptr;
  if (!r && (r = FindRunVar(base)) && cached) {
    LoadedVarCache.Add(base, *r);
    r = LoadedVarCache.Find(base);
  }
  return r && (usable || r->UnitName != GlobalVarUnit) ? r : nullptr;
}

bool Resolve(const LoadedName& n, bool cached, Target& t) {
  const TVarRun* r = Record(n.Base, cached);
  if (!r || !r->Address) return false;
  t.Address = r->Address;
  t.Type = pt::Strip(r->VarType);
  if (!n.Indexed) {
    t.Type = pt::ValueType(r->VarType, r->ElemType);  // a record of one field is its field
    return true;
  }
  if (t.Type != pt::Array || !n.IndexValid || n.Index < r->Low || n.Index > r->High) return false;
  t.Type = pt::Strip(r->ElemType);
  t.Address += (int64_t(n.Index) - r->Low) * pt::SimpleSize(t.Type, 0);
  return true;
}

// The width in bytes of an Integer, Word or Byte, whose bits the Boolean accessors address; 0 for other
// types.
int BitBytes(uint8_t type) {
  return type == pt::Integer ? 4 : type == pt::Word ? 2 : type == pt::Byte ? 1 : 0;
}

bool BitTarget(const std::string& name, bool cached, Target& t, int& bit) {
  LoadedName n = ParseName(name, true);
  if (!Resolve(n, cached, t)) return false;
  if (t.Type == pt::Boolean) return true;
  int bytes = BitBytes(t.Type);
  bit = n.Bit;
  return bytes > 0 && bit >= 0 && bit < 8 * bytes;
}

template <class T>
T Load(const uint8_t* at, size_t bytes = sizeof(T)) {
  T value{};
  std::memcpy(&value, at, bytes);
  return value;
}

template <class T>
void Store(uint8_t* at, T value, size_t bytes = sizeof(T)) {
  std::memcpy(at, &value, bytes);
}

// Digits and points, optionally led by "$", "+" or "-".
bool IsNumericLiteral(const std::string& name) {
  size_t start = !name.empty() && (name[0] == '$' || name[0] == '+' || name[0] == '-') ? 1 : 0;
  return start < name.size() && name.find_first_not_of("0123456789.", start) == std::string::npos;
}

// The whole text, blanks and tabs around it aside, as a real; false when it is no number.
bool ParseReal(const std::string& text, long double& value) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  std::string_view s = std::string_view(text).substr(first, text.find_last_not_of(" \t") - first + 1);
  return ScanReal(s, value) == s.size();
}

}  // namespace

bool GetLoadedBool(const std::string& name) {
  Target t;
  int bit = -1;
  if (!BitTarget(name, true, t, bit)) return false;
  if (t.Type == pt::Boolean) return *t.Address != 0;
  return (Load<uint32_t>(t.Address, size_t(BitBytes(t.Type))) >> bit) & 1;
}

void SetLoadedBool(const std::string& name, bool value) {
  Target t;
  int bit = -1;
  if (!BitTarget(name, false, t, bit)) return;
  if (t.Type == pt::Boolean) {
    *t.Address = value ? 1 : 0;
    return;
  }
  size_t bytes = size_t(BitBytes(t.Type));
  uint32_t word = Load<uint32_t>(t.Address, bytes);
  word = value ? word | (1u << bit) : word & ~(1u << bit);
  Store(t.Address, word, bytes);
}

bool GetLoadedVarText(const std::string& name, std::string& text) {
  if (name.empty() || IsNumericLiteral(name)) return false;
  Target t;
  if (!Resolve(ParseName(name, false), true, t)) return false;
  switch (t.Type) {
    case pt::Integer: text = std::to_string(Load<int32_t>(t.Address)); break;
    case pt::Word: text = std::to_string(Load<uint16_t>(t.Address)); break;
    case pt::Byte: text = std::to_string(*t.Address); break;
    case pt::Real: text = FormatGeneral(Load<long double>(t.Address, 10)); break;
    case pt::Single: text = FormatGeneral(Load<float>(t.Address)); break;
    case pt::Double: text = FormatGeneral(Load<double>(t.Address)); break;
    case pt::String: text.assign(reinterpret_cast<const char*>(t.Address + 1), t.Address[0]); break;
    default: break;
  }
  return true;
}

bool SetLoadedVarText(const std::string& name, const std::string& text) {
  Target t;
  if (!Resolve(ParseName(name, false), false, t)) return false;
  long double real = 0;
  switch (t.Type) {
    case pt::Integer: Store(t.Address, LeadingInteger(text)); return true;
    case pt::Word: Store(t.Address, uint16_t(LeadingInteger(text))); return true;
    case pt::Byte: Store(t.Address, uint8_t(LeadingInteger(text))); return true;
    case pt::Real:
    case pt::Single:
    case pt::Double:
      if (!ParseReal(text, real)) return false;
      if (t.Type == pt::Real) Store(t.Address, real, 10);
      else if (t.Type == pt::Single) Store(t.Address, float(real));
      else Store(t.Address, double(real));
      return true;
    case pt::String: {
      size_t n = std::min<size_t>(text.size(), 255);
      t.Address[0] = uint8_t(n);
      std::memcpy(t.Address + 1, text.data(), n);
      return true;
    }
    default: return false;
  }
}

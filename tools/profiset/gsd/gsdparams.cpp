/*
 * Turns the parameter definitions of a GSD file into values read from and written to a record's
 * bytes. The listing functions give references with byte offsets, ReadExtUserPrmData resolves a
 * reference into a kind, bit positions and limits, and ParamBytes applies that definition at the
 * offset. PrmValueText and PrmListValue translate through the text tables, so ReadPrmTextTables
 * has to fill these first. The file readers keep nothing between calls; each opens the file and
 * scans from its top.
 */
#include "tools/profiset/gsd/gsdparams.h"

#include <fstream>

#include "tools/profiset/gsd/gsdread.h"
#include "tools/profiset/gsd/gsdtokenizer.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::optional<GsdTokenizer> Open(const std::string& path) {
  std::optional<std::string> text = GsdTokenizer::ReadFile(path);
  if (!text) return std::nullopt;
  return std::optional<GsdTokenizer>(std::in_place, std::move(*text));
}

std::optional<long long> Int(const std::string& text) { return GsdNumberToInt(ConvertHexPrefix(text)); }

// At an Ext_User_Prm_Data_Ref: "(" offset ")" "=" reference.
void AddRef(GsdTokenizer& t, std::vector<PrmRef>& list) {
  // The offset is converted before the scan moves on, because the next token replaces the current
  // text. An entry whose offset lies outside 0 to 255, or that arrives when the list is full, is
  // read through but not added.
  if (FindGsdWord(t, {"("}) < 0 || t.NextToken() == GsdEnd) return;
  std::optional<long long> offset = Int(t.TokenString());
  if (FindGsdWord(t, {"="}) < 0 || t.NextToken() == GsdEnd) return;
  if (offset && *offset >= 0 && *offset <= 255 && static_cast<int>(list.size()) < PrmDefinitionLimit)
    list.push_back({t.TokenString(), static_cast<int>(*offset)});
}

// "a-b" as two numbers.
bool Range(const std::string& text, long long& a, long long& b) {
  // The search starts at index 1 so that a leading minus stays with the first number: "-5-10"
  // splits at index 2 into -5 and 10. The scanner delivers such a range as one token, since "-"
  // may continue a number. The outputs are set only on success.
  size_t dash = text.find('-', 1);
  if (dash == std::string::npos) return false;
  std::optional<long long> x = Int(text.substr(0, dash)), y = Int(text.substr(dash + 1));
  if (!x || !y) return false;
  a = *x;
  b = *y;
  return true;
}

}  // namespace

bool ReadGsdFlagLine(const std::string& path, const std::string& keyword, bool* missing) {
  std::ifstream in(path, std::ios::binary);
  if (missing) *missing = !in;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.compare(0, keyword.size(), keyword) != 0) continue;
    std::string rest = Trim(line.substr(keyword.size()));
    // Drops the one character after the keyword, normally the "=". For "Key = 1" the rest is "=
    // 1", then "1". The first line that begins with the keyword decides; later ones are not looked
    // at.
    if (!rest.empty()) rest = Trim(rest.substr(1));
    return !rest.empty() && rest[0] == '1';
  }
  return false;
}

void ReadPrmTextTables(const std::string& path, PrmTextLists& lists) {
  // Clearing comes before the file is opened, so a failed read leaves empty tables and not those
  // of an earlier file.
  for (auto& list : lists) list.clear();
  std::optional<GsdTokenizer> t = Open(path);
  if (!t) return;
  while (FindGsdWord(*t, {"PrmText"}) == 0) {
    if (FindGsdWord(*t, {"="}) < 0 || t->NextToken() == GsdEnd) return;
    // The table number has to be taken now, as the following tokens overwrite the text. PrmText=1
    // with Text(0)="Off" appends {"Off", 0} to lists[1].
    std::optional<long long> n = Int(t->TokenString());
    t->NextToken();
    for (;;) {
      int at = FindGsdWord(*t, {"Text", "EndPrmText"});
      if (at != 0) break;
      if (FindGsdWord(*t, {"("}) < 0 || t->NextToken() == GsdEnd) return;
      std::optional<long long> value = Int(t->TokenString());
      if (FindGsdWord(*t, {"="}) < 0 || t->NextToken() == GsdEnd) return;
      // Items of a table number out of range are still scanned, so that the search for the next
      // PrmText goes on from the right place.
      if (n && *n >= 0 && *n < PrmTextTables && value) lists[static_cast<size_t>(*n)].push_back({t->TokenString(), *value});
      t->NextToken();
    }
  }
}

std::vector<PrmRef> ListExtUserPrmDataRefs(const std::string& path) {
  std::vector<PrmRef> list;
  std::optional<GsdTokenizer> t = Open(path);
  if (!t) return list;
  for (;;) {
    int at = FindGsdWord(*t, {"Ext_User_Prm_Data_Ref", "Module"});
    if (at < 0) break;
    if (at == 1) {
      // Jumping to EndModule keeps the references inside a module out of the head's list. A module
      // block without an end stops the listing.
      if (FindGsdWord(*t, {"EndModule"}) < 0) break;
    } else {
      AddRef(*t, list);
    }
    // FindGsdWord tests the current token first, so the scan must be moved on before the next
    // search.
    t->NextToken();
  }
  return list;
}

std::vector<PrmRef> ListModulePrmDataRefs(const std::string& path, const std::string& moduleName) {
  std::vector<PrmRef> list;
  std::optional<GsdTokenizer> t = Open(path);
  if (!t) return list;
  for (;;) {
    if (FindGsdWord(*t, {"Module"}) < 0) return list;
    if (FindGsdWord(*t, {"="}) < 0 || t->NextToken() == GsdEnd) return list;
    // Module names are compared without regard to ASCII case. On a mismatch the search continues
    // from the name, which, being quoted, cannot be taken for a keyword.
    if (GsdUpper(t->TokenString()) == GsdUpper(moduleName)) break;
  }
  for (;;) {
    int at = FindGsdWord(*t, {"Ext_User_Prm_Data_Ref", "EndModule"});
    if (at != 0) break;
    AddRef(*t, list);
    t->NextToken();
  }
  return list;
}

PrmData ReadExtUserPrmData(const std::string& path, const std::string& reference) {
  PrmData d;
  std::optional<GsdTokenizer> found = Open(path);
  if (!found) return d;
  GsdTokenizer& t = *found;
  for (;;) {
    if (FindGsdWord(t, {"ExtUserPrmData"}) < 0) return d;
    if (FindGsdWord(t, {"="}) < 0 || t.NextToken() == GsdEnd) return d;
    // References are compared as written, not as numbers: "1" does not match "0x01". Callers pass
    // the text stored in PrmRef.
    if (t.TokenString() == reference) break;
  }
  t.NextToken();
  d.name = t.TokenString();
  // From here the tokens are taken by position: name, type, an optional bit part in parentheses,
  // default, limits. For BitArea(4-6) 2 0-3 the bits become 4 and 6, the default "2", min 0 and
  // max 3.
  const std::string type = GsdUpper((t.NextToken(), t.TokenString()));
  if (type == "BIT" || type == "BITAREA") {
    t.NextToken();  // "("
    t.NextToken();
    long long a = 0, b = 0;
    if (type == "BITAREA" && Range(t.TokenString(), a, b)) {
      d.kind = PrmBitArea;
      d.firstBit = static_cast<int>(a);
      d.lastBit = static_cast<int>(b);
    } else if (type == "BIT") {
      d.kind = PrmBit;
      d.firstBit = d.lastBit = static_cast<int>(Int(t.TokenString()).value_or(0));
    }
    t.NextToken();  // ")"
  } else if (type == "UNSIGNED8" || type == "UNSIGNED16" || type == "UNSIGNED32") {
    d.kind = type == "UNSIGNED8" ? PrmUnsigned8 : type == "UNSIGNED16" ? PrmUnsigned16 : PrmUnsigned32;
  }
  t.NextToken();
  d.defaultValue = t.TokenString();
  t.NextToken();
  // When the token is no "a-b" range, min and max keep their 0.
  Range(t.TokenString(), d.min, d.max);
  t.NextToken();
  // EndExtUserPrmData bounds the search, so a definition without a text reference does not pick up
  // that of the next one; textRef then stays -1.
  if (FindGsdWord(t, {"Prm_Text_Ref", "EndExtUserPrmData"}) == 0 && FindGsdWord(t, {"="}) == 0 &&
      t.NextToken() != GsdEnd) {
    std::optional<long long> ref = Int(t.TokenString());
    if (ref && *ref >= 0 && *ref < 1000000) d.textRef = static_cast<int>(*ref);
  }
  // A bit past 7 is no bit of the byte: the definition is unusable.
  if ((d.kind == PrmBit || d.kind == PrmBitArea) &&
      (d.firstBit < 0 || d.lastBit > 7 || d.firstBit > d.lastBit))
    d.kind = PrmOther;
  return d;
}

ParamBytes::ParamBytes(const std::string& text, int count) {
  // Every byte starts at 0, which is what fields absent from the text keep. With count 5,
  // "$0A,12x,,7" gives 10, 12, 0, 7, 0.
  bytes_.assign(static_cast<size_t>(std::max(0, std::min(count, 255))), 0);
  size_t start = 0;
  for (size_t i = 0; i < bytes_.size() && start <= text.size(); ++i) {
    size_t comma = text.find(',', start);
    std::string field = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // The number its leading characters form.
    bool hex = !field.empty() && field[0] == '$';
    long long v = 0;
    for (size_t k = hex ? 1 : 0; k < field.size(); ++k) {
      char c = field[k];
      int digit = (c >= '0' && c <= '9') ? c - '0'
                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) break;
      v = v * (hex ? 16 : 10) + digit;
      // Stopping past 32 bits keeps v from overflowing on a long run of digits.
      if (v > 0xFFFFFFFF) break;
    }
    bytes_[i] = static_cast<uint8_t>(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

static int Width(uint8_t kind) {
  // Width 0 marks a kind that holds no number; Read and Write refuse it.
  return kind == PrmUnsigned8 || kind == PrmBit || kind == PrmBitArea ? 1 : kind == PrmUnsigned16 ? 2 : kind == PrmUnsigned32 ? 4 : 0;
}

std::optional<long long> ParamBytes::Read(int offset, uint8_t kind) const {
  const int w = Width(kind);
  if (w == 0 || offset < 0 || offset + w > Count()) return std::nullopt;
  long long v = 0;
  // For $01,$2C as PrmUnsigned16 this gives 1 * 256 + 44 = 300. The bit kinds return their whole
  // byte, and the caller picks out the bits.
  for (int i = 0; i < w; ++i) v = v * 256 + At(offset + i);
  return v;
}

bool ParamBytes::Write(int offset, const PrmData& d, long long value) {
  const int w = Width(d.kind);
  if (w == 0 || offset < 0 || offset + w > Count()) return false;
  uint8_t& b = bytes_[static_cast<size_t>(offset)];
  if (d.kind == PrmBit) {
    b = static_cast<uint8_t>(value ? (b | (1 << d.firstBit)) : (b & ~(1 << d.firstBit)));
    return true;
  }
  if (d.kind == PrmBitArea) {
    // The mask keeps neighbouring bits untouched and cuts off a value too wide for the area. Bits
    // 4-6 give mask 0x70, so writing 2 into 0x8F gives 0xAF. The shifts rely on bit positions
    // within 0 to 7, which ReadExtUserPrmData ensures.
    const int mask = ((1 << (d.lastBit - d.firstBit + 1)) - 1) << d.firstBit;
    b = static_cast<uint8_t>((b & ~mask) | ((value << d.firstBit) & mask));
    return true;
  }
  // Fills from the last byte back, so the most significant byte ends up at the offset. The
  // definition's min and max are not consulted here.
  for (int i = w - 1; i >= 0; --i, value >>= 8) bytes_[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(value);
  return true;
}

std::optional<std::string> ParamBytes::Text() const {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i) s += ',';
    s += '$';
    s += digits[bytes_[i] >> 4];
    s += digits[bytes_[i] & 15];
  }
  // n bytes take 4n - 1 characters, so 64 bytes (255 characters) still fit and 65 do not.
  if (s.size() > GsdTextLimit) return std::nullopt;
  return s;
}

std::string PrmValueText(const ParamBytes& bytes, int offset, const PrmData& d, const PrmTextLists& lists) {
  std::optional<long long> v = bytes.Read(offset, d.kind);
  if (!v || d.textRef < 0 || d.textRef >= PrmTextTables) return "Error";
  long long value = *v;
  if (d.kind == PrmBit) value = (value >> d.firstBit) & 1;
  // Undoes the shift made by Write: 0xAF with bits 4-6 gives 0xA, masked with 7 to 2. The tables
  // hold these bare values, not the whole byte.
  if (d.kind == PrmBitArea) value = (value >> d.firstBit) & ((1 << (d.lastBit - d.firstBit + 1)) - 1);
  for (const PrmText& item : lists[static_cast<size_t>(d.textRef)])
    if (item.value == value) return item.text;
  return "Error";
}

std::optional<long long> PrmListValue(const PrmData& d, const PrmTextLists& lists, int itemIndex) {
  if (d.textRef < 0 || d.textRef >= PrmTextTables) return std::nullopt;
  const auto& list = lists[static_cast<size_t>(d.textRef)];
  // itemIndex is the item's position in file order, which need not equal its value.
  if (itemIndex < 0 || itemIndex >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<size_t>(itemIndex)].value;
}

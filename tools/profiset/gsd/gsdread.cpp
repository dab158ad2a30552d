/*
 * Extracts station and module data from a GSD file by searching its tokens for keywords. The
 * readers share one pattern: Open puts a tokenizer on its first token, FindGsdWord moves it to a
 * keyword, and ValueAfterEquals moves it to the value. FindGsdWord stops on the word it found, so
 * a loop must step past it before searching again. Numbers go through ConvertHexPrefix before
 * GsdNumberToInt, because the conversion knows only the "$" form. DecodeModuleConfig collects a
 * module's identifiers and hands them to CountIdentifierBytes for the byte totals.
 */
#include "tools/profiset/gsd/gsdread.h"

#include <cstdio>

#include "tools/profiset/gsd/gsdtokenizer.h"
#include "unit32/dictionary/traduit.h"

namespace {

constexpr const char* TooManyIdentifiers = FrenchText("Plus de 100 identifiants dans le module");
constexpr const char* ParamsTooLong = FrenchText("Texte de paramètres trop long");
constexpr const char* ConfigTooLong = FrenchText("Texte de configuration trop long");

std::optional<GsdTokenizer> Open(const std::string& path) {
  std::optional<std::string> text = GsdTokenizer::ReadFile(path);
  if (!text) return std::nullopt;
  // Built in place from the moved text; the constructor already reads the first token, so callers
  // can search at once.
  return std::optional<GsdTokenizer>(std::in_place, std::move(*text));
}

// After the keyword: the token following its "=".
bool ValueAfterEquals(GsdTokenizer& t) {
  // Whatever stands between keyword and "=" is passed over, such as the "(0)" in
  // Ext_User_Prm_Data_Const(0) = 0x00.
  if (FindGsdWord(t, {"="}) < 0) return false;
  return t.NextToken() != GsdEnd;
}

// Finds the next occurrence of the keyword (the current token counts) and reads its value.
std::optional<std::string> NextValue(GsdTokenizer& t, const std::string& keyword) {
  if (FindGsdWord(t, {keyword}) < 0 || !ValueAfterEquals(t)) return std::nullopt;
  // The value is copied before the step that replaces it. Stepping past it lets repeated calls
  // walk through all entries of one keyword.
  std::string v = t.TokenString();
  t.NextToken();
  return v;
}

int ReadInt(const std::string& path, const std::string& keyword, int absent) {
  std::optional<std::string> v = ReadGsdValue(path, keyword);
  if (!v) return absent;
  std::optional<long long> n = GsdNumberToInt(ConvertHexPrefix(*v));
  // The absent value serves only for a missing entry; one that is present but does not convert, or
  // does not fit an int, gives 0.
  return n && *n >= -2147483647LL && *n <= 2147483647LL ? static_cast<int>(*n) : 0;
}

GsdModuleConfig Refused(const char* reason) {
  // Starts from a fresh result, so a refusal carries no half-filled identifiers or texts.
  GsdModuleConfig m;
  m.error = reason;
  return m;
}

std::string Hex2(long long v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "$%02X", static_cast<unsigned>(v));
  return buf;
}

}  // namespace

std::string ConvertHexPrefix(const std::string& text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return "$" + text.substr(2);
  return text;
}

std::optional<long long> GsdNumberToInt(const std::string& text) {
  // ParseGsdInt gives nothing for an empty text, so the 0 has to be supplied here.
  if (text.empty()) return 0;
  std::optional<int64_t> v = ParseGsdInt(text);
  if (!v) return std::nullopt;
  return static_cast<long long>(*v);
}

bool IsHexToken(const std::string& text) {
  // At the end of the scan the token text is empty, so this also ends the value loops there. A
  // "$1F" token is refused as well, "$" not being among the characters.
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'X' || c == 'x'))
      return false;
  return true;
}

int FindGsdWord(GsdTokenizer& t, const std::vector<std::string>& words) {
  for (; t.Kind() != GsdEnd; t.NextToken()) {
    if (t.Kind() == GsdString || t.Kind() == GsdWideString) continue;  // a quoted text is no keyword
    for (size_t i = 0; i < words.size(); ++i)
      if (t.Is(words[i])) return static_cast<int>(i);
  }
  // The scan now stands at its end, so further searches with this tokenizer give -1 too.
  return -1;
}

std::optional<std::string> ReadGsdValue(const std::string& path, const std::string& keyword) {
  std::optional<GsdTokenizer> t = Open(path);
  if (!t) return std::nullopt;
  return NextValue(*t, keyword);
}

GsdModuleList ImportGsdModules(const std::string& path) {
  GsdModuleList list;
  std::optional<GsdTokenizer> t = Open(path);
  if (!t) return list;
  list.vendor = ReadGsdValue(path, "Vendor_Name").value_or("");
  while (std::optional<std::string> name = NextValue(*t, "Module")) list.modules.push_back(*name);
  // Taken only after the module loop has run the tokenizer to its end, because the error is set
  // when the scan reaches the long line. The modules before that line stay in the list.
  list.error = t->errorText;
  list.errorLine = t->errorLine;
  if (std::optional<std::string> v = ReadGsdValue(path, "Modular_Station")) list.modular = *v == "1";
  if (std::optional<std::string> order = ReadGsdValue(path, "OrderNumber")) {
    list.heads.push_back(*order);
  } else {
    // The module loop has used up the first tokenizer, so the model names need a new scan from the
    // top.
    t = Open(path);
    while (t) {
      std::optional<std::string> model = NextValue(*t, "Model_Name");
      if (!model) break;
      list.heads.push_back(*model);
    }
  }
  return list;
}
int ReadMinSlaveInterval(const std::string& path) { return ReadInt(path, "Min_Slave_Intervall", 30); }
int ReadIdentNumber(const std::string& path) { return ReadInt(path, "Ident_Number", 0); }
int ReadUserPrmDataLen(const std::string& path) { return ReadInt(path, "User_Prm_Data_Len", 0); }

GsdParams ReadUserPrmData(const std::string& path, int count) {
  GsdParams p;
  std::optional<GsdTokenizer> t = Open(path);
  if (!t || count <= 0 || FindGsdWord(*t, {"User_Prm_Data"}) < 0 || !ValueAfterEquals(*t)) return p;
  for (; p.count < count && t->Kind() != GsdEnd; ++p.count) {
    if (p.count > 0) p.text += ",";
    p.text += ConvertHexPrefix(t->TokenString());
    if (t->NextToken() != ',') {
      // Leaving by break skips the loop's own increment, so the last value is counted here. Of
      // three values, a count of 5 gives 3 and a count of 2 gives 2.
      ++p.count;
      break;
    }
    t->NextToken();
  }
  if (p.text.size() > GsdTextLimit) {
    p = GsdParams();
    p.error = ParamsTooLong;
  }
  return p;
}

GsdParams ReadExtUserPrmDataConst(const std::string& path) {
  GsdParams p;
  std::optional<GsdTokenizer> t = Open(path);
  if (!t) return p;
  int values = 0;
  for (;;) {
    int found = FindGsdWord(*t, {"Ext_User_Prm_Data_Const", "Module"});
    if (found < 0) break;
    if (found == 1) {
      // Constants inside a module belong to that module, so the whole block is skipped.
      if (FindGsdWord(*t, {"EndModule"}) < 0) break;
      t->NextToken();
      continue;
    }
    if (!ValueAfterEquals(*t)) break;
    while (IsHexToken(t->TokenString())) {
      std::optional<long long> v = GsdNumberToInt(ConvertHexPrefix(t->TokenString()));
      if (v && *v >= 0 && *v <= 255) {  // a value that is no byte is left out
        // The values of successive entries are joined in file order: 0x00,0x1F gives "$00,$1F,"
        // until the last comma is removed below.
        p.text += Hex2(*v) + ",";
        ++values;
      }
      if (t->NextToken() != ',') break;
      t->NextToken();
    }
  }
  if (values > 0) {
    p.text.pop_back();
    p.count = values;
  }
  if (p.text.size() > GsdTextLimit) {
    p = GsdParams();
    p.error = ParamsTooLong;
  }
  return p;
}

void CountIdentifierBytes(const std::vector<int>& ids, int& inputs, int& outputs) {
  inputs = 0;
  outputs = 0;
  // A length byte: bits 5-0 the length - 1, bit 6 set for words.
  auto bytes = [](int length) { return ((length & 0x3F) + 1) * (length & 0x40 ? 2 : 1); };
  // i moves past an identifier together with its length and manufacturer bytes. For 0xC1, 0x42,
  // 0x03 and one manufacturer byte, outputs grow by (2 + 1) * 2 = 6 and inputs by 3 + 1 = 4. The
  // size checks cover a list that ends before its length bytes.
  for (size_t i = 0; i < ids.size();) {
    const int id = ids[i++];
    if (id & 0x30) {  // general format: bits 3-0 the length - 1, bit 6 words, bit 4 inputs, bit 5 outputs
      const int length = ((id & 0x0F) + 1) * (id & 0x40 ? 2 : 1);
      if (id & 0x10) inputs += length;
      if (id & 0x20) outputs += length;
      continue;
    }
    // Special format: bit 7 announces the output length byte, bit 6 the input length byte after it;
    // bits 3-0 count the manufacturer bytes that follow them (15 is reserved: none). 0x00 is an empty slot.
    if ((id & 0x80) && i < ids.size()) outputs += bytes(ids[i++]);
    if ((id & 0x40) && i < ids.size()) inputs += bytes(ids[i++]);
    if ((id & 0x0F) != 0x0F) i += size_t(id & 0x0F);
  }
}

GsdModuleConfig DecodeModuleConfig(const std::string& path, const std::string& moduleName) {
  GsdModuleConfig m;
  std::optional<GsdTokenizer> found = Open(path);
  if (!found) return m;
  GsdTokenizer& t = *found;
  if (FindGsdWord(t, {"Module"}) < 0) return m;
  // The module entry's quoted name.
  for (; t.Kind() != GsdEnd; t.NextToken())
    if ((t.Kind() == GsdString || t.Kind() == GsdWideString) && GsdUpper(t.TokenString()) == GsdUpper(moduleName))
      break;
  // A name that is not found gives the empty configuration without an error.
  if (t.Kind() == GsdEnd) return m;

  t.NextToken();
  while (IsHexToken(t.TokenString())) {
    std::optional<long long> v = GsdNumberToInt(ConvertHexPrefix(t.TokenString()));
    if (v && *v >= 0 && *v <= 255) {  // a value that is no identifier byte is left out
      // Tested before adding, so exactly GsdIdentifierLimit identifiers are still accepted.
      if (static_cast<int>(m.identifiers.size()) == GsdIdentifierLimit) return Refused(TooManyIdentifiers);
      if (!m.config.empty()) m.config += ",";
      // The text keeps the file's spelling apart from the prefix: 0x11,0x21 gives "$11,$21" with
      // identifiers 17 and 33.
      m.config += ConvertHexPrefix(t.TokenString());
      m.identifiers.push_back(static_cast<int>(*v));
    }
    if (t.NextToken() != ',') break;
    t.NextToken();
  }
  if (m.config.size() > GsdTextLimit) return Refused(ConfigTooLong);

  // EndModule is among the words so that the search does not run into the parameters of the next
  // module.
  int at = FindGsdWord(t, {"Ext_Module_Prm_Data_Len", "Ext_User_Prm_Data_Const", "EndModule"});
  if (at == 0) {
    if (ValueAfterEquals(t)) {
      std::optional<long long> n = GsdNumberToInt(ConvertHexPrefix(t.TokenString()));
      if (n && *n > 0) {
        // n values written "$00" with commas take 4n - 1 characters. Testing this first bounds
        // both the cast to int and the loop: 64 passes with 255, 65 is refused.
        if (*n * 4 - 1 > static_cast<long long>(GsdTextLimit)) return Refused(ParamsTooLong);
        m.paramCount = static_cast<int>(*n);
        for (int i = 0; i < m.paramCount; ++i) m.paramText += i ? ",$00" : "$00";
      }
      t.NextToken();
    }
    // Maps the result to the index Ext_User_Prm_Data_Const had in the first search, so the block
    // below serves modules with and without a length entry.
    at = FindGsdWord(t, {"Ext_User_Prm_Data_Const", "EndModule"}) == 0 ? 1 : -1;
  }
  if (at == 1 && ValueAfterEquals(t)) {
    std::string text;
    int count = 0;
    while (IsHexToken(t.TokenString())) {
      ++count;
      text += ConvertHexPrefix(t.TokenString());
      t.NextToken();
      // Looks for the next comma, but stops at a further constant entry or the module's end.
      if (FindGsdWord(t, {",", "Ext_User_Prm_Data_Const", "EndModule"}) != 0) break;
      text += ",";
      t.NextToken();
    }
    if (!text.empty() && text.back() == ',') text.pop_back();
    if (text.size() > GsdTextLimit) return Refused(ParamsTooLong);
    if (!text.empty()) {
      // Constants replace the zero bytes laid out from the length entry, and their number replaces
      // its count.
      m.paramText = text;
      m.paramCount = count;
    }
  }
  CountIdentifierBytes(m.identifiers, m.inputs, m.outputs);
  return m;
}

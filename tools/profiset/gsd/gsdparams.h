#pragma once
// The user parameters a GSD file defines for a head or a module (ExtUserPrmData with their PrmText
// tables), and the parameter bytes of a record read and written through those definitions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Kinds of a definition.
enum PrmKind : uint8_t { PrmOther = 0, PrmBit = 1, PrmBitArea = 2, PrmUnsigned8 = 3, PrmUnsigned16 = 4, PrmUnsigned32 = 5 };

struct PrmData {
  std::string name = "????";
  uint8_t kind = PrmOther;
  int firstBit = 0, lastBit = 0;
  std::string defaultValue;
  long long min = 0, max = 0;
  int textRef = -1;
};

// Text tables 0..500: each the texts of one PrmText entry with their values, in file order.
constexpr int PrmTextTables = 501;
struct PrmText {
  std::string text;
  long long value = 0;
};
using PrmTextLists = std::array<std::vector<PrmText>, PrmTextTables>;

// A parameter-form table holds at most this many definitions.
constexpr int PrmDefinitionLimit = 100;

// A line of the file beginning with the keyword (letter case counts) reads 1 after its "=". missing
// is set when the file cannot be read.
bool ReadGsdFlagLine(const std::string& path, const std::string& keyword, bool* missing = nullptr);
// Empties the lists, then fills them from the file's PrmText entries (numbers past 500 left out).
void ReadPrmTextTables(const std::string& path, PrmTextLists& lists);

struct PrmRef {
  std::string reference;
  int offset = 0;
};
// The Ext_User_Prm_Data_Ref entries outside module blocks (a head), or of the named module; at most
// PrmDefinitionLimit.
std::vector<PrmRef> ListExtUserPrmDataRefs(const std::string& path);
std::vector<PrmRef> ListModulePrmDataRefs(const std::string& path, const std::string& moduleName);
// The first ExtUserPrmData entry of that reference number; the name "????" and kind 0 when none.
PrmData ReadExtUserPrmData(const std::string& path, const std::string& reference);

// A record's parameter text as bytes: the first count comma-separated fields, each the number its
// leading characters form ("$" hexadecimal), missing fields 0.
class ParamBytes {
 public:
  ParamBytes(const std::string& text, int count);
  int Count() const { return static_cast<int>(bytes_.size()); }
  uint8_t At(int offset) const { return bytes_[static_cast<size_t>(offset)]; }
  // The value of that kind at the offset, most significant byte first; nothing when the bytes pass the
  // parameter count or the kind is no number.
  std::optional<long long> Read(int offset, uint8_t kind) const;
  // Writes a number of that kind, or sets a BIT or BITAREA; false (nothing written) past the count,
  // past bit 7, or for another kind.
  bool Write(int offset, const PrmData& definition, long long value);
  // "$XX" per byte, comma separated; nothing when that passes 255 characters.
  std::optional<std::string> Text() const;

 private:
  std::vector<uint8_t> bytes_;
};

// The text of the definition's current value in its PrmText table; "Error" when none is found.
std::string PrmValueText(const ParamBytes& bytes, int offset, const PrmData& definition, const PrmTextLists& lists);
// The value of a PrmText item; nothing when the reference or the index lies outside the tables.
std::optional<long long> PrmListValue(const PrmData& definition, const PrmTextLists& lists, int itemIndex);

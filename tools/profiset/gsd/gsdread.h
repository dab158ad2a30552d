#pragma once
// What Profiset reads of a GSD file to describe a station: its module list, the head's identity and
// user parameters, and a module's configuration identifiers with its input and output byte counts.
// Each reader scans the file anew from its top; a missing or unreadable file gives the defaults.
#include <optional>
#include <string>
#include <vector>

class GsdTokenizer;

// Texts of the records are short strings: longer parameter or configuration texts are refused.
constexpr size_t GsdTextLimit = 255;
constexpr int GsdIdentifierLimit = 100;

// "0x1F" or "0X1F" gives "$1F"; other texts stay.
std::string ConvertHexPrefix(const std::string& text);
// "$" marks hexadecimal; an empty text gives 0; nothing when the text does not convert.
std::optional<long long> GsdNumberToInt(const std::string& text);
// Not empty and only 0-9, A-F, a-f, X and x: still a number of a list.
bool IsHexToken(const std::string& text);

// Reads tokens, starting with the current one, until one equals a word (letter case ignored); the index
// of that word, -1 when the tokens ran out.
int FindGsdWord(GsdTokenizer& t, const std::vector<std::string>& words);
// The token after the "=" that follows the keyword's first occurrence (a string without its quotes).
std::optional<std::string> ReadGsdValue(const std::string& path, const std::string& keyword);

struct GsdModuleList {
  std::string vendor;
  std::optional<bool> modular;   // Modular_Station = 1; nothing when the file has no such entry
  std::vector<std::string> heads;    // the order number, else every model name
  std::vector<std::string> modules;  // module names in file order
  std::string error;                 // the scanner's refusal of a too long line, and that line
  int errorLine = 0;
};
GsdModuleList ImportGsdModules(const std::string& path);

int ReadMinSlaveInterval(const std::string& path);  // 30 when absent
int ReadIdentNumber(const std::string& path);       // 0 when absent or not a number
int ReadUserPrmDataLen(const std::string& path);    // 0 when absent or not a number

// A head's user parameters: the parameter text and its count. error is set (and the text empty) when
// the text would pass GsdTextLimit.
struct GsdParams {
  int count = 0;
  std::string text;
  std::string error;
};
// The first count values of User_Prm_Data, hexadecimal ones written "$.."; the count is that of the
// values the file defines (0 without User_Prm_Data).
GsdParams ReadUserPrmData(const std::string& path, int count);
// The values of every Ext_User_Prm_Data_Const outside module blocks, each as "$XX".
GsdParams ReadExtUserPrmDataConst(const std::string& path);

// A module's configuration text, its parameters and its input and output bytes.
struct GsdModuleConfig {
  std::string config;
  std::vector<int> identifiers;
  int paramCount = 0;
  std::string paramText;
  int inputs = 0, outputs = 0;
  std::string error;  // a refusal: too many identifiers, or a text past GsdTextLimit
};
GsdModuleConfig DecodeModuleConfig(const std::string& path, const std::string& moduleName);
// Input and output bytes of DP identifiers: general format, and special format with its length bytes
// (output first) and manufacturer bytes.
void CountIdentifierBytes(const std::vector<int>& identifiers, int& inputs, int& outputs);
